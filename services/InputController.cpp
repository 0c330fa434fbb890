// Drag-to-steer input.
#include "services/InputController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace crease {

namespace {

// Turns pointer positions into a clamped steering value and detects taps. Awake sets the scaled
// screen size and the centre reference; Update then starts a drag on a press, follows it while the
// finger is down and ends it on release. The target is the drag since the touch added to the last
// reference, and inputValue is derived from that target.
engine::Vec2 Pointer() {
    const engine::Vec3 p = engine::Input::MousePosition();
    return {p.x, p.y};
}

}  // namespace

void InputController::Awake() {
    Instance = this;
    mainCamera = engine::Camera::Main();
    // Sensitivity shortens the drag needed: 540 pixels at sensitivity 2 count as 270, so 135
    // pixels steer by one unit.
    screenWidth = static_cast<float>(engine::Screen::Width()) / sensitivity.x;
    screenHeight = static_cast<float>(engine::Screen::Height()) / sensitivity.y;
    halfScreenWidth = screenWidth * 0.5f;
    halfScreenHeight = screenHeight * 0.5f;
    ResetReference();
}

void InputController::OnDestroy() {
    // Another controller may already have taken over Instance, and that one must stay.
    if (Instance == this) Instance = nullptr;
}

void InputController::ResetReference() {
    const engine::Vec2 centre{halfScreenWidth, 0.0f};
    initialTouchPos = centre;
    currentTouchPos = centre;
    targetTouchPos = centre;
    last_targetTouchPos = centre;
}

void InputController::Update() {
    timeSinceClickStart += engine::Time::UnscaledDeltaTime();
    if (engine::Input::GetMouseButtonDown(0)) {
        touchingScreen = true;
        initialTouchPos = currentTouchPos = Pointer();
        timeSinceClickStart = 0.0f;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        // Judged before ResetReference, which overwrites both positions that Clicked compares.
        const bool tapped = Clicked();
        touchingScreen = false;
        ResetReference();
        if (snapYToZeroOnRelease) inputValue.y = 0.0f;
        if (snapXToZeroOnRelease) inputValue.x = 0.0f;
        if (tapped) OnClick.Invoke();
    }
    if (touchingScreen) UpdateTouchPosition(Pointer());
}

void InputController::UpdateTouchPosition(engine::Vec2 p) {
    touchPosDifference = p - initialTouchPos;
    currentTouchPos = p;
    targetTouchPos = touchPosDifference + last_targetTouchPos;
    inputValue.x = (targetTouchPos.x - halfScreenWidth) / halfScreenWidth;
    inputValue.y = targetTouchPos.y / screenHeight;

    // Past a bound, the touch origin moves to the finger and the clamped target becomes the new
    // reference, so no overshoot has to be undone first.
    if (inputValue.y < minValue.y || inputValue.y > maxValue.y) {
        initialTouchPos.y = p.y;
        inputValue.y = std::clamp(inputValue.y, minValue.y, maxValue.y);
        targetTouchPos.y = std::clamp(targetTouchPos.y, screenHeight * minValue.y, screenHeight);
        last_targetTouchPos.y = targetTouchPos.y;
    }
    if (inputValue.x < minValue.x || inputValue.x > maxValue.x) {
        initialTouchPos.x = p.x;
        inputValue.x = std::clamp(inputValue.x, minValue.x, maxValue.x);
        if (playerMovementMode == PlayerMovementMode::Rotating) {
            targetTouchPos.x = std::clamp(targetTouchPos.x, 0.0f, screenWidth);
            last_targetTouchPos.x = targetTouchPos.x;
        } else if (playerMovementMode == PlayerMovementMode::Sliding) {
            const float reach = halfScreenWidth * sensitivity.x;
            targetTouchPos.x = std::clamp(targetTouchPos.x, -reach, halfScreenWidth + reach);
            last_targetTouchPos.x = targetTouchPos.x;
        }
    }
}

bool InputController::Clicked() const {
    if (!(timeSinceClickStart < 0.25f)) return false;
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return false;
    const engine::Vec3 a = camera->ScreenToViewportPoint({initialTouchPos.x, initialTouchPos.y, 0.0f});
    const engine::Vec3 b = camera->ScreenToViewportPoint({currentTouchPos.x, currentTouchPos.y, 0.0f});
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy) < 0.1f;
}

// Begins a drag without a press, with the origin at the pointer so that the steering does not jump
// by the pointer's position.
void InputController::StartSteering() {
    touchingScreen = true;
    initialTouchPos = currentTouchPos = Pointer();
}

void InputController::ResetY(bool isMaxValue) {
    initialTouchPos.y = currentTouchPos.y = Pointer().y;
    inputValue.y = std::clamp(inputValue.y, minValue.y, maxValue.y);
    targetTouchPos.y = std::clamp(targetTouchPos.y, 0.0f, screenHeight);
    // With no further movement, the next update gives y = 1 from the full height or 0 from the
    // bottom.
    last_targetTouchPos.y = isMaxValue ? screenHeight : 0.0f;
}

}  // namespace crease
