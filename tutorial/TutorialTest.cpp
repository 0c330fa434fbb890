// The tutorial sequencer's waits in real and game time, its triggers through the real pointer and
// physics, early completion, a trigger that goes away, and the authored tutorials' file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "tests/FlowFixture.h"
#include "tutorial/ClickTutorialTrigger.h"
#include "tutorial/ColliderTutorialTrigger.h"
#include "tutorial/DestroyTutorialTrigger.h"
#include "tutorial/TutorialData.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMenu.h"

namespace crease::test {
namespace {

// Runs a sequencer built in code. MakeManager fills tutorialEvents with recording steps, Begin
// activates the manager, and the test then lets frames or seconds pass and compares `fired` (the
// step indices in order) and `firedAt` (their real times) with what it expects.
class TutorialTest : public FlowTest {
  protected:
    // A manager (inactive until Begin) whose steps record when they fire and then run `then`.
    TutorialManager* MakeManager(int steps, std::function<void(TutorialManager&, int)> then) {
        engine::GameObject* o = World().CreateObject("TutorialManager");
        // Deactivated before the component is added, so that the steps and settings such as
        // timeUpdateMode are in place before the manager starts.
        o->SetActive(false);
        auto* m = o->AddComponent<TutorialManager>();
        for (int i = 0; i < steps; ++i) {
            engine::EventHook<> hook;
            // `i` and `then` are captured by value because the listener runs long after the loop
            // and this function have ended; `this` gives it the fixture's records.
            hook.AddListener(m, std::function<void(TutorialManager&)>([this, i, then](TutorialManager& self) {
                                 fired.push_back(i);
                                 firedAt.push_back(engine::Time::RealtimeSinceStartup());
                                 // Runs inside the step, after it is recorded, so the callback can
                                 // call WaitTime or WaitUntilTutorialTriggerComplete just as an
                                 // authored step would. A null callback makes a step that asks for
                                 // no wait.
                                 if (then) then(self, i);
                             }));
            m->tutorialEvents.push_back(std::move(hook));
        }
        return m;
    }
    // After the one frame run here, step 0 has fired; tests that give their first step a wait
    // count from that point.
    void Begin(TutorialManager* m) {
        m->gameObject()->SetActive(true);
        start = engine::Time::RealtimeSinceStartup();
        Frames(1);
    }

    // A camera straight down on the origin and a unit box there, for the pointer triggers.
    engine::GameObject* MakeBox(const std::string& name, engine::Vec3 at) {
        // The camera is made with the first box and shared by the later ones, so that a test with
        // several boxes has one main camera and one mapping to the screen.
        if (!engine::Camera::Main()) {
            engine::GameObject* cam = World().CreateObject("Main Camera");
            cam->tag = "MainCamera";
            cam->transform.SetPosition({0, 10, 0});
            cam->transform.SetEulerAngles({90, 0, 0});
            auto* camera = cam->AddComponent<engine::Camera>();
            camera->orthographic = true;
            camera->orthographicSize = 5.0f;
        }
        engine::GameObject* o = World().CreateObject(name);
        o->transform.SetPosition(at);
        o->AddComponent<engine::BoxCollider>();
        return o;
    }
    // Needs a main camera, so MakeBox has to come first in a test that uses it.
    engine::Vec2 ScreenOf(engine::Vec3 p) {
        const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        return {s.x, s.y};
    }

