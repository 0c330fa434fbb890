// A trigger completed by the pointer on its object (through the object's collider), anywhere on
// the screen, or by holding it.
#pragma once

#include "engine/core/Behaviour.h"
#include "tutorial/TutorialTrigger.h"

namespace crease {

class ClickTutorialTrigger : public engine::Behaviour<ClickTutorialTrigger, TutorialTrigger> {
  public:
    enum class ClickType {
        MouseDown = 0,
        MouseDownAndUp = 1,
        MouseUpAnywhere = 2,
        MouseUpOverCollider = 3,
        MouseEnter = 4,
        Hold = 5,
    };

    ClickType clickTrigger = ClickType::MouseDown;
    float holdTime = 0.5f;
    float timeHeld = 0.0f;
    bool holding = false;

    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerEnter() override;
    void Update() override;

    // True in a frame in which the primary button was released over an object of this object's
    // name (names are compared, not identities, so any copy of a template will do).
    bool OnMouseUpOverCollider() const;
};

}  // namespace crease
