// The base of every screen: one way to appear and disappear, through the "Show" and "Hide" states
// of the screen's animation controller, and the small feedback operations that buttons and
// animation events call by name ("Show", "Hide", "Destroy").
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/VibrationType.h"

namespace crease {

class Menu : public engine::Component {
  public:
    // May be left unassigned: the controller on the screen's own object is taken when created.
    engine::Ref<engine::Animator> animator;

    // Activates the screen, then plays "Show".
    void Show();
    // Plays "Hide" only; the animation (or a later Destroy) ends the screen.
    void Hide();
    void Destroy();
    void Vibrate(VibrationType vibrationType);
    void PlaySound(const engine::AudioClipPtr& clip);

    void Awake() override;
};

}  // namespace crease