    std::vector<int> fired;
    std::vector<float> firedAt;
    float start = 0.0f;
};

TEST_F(TutorialTest, StepsThatWaitOneSecondFireASecondApartInRealTimeAndTheLastEndsTheTutorial) {
    TutorialManager* m = MakeManager(3, [](TutorialManager& self, int) { self.WaitTime(1.0f); });
    Begin(m);
    EXPECT_EQ(fired, (std::vector<int>{0}));
    // The checks stand on both sides of the one-second wait: after 0.95 s nothing new has fired,
    // and after 1.05 s step 1 has.
    Seconds(0.95f);
    EXPECT_EQ(fired.size(), 1u);
    Seconds(0.1f);
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    Seconds(1.05f);
    ASSERT_EQ(fired, (std::vector<int>{0, 1, 2}));
    // The tolerance is a frame and a half at 60 frames a second, 0.025 s, since a step can only
    // fire on a frame.
    EXPECT_NEAR(firedAt[1] - firedAt[0], 1.0f, 1.5f / 60.0f);
    EXPECT_NEAR(firedAt[2] - firedAt[1], 1.0f, 1.5f / 60.0f);
    // The last step called WaitTime too, but with no step left to count down to the manager is
    // disabled all the same.
    EXPECT_FALSE(m->enabled());
    m->NextEvent();
    EXPECT_EQ(fired.size(), 3u) << "a fired tutorial invokes nothing more";
}

// Runs the same two steps in both time modes. Step 0 freezes the game and then waits two seconds,
// so step 1 can fire only if the wait counts real time.
TEST_F(TutorialTest, AFrozenGameHoldsOnlyTheTutorialThatCountsGameTime) {
    for (auto mode :
         {TutorialManager::TimeUpdateMode::UnscaledTime, TutorialManager::TimeUpdateMode::Normal}) {
        // Both modes share one fixture, so the first pass's records would otherwise count in the
        // second.
        fired.clear();
        TutorialManager* m = MakeManager(2, [](TutorialManager& self, int i) {
            if (i == 0) {
                self.SetTimeScale(0.0f);
                self.WaitTime(2.0f);
            }
        });
        // Set before Begin, while the manager is still inactive, so that the whole wait runs in
        // the chosen mode.
        m->timeUpdateMode = mode;
        Begin(m);
        Seconds(2.1f);
        if (mode == TutorialManager::TimeUpdateMode::UnscaledTime)
            EXPECT_EQ(fired, (std::vector<int>{0, 1})) << "real time passes while the game is frozen";
        else
            EXPECT_EQ(fired, (std::vector<int>{0})) << "game time stands still";
        // The time scale is global. It is restored before the next pass, which would otherwise
        // begin in a frozen game, and before the tests that follow.
        engine::Time::SetTimeScale(1.0f);
        World().Destroy(m->gameObject());
        Frames(1);
    }
}

TEST_F(TutorialTest, StepsWithoutAWaitRunOnePerFrame) {
    TutorialManager* m = MakeManager(4, nullptr);
    Begin(m);
    // The count after Begin is the base for the checks below, so the test pins the pace of one
    // step a frame and not how many steps the start itself fires. Four steps leave room for two
    // more.
    const std::size_t first = fired.size();
    ASSERT_GE(first, 1u);
    Frames(1);
    EXPECT_EQ(fired.size(), first + 1);
    Frames(1);
    EXPECT_EQ(fired.size(), first + 2);
}

// One row of the early-completion test: `allowEarly` goes to the trigger, and the last field says
// whether the third step should follow without a second press.
struct EarlyCase {
    std::string name;
    bool allowEarly;
    bool expectNextWithoutAnotherPress;
};

class EarlyCompletion : public TutorialTest, public ::testing::WithParamInterface<EarlyCase> {};

// The press arrives before StartTrigger has been called. With early completion allowed, Complete
// only sets the flag and invokes no hook, so the manager has to notice the flag when step 1 asks
// to wait. Without it the flag stays false and a new press is needed.
TEST_P(EarlyCompletion, APressBeforeTheStepIsRememberedOnlyWhenAllowed) {
    engine::GameObject* box = MakeBox("Box", {0, 0, 0});
    auto* trigger = box->AddComponent<ClickTutorialTrigger>();
    trigger->clickTrigger = ClickTutorialTrigger::ClickType::MouseDown;
    trigger->allowEarlyCompletion = GetParam().allowEarly;
    // Step 0 leaves a second in which to press early, step 1 waits on the trigger, and step 2 only
    // records that the tutorial went on.
    TutorialManager* m = MakeManager(3, [trigger](TutorialManager& self, int i) {
        if (i == 0) self.WaitTime(1.0f);
        if (i == 1) self.WaitUntilTutorialTriggerComplete(trigger);
    });
    Begin(m);
    // The player presses the box while the first step still waits.
    runtime->PerformTap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(trigger->complete, GetParam().allowEarly);
    // Stops as soon as step 1 fires. The limit of 120 frames, two seconds at 60 a second, is well
    // past the one-second wait, so a stuck tutorial fails below instead of looping for ever.
    for (int i = 0; i < 120 && fired.size() < 2; ++i) Frames(1);
    ASSERT_EQ(fired.size(), 2u) << "the second step waits on the trigger";
    // Gives step 2 time to fire if the remembered press counts, and shows that it stays pending if
    // it does not.
    Frames(2);
    if (GetParam().expectNextWithoutAnotherPress) {
        EXPECT_EQ(fired.size(), 3u);
    } else {
        EXPECT_EQ(fired.size(), 2u) << "the early press was lost";
        runtime->PerformTap(ScreenOf({0, 0, 0}));
        // No frames are run by hand between the press and this check: completing a started trigger
        // invokes its hook at once, and the next step fires inside that call.
        EXPECT_EQ(fired.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Trigger, EarlyCompletion,
                         ::testing::Values(EarlyCase{"Allowed", true, true},
                                           EarlyCase{"NotAllowed", false, false}),
                         CaseName{});

// Each kind is tried with the same tap. Hold is the one that must not complete, because a tap is
// shorter than the time it asks for.
TEST_F(TutorialTest, PointerTriggersCompleteOnTheirOwnActions) {
    using Type = ClickTutorialTrigger::ClickType;
    struct Case {
        Type type;
        bool byTap;  // a press and release on the box complete it
    };
    for (Case c :
         {Case{Type::MouseDown, true}, Case{Type::MouseDownAndUp, true}, Case{Type::MouseUpAnywhere, true},
          Case{Type::MouseUpOverCollider, true}, Case{Type::Hold, false}}) {
        engine::GameObject* box = MakeBox("Box", {0, 0, 0});
        auto* trigger = box->AddComponent<ClickTutorialTrigger>();
        trigger->clickTrigger = c.type;
        // Started by hand because no manager is involved; a trigger that has not started and does
        // not allow early completion would drop the tap.
        trigger->StartTrigger();
        runtime->PerformTap(ScreenOf({0, 0, 0}));
        Frames(1);
        EXPECT_EQ(trigger->complete, c.byTap) << static_cast<int>(c.type);
        // The box must be gone before the next one is made at the same place, or the old collider
        // could take the next tap.
        World().Destroy(box);
        Frames(1);
    }
}

// The two presses are timed to show that holding does not add up. The second is checked at about
// 0.02 + 0.45 = 0.47 s and must be incomplete, though with the first 0.3 s it would make 0.77. A
// further 0.1 s, about 0.57 in all, completes it.
TEST_F(TutorialTest, AHoldCompletesOnceMoreThanItsTimeIsHeldAndARelaseStopsTheCount) {
    engine::GameObject* box = MakeBox("Box", {0, 0, 0});
    auto* trigger = box->AddComponent<ClickTutorialTrigger>();
    trigger->clickTrigger = ClickTutorialTrigger::ClickType::Hold;
    trigger->StartTrigger();
    const engine::Vec2 at = ScreenOf({0, 0, 0});
    runtime->input().QueuePointerDown(at);
    Seconds(0.3f);
    runtime->input().QueuePointerUp(at);
    Seconds(0.5f);
    EXPECT_FALSE(trigger->complete) << "0.3 s of holding, then none";
    runtime->input().QueuePointerDown(at);
    Frames(1);
    // A count carried over from the first press would stand near 0.3 here, far above the 0.025 s
    // allowed.
    EXPECT_LE(trigger->timeHeld, 1.5f / 60.0f) << "a new press counts from 0";
    Seconds(0.45f);
    EXPECT_FALSE(trigger->complete);
    Seconds(0.1f);
    EXPECT_TRUE(trigger->complete);
}

// The release is matched by the object's name and not by its identity: the trigger sits on the box
// at x = 2, yet a tap on its namesake at x = -2 completes it. The boxes stand apart so that each
// tap meets only one.
TEST_F(TutorialTest, AReleaseOverAnyObjectOfTheSameNameCompletesTheColliderRelease) {
    MakeBox("Target", {-2, 0, 0});
    engine::GameObject* twin = MakeBox("Target", {2, 0, 0});
    MakeBox("Other", {0, 0, 2});
    auto* trigger = twin->AddComponent<ClickTutorialTrigger>();
    trigger->clickTrigger = ClickTutorialTrigger::ClickType::MouseUpOverCollider;
    trigger->StartTrigger();
    // The tap that must fail comes first, because a completed trigger stays complete and would
    // hide a wrong match.
    runtime->PerformTap(ScreenOf({0, 0, 2}));
    EXPECT_FALSE(trigger->complete);
    runtime->PerformTap(ScreenOf({-2, 0, 0}));
    EXPECT_TRUE(trigger->complete) << "the other object of the same name";
}

// The contact callbacks are called directly, and the boxes stand five units or more from the zone
// so that physics adds no contact of its own. Each of the first three calls is wrong in one
// respect: a collision instead of a trigger contact, an exit instead of an enter, and a tag that
// is not accepted.
TEST_F(TutorialTest, AContactTriggerTakesOnlyItsContactWithAnAcceptedTag) {
    engine::GameObject* zone = MakeBox("Zone", {0, 0, 0});
    auto* trigger = zone->AddComponent<ColliderTutorialTrigger>();
    trigger->collisionType = ColliderTutorialTrigger::CollisionType::TriggerEnter;
    trigger->tagsAccepted = {"Player"};
    trigger->StartTrigger();
    engine::GameObject* enemy = MakeBox("Enemy", {5, 0, 0});
    enemy->tag = "Enemy";
    engine::GameObject* player = MakeBox("Player", {5, 0, 5});
    player->tag = "Player";
    engine::Collision hit;
    // The collision carries the accepted tag, so only its kind can be the reason it is refused.
    hit.gameObject = player;
    trigger->OnCollisionEnter(hit);
    trigger->OnTriggerExit(player->GetComponent<engine::BoxCollider>());
    trigger->OnTriggerEnter(enemy->GetComponent<engine::BoxCollider>());
    EXPECT_FALSE(trigger->complete);
    trigger->OnTriggerEnter(player->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(trigger->complete);
}

// Here destroying the object is the very thing the player is asked to do, so it counts as
// completion and not as a trigger lost. The only step waits on it, so its completion also ends the
// tutorial.
TEST_F(TutorialTest, ACompletedTriggerInvokesNothingAgainAndALastWaitEndsTheTutorial) {
    engine::GameObject* o = World().CreateObject("Marker");
    auto* trigger = o->AddComponent<DestroyTutorialTrigger>();
    int completions = 0;
    // A second listener beside the manager's, counting how often the hook runs.
    trigger->onCompleteEvent.AddListener([&completions] { ++completions; });
    TutorialManager* m = MakeManager(
        1, [trigger](TutorialManager& self, int) { self.WaitUntilTutorialTriggerComplete(trigger); });
    Begin(m);
    // Step 0 has already fired and started the trigger, so the destruction below counts as a
    // completion while waiting.
    EXPECT_TRUE(trigger->triggerStarted);
    World().Destroy(o);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(m->enabled());
    // The object is destroyed together with its component, so the pointer no longer leads
    // anywhere.
    trigger = nullptr;
}

// The trigger is started but not complete when its box goes, so OnDestroy invokes onAbandonedEvent
// and the manager moves on to the second step instead of waiting for ever.
TEST_F(TutorialTest, ATriggerDestroyedBeforeItCompletesSkipsItsStepAndSaysSo) {
    engine::GameObject* box = MakeBox("Tile", {0, 0, 0});
    auto* trigger = box->AddComponent<ClickTutorialTrigger>();
    TutorialManager* m = MakeManager(2, [trigger](TutorialManager& self, int i) {
        if (i == 0) self.WaitUntilTutorialTriggerComplete(trigger);
    });
    Begin(m);
    ASSERT_EQ(fired.size(), 1u);
    World().Destroy(box);
    Frames(3);
    EXPECT_EQ(fired.size(), 2u) << "the tutorial went on";
    bool said = false;
    // The whole log is searched because other lines may come before or after the one wanted.
    for (const auto& line : engine::Log::Lines())
        said |= line.text.find("was destroyed before it completed; step 1 is skipped") != std::string::npos;
    EXPECT_TRUE(said);
}

// Reads the real asset file by way of the source directory, so the result does not depend on where
// the test is run from.
TEST(TutorialData, TheShippedTutorialsReadAndTeachTheFirstLevels) {
    TutorialDataLoad load =
        LoadTutorialDataFile(std::string(CREASE_SOURCE_DIR) + "/assets/" + TutorialData::File);
    ASSERT_TRUE(load.Ok()) << load.error;
    for (int level : {1, 3, 5}) EXPECT_NE(load.data.ForLevel(level), nullptr) << level;
}

// Each row breaks one rule and expects an error naming the file and the place, with indices
// counted from 0. Matching on a part of the message leaves room for further detail around it.
TEST(TutorialData, AFileThatCannotBeUsedIsRefusedWholeWithItsPlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{", "tut.json: not valid JSON"},
        {"[]", "tut.json: expected a JSON object"},
        {R"({"tutorials": [{"id": "a", "level": 1, "steps": [{"do": [{"call": "Dance"}]}]}]})",
         "tut.json: tutorials[0].steps[0].do[0]: \"Dance\" is not a tutorial operation"},
        {R"({"tutorials": [{"id": "a", "level": 1, "steps": [{"do": [{"call": "WaitTime"}]}]}]})",
         "tut.json: tutorials[0].steps[0].do[0]: \"time\" is missing"},
        {R"({"tutorials": [{"id": "a", "level": 1, "steps": [{"unless": "Fold", "do": []}]}]})",
         "tut.json: tutorials[0].steps[0]: the trigger \"Fold\" is not declared by this tutorial"},
        {R"({"tutorials": [{"id": "a", "level": 1, "triggers": [{"name": "T", "kind": "Laser"}], "steps": [{"do": []}]}]})",
         "tut.json: tutorials[0].triggers[0]: \"kind\" must be Fold, Tile or Button"},
        {R"({"tutorials": [{"id": "a", "level": 1, "steps": []}]})",
         "tut.json: tutorials[0]: a tutorial needs at least one step"},
        {R"({"tutorials": [{"id": "a", "level": 1, "steps": [{"do": [{"call": "ShowSwipe", "x": 0, "z": 0, "direction": "Sideways"}]}]}]})",
         "\"direction\" must be Up, Down, Left or Right"},
    };
    for (const Case& c : cases) {
        TutorialDataLoad load = ParseTutorialData(c.text, "tut.json");
        EXPECT_FALSE(load.Ok()) << c.text;
        EXPECT_NE(load.error.find(c.expected), std::string::npos) << load.error;
        // Nothing is kept from a refused file, not even the parts read before the error.
        EXPECT_TRUE(load.data.tutorials.empty());
    }
    // A file that cannot be opened is reported with its path too.
    EXPECT_NE(
        LoadTutorialDataFile("/nonexistent/TutorialData.json").error.find("/nonexistent/TutorialData.json"),
        std::string::npos);
}

}  // namespace
}  // namespace crease::test

namespace crease::test {
namespace {

// Launches the game with one small level, so that the overlay, the camera and the tiles are those
// of the real flow and not built by the test.
class TutorialHandTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        GameSettingsData settings;
        Launch(settings, {"2 2\n"});
        menu = TutorialMenu::Instance.Get();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use `menu` without checking it.
        ASSERT_NE(menu, nullptr);
    }
    // The hand's parent is what moves, so its position, in screen pixels, stands for the hand's.
    engine::Vec3 Hand() const { return menu->handParentTransform->transform().Position(); }
    engine::Transform* TileTransform() { return &World().FindGameObjectsWithTag("Tile").front()->transform; }

    TutorialMenu* menu = nullptr;
};

// The glide lasts 1.2 s. At 0.6 s the hand must be more than a pixel from both its start and its
// goal, which rules out a jump; at 1.3 s it must have arrived.
TEST_F(TutorialHandTest, AGlideTakesTheMoveTimeAndEndsOnTheTargetsScreenPoint) {
    engine::Transform* target = TileTransform();
    const engine::Vec3 goal = TutorialMenu::ScreenPointOf(target->Position());
    const engine::Vec3 from = Hand();
    // Set before the move, which takes its duration from moveTime when it is called.
    menu->SetHandMoveTime(1.2f);
    menu->MoveHandPositionToTransform(target);
    Seconds(0.6f);
    const engine::Vec3 halfway = Hand();
    EXPECT_GT(std::fabs(halfway.x - from.x) + std::fabs(halfway.y - from.y), 1.0f);
    EXPECT_GT(std::fabs(halfway.x - goal.x) + std::fabs(halfway.y - goal.y), 1.0f) << "still on its way";
    Seconds(0.7f);
    EXPECT_NEAR(Hand().x, goal.x, 0.5f);
    EXPECT_NEAR(Hand().y, goal.y, 0.5f);
    // The target's screen point carries a depth in z, which the glide leaves out.
    EXPECT_NEAR(Hand().z, 0.0f, 1e-4f);
    // A jump, then back to where it was authored.
    menu->SetHandPositionToPosition({10, 20, 0});
    EXPECT_NEAR(Hand().x, 10.0f, 1e-3f);
    menu->ResetHandPosition();
    EXPECT_NEAR(Hand().x, menu->originalHandParentPos.x, 1e-3f);
    EXPECT_NEAR(Hand().y, menu->originalHandParentPos.y, 1e-3f);
    EXPECT_EQ(Hand().z, 0.0f);
}

// The swipe runs one tile to the right, from x = -0.5 to 0.5, so both ends can be worked out
// beforehand with ScreenPointOf.
TEST_F(TutorialHandTest, AnActedSwipeGlidesFromItsStartTowardsItsDirectionUntilHidden) {
    const engine::Vec3 start = TutorialMenu::ScreenPointOf({-0.5f, 0.0f, 0.0f});
    const engine::Vec3 end = TutorialMenu::ScreenPointOf({0.5f, 0.0f, 0.0f});
    menu->ShowSwipe({-0.5f, 0.0f, 0.0f}, Direction::Right, 1.0f);
    EXPECT_TRUE(menu->HandShown());
    float furthest = start.x;
    // At 60 frames a second this is 1.5 s. The press and glide take about 1 s of that, so the hand
    // has reached the far end and not yet begun its next round.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        furthest = std::max(furthest, Hand().x);
        EXPECT_NEAR(Hand().y, start.y, 0.5f) << "a sideways swipe keeps its height";
    }
    EXPECT_NEAR(furthest, end.x, 0.5f);
    // It starts over from the start, in real time even while the game is frozen.
    engine::Time::SetTimeScale(0.0f);
    bool backAtStart = false;
    // Two more seconds cover the rest of the first round, about 0.3 s, and the start of the next.
    // With the time scale at 0 this works only because the gesture counts unscaled time.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        backAtStart |= std::fabs(Hand().x - start.x) < 0.5f;
    }
    EXPECT_TRUE(backAtStart);
    // The scale is global, so it is put back before the next test.
    engine::Time::SetTimeScale(1.0f);
    menu->HideHand();
    EXPECT_FALSE(menu->HandShown());
}

}  // namespace
}  // namespace crease::test
