// The level's tutorial.
#include "tutorial/TutorialDirector.h"

#include <cmath>

#include "board/Tile.h"
#include "board/TileCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameController.h"
#include "flow/ScoreManager.h"
#include "flow/TimeScaleLerper.h"
#include "services/SoundManager.h"
#include "tutorial/ClickTutorialTrigger.h"
#include "tutorial/DestroyTutorialTrigger.h"
#include "tutorial/FoldWatcher.h"
#include "ui/UIFeedback.h"

namespace crease {

// The subscription and Start may come in either order. Each sets its own flag and calls
// BeginIfReady, and whichever is second starts the tutorial.
void TutorialDirector::Awake() {
    Instance = this;
    // Subscribed before any Start: with autoStart the round begins in the controller's own Start.
    startSubscription_ = GameController::OnStartGameEvent.Add(
        [this] {
            roundStarted_ = true;
            BeginIfReady();
        },
        this);
}

void TutorialDirector::OnDisable() {
    // The scene is going: its triggers go with it, and their going is not the player's doing.
    leaving_ = true;
}

void TutorialDirector::OnDestroy() {
    leaving_ = true;
    // The handler captures this object, so it has to be removed before the object is gone; a later
    // round start would otherwise call into a dead director.
    GameController::OnStartGameEvent.Remove(startSubscription_);
    startSubscription_ = 0;
    // Cleared only if it still points here, so that a newer director which has already taken the
    // place keeps it.
    if (Instance == this) Instance = nullptr;
}

// Leaves running_ null when there is no data, no tutorial for the level, or the tutorial is stored
// as done (the value 1). BeginIfReady, Skip and Finish then do nothing.
void TutorialDirector::Start() {
    if (!data) return;
    const TutorialScriptData* script = data->ForLevel(ScoreManager::Level);
    if (!script) return;
    if (engine::PreferenceStore::Current().GetInt(PreferenceKey(script->id), 0) == 1) return;
    Build(*script);
    BeginIfReady();
}

void TutorialDirector::BeginIfReady() {
    if (!built_ || !roundStarted_ || !running_) return;
    TutorialManager* m = manager.Get();
    // An active object means the tutorial has already begun, so a second round start does not
    // begin it again.
    if (!m || m->gameObject()->ActiveSelf()) return;
    engine::Log::Info("Tutorial \"" + running_->id + "\" begins");
    m->gameObject()->SetActive(true);
}

// Finds the tile whose position lies less than half a unit from the point on both axes; height is
// ignored. For x = -0.5 a tile at -0.7 matches and one at 0.0 does not, as the bounds themselves
// are excluded. Tiles already being destroyed are passed over. Gives null when nothing matches.
engine::Transform* TutorialDirector::TileAt(float x, float z) const {
    TileCounter* counter = TileCounter::Instance.Get();
    if (!counter) return nullptr;
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        engine::GameObject* o = ref.Get();
        if (!o || o->IsDestroying()) continue;
        const engine::Vec3 p = o->transform.Position();
        if (std::fabs(p.x - x) < 0.5f && std::fabs(p.z - z) < 0.5f) return &o->transform;
    }
    return nullptr;
}

// Null covers a trigger that was not built and one whose object has gone. TriggerComplete tells a
// fold that was done from the rest.
TutorialTrigger* TutorialDirector::Trigger(const std::string& name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? nullptr : it->second.trigger.Get();
}

// A living trigger answers for itself. For one that is gone, the slot answers with what Build's
// listener noted as it went; a trigger that was not built counts as not complete.
bool TutorialDirector::TriggerComplete(const std::string& name) const {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) return false;
    if (const TutorialTrigger* t = it->second.trigger.Get()) return t->complete;
    return it->second.completeWhenGone;
}

