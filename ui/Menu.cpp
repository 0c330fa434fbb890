// The menu base.
#include "ui/Menu.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "flow/ReducedMotion.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

namespace crease {

void Menu::Awake() {
    if (!animator) animator = gameObject()->GetComponent<engine::Animator>();
    // A menu made after the scene started still follows the reduced-motion setting.
    if (engine::Animator* a = animator.Get()) a->speed = ReducedMotion::AnimationSpeed();
    // Animation events and authored hooks reach screens by these names.
    RegisterInvokable("Show", [this] { Show(); });
    RegisterInvokable("Hide", [this] { Hide(); });
    RegisterInvokable("Destroy", [this] { Destroy(); });
}

void Menu::Show() {
    gameObject()->SetActive(true);
    if (engine::Animator* a = animator.Get()) a->Play("Show");
}

void Menu::Hide() {
    if (engine::Animator* a = animator.Get()) a->Play("Hide");
}

void Menu::Destroy() {
    world().Destroy(gameObject());
}

void Menu::Vibrate(VibrationType vibrationType) {
    VibrationManager::Vibrate(vibrationType, false);
}

void Menu::PlaySound(const engine::AudioClipPtr& clip) {
    SoundManager::PlaySound(clip, 1.0f);
}

}  // namespace crease
