// Puts the level's authored tutorial into the game scene: the sequencer with one step per authored
// step, the triggers on the board and on the overlay's card, and the card's GotIt and SkipTutorial
// buttons. The tutorial begins when the round starts.
//
// A tutorial that ran to its end, or was skipped, is remembered under "Tutorial <id>" and not shown
// again; one left half-way (the game was quit) starts again from its beginning with the level, which
// also starts again from its beginning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "tutorial/TutorialData.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMenu.h"
#include "tutorial/TutorialTrigger.h"

namespace crease {

class TutorialDirector : public engine::Behaviour<TutorialDirector> {
  public:
    static inline engine::Ref<TutorialDirector> Instance;

    // None when there are no tutorials (or their file could not be used).
    std::shared_ptr<const TutorialData> data;
    engine::Ref<TutorialMenu> menu;
    engine::Ref<TutorialManager> manager;

    static std::string PreferenceKey(const std::string& id) { return "Tutorial " + id; }

    // The GotIt button: completes the card trigger the tutorial waits on.
    void GotIt();
    // The SkipTutorial button: ends the tutorial at once and remembers it as done.
    void Skip();
    // The tutorial of this scene, if any (none once finished or skipped).
    const TutorialScriptData* Running() const { return running_; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Build(const TutorialScriptData& script);
    void RunCall(const TutorialCallData& call);
    void Finish(const char* how);
    TutorialTrigger* Trigger(const std::string& name) const;
    engine::Transform* TileAt(float x, float z) const;
    void BeginIfReady();

    const TutorialScriptData* running_ = nullptr;
    // Each trigger, and whether it was complete when it went away (a fold's trigger completes by
    // going away, and a step after it still asks whether it was done).
    struct Slot {
        engine::Ref<TutorialTrigger> trigger;
        bool completeWhenGone = false;
    };
    std::map<std::string, Slot> triggers_;
    bool TriggerComplete(const std::string& name) const;
    bool leaving_ = false;
    std::uint64_t startSubscription_ = 0;
    bool roundStarted_ = false;
    bool built_ = false;
};

}  // namespace crease
