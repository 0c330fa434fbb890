// Starts a named animation state when the object starts (idle loops, intro moves).
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class PlayAnimationOnStart : public engine::Behaviour<PlayAnimationOnStart> {
  public:
    engine::Ref<engine::Animator> animator;
    std::string animationName;

    void Start() override;
};

}  // namespace crease