// Keeps pointers and references into the script, which the shared data member keeps alive. The
// data must therefore not be replaced while a tutorial runs.
void TutorialDirector::Build(const TutorialScriptData& script) {
    running_ = &script;
    engine::World& w = world();
    // The triggers, each on an object of its own kind.
    for (const TutorialTriggerData& t : script.triggers) {
        TutorialTrigger* trigger = nullptr;
        if (t.kind == "Fold") {
            engine::GameObject* marker = w.CreateObject("Tutorial " + t.name, &transform());
            // FoldWatcher destroys this marker when a matching fold starts, and that destruction
            // is what completes the DestroyTutorialTrigger beside it.
            marker->AddComponent<FoldWatcher>()->number = t.number;
            trigger = marker->AddComponent<DestroyTutorialTrigger>();
        } else if (t.kind == "Tile") {
            engine::Transform* tile = TileAt(t.x, t.z);
            if (!tile) {
                engine::Log::Warning("Tutorial \"" + script.id + "\": no tile at " + std::to_string(t.x) +
                                     ", " + std::to_string(t.z) + " for the trigger \"" + t.name + "\"");
                // No slot is made, so a later wait on this name gets null and the sequencer skips
                // that step with a warning.
                continue;
            }
            // The trigger sits on the tile itself, so it goes away together with the tile.
            auto* click = tile->gameObject()->AddComponent<ClickTutorialTrigger>();
            click->clickTrigger = static_cast<ClickTutorialTrigger::ClickType>(t.click);
            trigger = click;
        } else {
            engine::GameObject* holder = w.CreateObject("Tutorial " + t.name, &transform());
            auto* click = holder->AddComponent<ClickTutorialTrigger>();
            // Completed by the card's button rather than by a pointer on a collider.
            click->clickTrigger = ClickTutorialTrigger::ClickType::MouseDownAndUp;
            trigger = click;
        }
        trigger->allowEarlyCompletion = t.allowEarlyCompletion;
        triggers_[t.name].trigger = trigger;
        const std::string name = t.name;
        // The trigger cannot be asked once it is gone, so its state is saved into the slot at that
        // moment. The name is captured as a copy, and the Ref lets the listener test whether the
        // trigger can still be reached.
        trigger->onGoneEvent.AddListener(
            this, std::function<void(TutorialDirector&)>(
                      [name, ref = engine::Ref<TutorialTrigger>(trigger)](TutorialDirector& d) {
                          if (const TutorialTrigger* gone = ref.Get())
                              d.triggers_[name].completeWhenGone = gone->complete;
                      }));
    }

    // The sequencer waits, inactive, for the round to start.
    engine::GameObject* object = w.CreateObject("TutorialManager", &transform());
    // Made inactive before the sequencer is added, so the first step waits until BeginIfReady
    // activates the object.
    object->SetActive(false);
    auto* m = object->AddComponent<TutorialManager>();
    m->timeScaleLerper = w.FindObjectOfType<TimeScaleLerper>();
    // One hook per authored step, in the same order, so the sequencer's index is also the step's
    // index. A step passed over because of "unless" still takes its turn. The condition is tested
    // when the step fires, and its calls then run straight through: a WaitTime among them delays
    // the next step, not the calls after it.
    for (const TutorialStepData& step : script.steps) {
        engine::EventHook<> hook;
        hook.AddListener(this, std::function<void(TutorialDirector&)>([&step](TutorialDirector& d) {
                             if (d.leaving_) return;
                             if (!step.unless.empty() && d.TriggerComplete(step.unless)) return;
                             for (const TutorialCallData& call : step.calls) d.RunCall(call);
                         }));
        m->tutorialEvents.push_back(std::move(hook));
    }
    // Invoked by the sequencer as soon as the last step's calls have returned.
    m->onFinishedEvent.AddListener(
        this, std::function<void(TutorialDirector&)>([](TutorialDirector& d) { d.Finish("finished"); }));
    manager = m;
    built_ = true;
}

