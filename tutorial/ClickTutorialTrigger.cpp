// Pointer triggers.
#include "tutorial/ClickTutorialTrigger.h"

#include "camera/CameraController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"

namespace crease {

// Completes the trigger on the one pointer event clickTrigger selects. Press, release and enter
// arrive as callbacks, while the two mouse-up kinds and Hold are polled in Update. The callbacks
// keep holding and timeHeld current whatever the kind, and Hold builds on them: a press restarts
// the count and a release stops it.
void ClickTutorialTrigger::OnPointerDown() {
    holding = true;
    timeHeld = 0.0f;
    if (clickTrigger == ClickType::MouseDown) Complete();
}

void ClickTutorialTrigger::OnPointerUp() {
    holding = false;
    if (clickTrigger == ClickType::MouseDownAndUp) Complete();
}

void ClickTutorialTrigger::OnPointerEnter() {
    if (clickTrigger == ClickType::MouseEnter) Complete();
}

void ClickTutorialTrigger::Update() {
    switch (clickTrigger) {
        case ClickType::MouseUpAnywhere:
            if (engine::Input::GetMouseButtonUp(0)) Complete();
            break;
        case ClickType::MouseUpOverCollider:
            if (OnMouseUpOverCollider()) Complete();
            break;
        case ClickType::Hold:
            if (holding) {
                timeHeld += engine::Time::UnscaledDeltaTime();
                // Strictly more than holdTime: at 0.5 with frames of 0.25, the second frame
                // reaches 0.5 and does not complete, the third does.
                if (holdTime < timeHeld) Complete();
            }
            break;
        default:
            break;
    }
}

bool ClickTutorialTrigger::OnMouseUpOverCollider() const {
    if (!engine::Input::GetMouseButtonUp(0)) return false;
    CameraController* cameras = CameraController::Instance.Get();
    engine::Camera* camera = cameras ? cameras->mainCamera.Get() : nullptr;
    // Reached when there is no controller or it has no main camera set.
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return false;
    engine::RaycastHitInfo hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::MousePosition()), hit))
        return false;
    return hit.collider && hit.collider->gameObject()->name == gameObject()->name;
}

}  // namespace crease
