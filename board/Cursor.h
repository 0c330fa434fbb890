// A pointer cursor on a screen-space canvas: it follows the pointer and plays "Click" when the
// primary button goes down and "Release" when it comes up, so every press shows where it landed.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class Cursor : public engine::Behaviour<Cursor> {
  public:
    engine::Ref<engine::Animator> animator;

    void Start() override;
    void Update() override;
};

}  // namespace crease