void TutorialDirector::RunCall(const TutorialCallData& call) {
    TutorialManager* m = manager.Get();
    TutorialMenu* overlay = menu.Get();
    const std::string& c = call.call;
    // The authored x and z lie on the board's plane, hence the height of 0.
    const engine::Vec3 at{call.x, 0.0f, call.z};
    if (c == "WaitTime") {
        if (m) m->WaitTime(call.time);
    } else if (c == "WaitUntilTutorialTriggerComplete") {
        // A trigger that completed by going away (a fold) is done: the next step follows on the
        // next frame, as for any trigger that was complete before its wait.
        if (m && !Trigger(call.trigger) && TriggerComplete(call.trigger))
            m->WaitTime(0.0f);
        else if (m)
            m->WaitUntilTutorialTriggerComplete(Trigger(call.trigger));
    } else if (c == "SetTimeScale") {
        if (m) m->SetTimeScale(call.time);
    } else if (c == "SetTimeScaleSmooth") {
        if (m) m->SetTimeScaleSmooth(call.time);
    } else if (c == "PlaySound") {
        if (SoundManager* sounds = SoundManager::Instance.Get())
            if (m) m->PlaySound(sounds->click);
    } else if (c == "VibrateLight") {
        if (m) m->VibrateLight();
    } else if (c == "VibrateMedium") {
        if (m) m->VibrateMedium();
    } else if (c == "VibrateHeavy") {
        if (m) m->VibrateHeavy();
    } else if (c == "ShowReinforcementText") {
        UIFeedback::ShowReinforcementText(call.strength);
    } else if (c == "ShowPopUpText") {
        UIFeedback::ShowPopUpTextRelativeToWorldPosition(call.text, at, {0.0f, 0.0f, 0.0f});
    } else if (!overlay) {
        // The branches below use the overlay without testing it. A new operation that works
        // without the overlay belongs above this one.
        return;
    } else if (c == "Show") {
        overlay->Show();
    } else if (c == "Hide") {
        overlay->Hide();
    } else if (c == "ShowMessage") {
        overlay->ShowMessage(call.text, call.button);
    } else if (c == "HideMessage") {
        overlay->HideMessage();
    } else if (c == "ShowSwipe") {
        overlay->ShowSwipe(at, call.direction, call.distance);
    } else if (c == "ShowTap") {
        overlay->ShowTap(at);
    } else if (c == "HideHand") {
        overlay->HideHand();
    } else if (c == "SetHandPositionToTile") {
        // The tile is looked up when the step runs, so the hand goes to whatever tile is there by
        // then, and null is passed if there is none.
        overlay->SetHandPositionToTransform(TileAt(call.x, call.z));
    } else if (c == "MoveHandPositionToTile") {
        overlay->MoveHandPositionToTransform(TileAt(call.x, call.z));
    } else if (c == "ResetHandPosition") {
        overlay->ResetHandPosition();
    } else if (c == "SetHandMoveTime") {
        overlay->SetHandMoveTime(call.time);
    }
}

void TutorialDirector::GotIt() {
    TutorialManager* m = manager.Get();
    if (!m) return;
    // The cast gives null for a fold's trigger or when no trigger is current, and the press is
    // then ignored. Button and Tile triggers are both of this class.
    if (auto* trigger = dynamic_cast<ClickTutorialTrigger*>(m->currentTutorialTrigger.Get()))
        trigger->Complete();
}

// Takes down the sequencer and then the overlay's hand and message, and stores the tutorial last.
// Finish clears running_, so a second press returns at once.
void TutorialDirector::Skip() {
    if (!running_) return;
    if (TutorialManager* m = manager.Get()) {
        // Disabled before being destroyed, so its Update cannot fire another step in the meantime.
        m->SetEnabled(false);
        world().Destroy(m->gameObject());
    }
    if (TutorialMenu* overlay = menu.Get()) {
        overlay->HideHand();
        overlay->HideMessage();
    }
    // A step may have slowed or frozen the game for what it showed; the round goes on at speed.
    engine::Time::SetTimeScale(1.0f);
    Finish("skipped");
}

void TutorialDirector::Finish(const char* how) {
    // With leaving_ set, a tutorial interrupted by the scene's end is not stored as done and can
    // start again next time.
    if (!running_ || leaving_) return;
    engine::Log::Info("Tutorial \"" + running_->id + "\" " + how);
    engine::PreferenceStore::Current().SetInt(PreferenceKey(running_->id), 1);
    // Cleared after its id has been used above; from here Running() gives none and a repeated
    // Finish has no effect.
    running_ = nullptr;
}

}  // namespace crease
