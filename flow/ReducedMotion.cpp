// The reduced-motion setting.
#include "flow/ReducedMotion.h"

#include "board/Click.h"
#include "camera/CameraShake.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/PreferenceKeys.h"
#include "ui/Menu.h"

namespace crease {

bool ReducedMotion::On() {
    return engine::PreferenceStore::Current().GetInt(PreferenceKeys::ReduceMotion, 0) == 1;
}

float ReducedMotion::AnimationSpeed() {
    return On() ? SpeedUp : 1.0f;
}

void ReducedMotion::Apply(engine::World& world) {
    const float speed = AnimationSpeed();
    for (Click* click : world.FindObjectsOfType<Click>()) click->animationSpeed = speed;
    // The screens' show and hide; timed sequences such as a countdown keep their pace.
    for (Menu* menu : world.FindObjectsOfType<Menu>())
        if (engine::Animator* animator = menu->animator.Get()) animator->speed = speed;
    if (On())
        for (CameraShake* shake : world.FindObjectsOfType<CameraShake>()) shake->Silence();
}

}  // namespace crease
