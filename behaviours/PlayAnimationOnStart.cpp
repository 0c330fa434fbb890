// One call into the animation controller; a missing controller is an authoring slip, not a crash.
#include "behaviours/PlayAnimationOnStart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace crease {

void PlayAnimationOnStart::Start() {
    engine::Animator* target = animator.Get();
    if (!target) {
        engine::Log::Warning("PlayAnimationOnStart on \"" + gameObject()->name + "\" has no animator");
        return;
    }
    target->Play(animationName);
}

}  // namespace crease
