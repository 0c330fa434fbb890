// The revive menu's timer: a radial fill and a whole-second number counting down in game time,
// after an optional delay during which the display stays full.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace crease {

class ReviveMenu;

class Countdown : public engine::Behaviour<Countdown> {
  public:
    // Seconds left; authored as the countdown's length.
    float time = 5.0f;
    float startDelay = 0.0f;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Image> timerImage;
    engine::Ref<engine::Text> timerText;
    engine::Ref<ReviveMenu> reviveScript;
    // Invoked once when the countdown runs out.
    engine::EventHook<> CountDownFinishedEvent;
    float initialTime = 0.0f;

    void UpdateTimerImage();
    void CountdownFinished();
    void ResetTimer();

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace crease
