// The start screen: the play button, the gesture hint and its caption, both configured in the game
// settings record.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Menu.h"

namespace crease {

class StartMenu : public engine::Behaviour<StartMenu, Menu> {
  public:
    static inline engine::Ref<StartMenu> Instance;

    engine::Ref<engine::Animator> startTutorialAnimator;
    engine::Ref<engine::Text> tutorialText;
    // The play button; the first press starts the round and the button stops taking presses.
    engine::Ref<engine::Button> playButton;

    // Wired to the play button's click (and so reached by the start listeners too). A round starts
    // once per scene however many taps or listeners fire before the screen is gone.
    void Play();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool played = false;
};

}  // namespace crease
