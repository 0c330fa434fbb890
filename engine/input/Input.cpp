// The Input facade over the current InputSystem.
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// A wrong button number is a programming error that would otherwise repeat every frame; one
// line says it.
bool CheckButton(int button) {
    if (button >= 0 && button < InputSystem::MouseButtonCount) return true;
    // One flag serves the three button queries for the whole run: after button 3 has been
    // reported, a later query for button 7 returns false without a log line.
    static bool reported = false;
    if (!reported) {
        reported = true;
        Log::Error("Input: there is no pointer button " + std::to_string(button) + " (buttons are 0 to 2)");
    }
    return false;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Current();
    // The button is checked before the system, so a wrong number is reported even when no
    // InputSystem exists.
    return CheckButton(button) && s && s->MouseButtonDown(button);
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    return CheckButton(button) && s && s->MouseButtonHeld(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Current();
    return CheckButton(button) && s && s->MouseButtonUp(button);
}

Vec3 Input::MousePosition() {
    const InputSystem* s = InputSystem::Current();
    // Gives the same (0, 0, 0) as a pointer resting in the bottom left corner, so callers can't
    // tell the two apart.
    if (!s) return {};
    Vec2 p = s->PointerPosition();
    return {p.x, p.y, 0.0f};
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyDown(key);
}

bool Input::GetKey(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyHeld(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyUp(key);
}

bool Input::AnyKeyDown() {
    const InputSystem* s = InputSystem::Current();
    return s && s->AnyKeyDown();
}

int Input::TouchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->TouchCount() : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = InputSystem::Current();
    // Points into the system's own touch list, so it is only used within this call; the caller
    // gets a copy.
    const Touch* t = s ? s->TouchAt(index) : nullptr;
    if (!t) {
        // Logged at each bad call, unlike a wrong button. Loop up to TouchCount() within the same
        // frame, since the list changes in the input stage.
        Log::Error("Input.GetTouch: no touch " + std::to_string(index) + " (there are " +
                   std::to_string(s ? s->TouchCount() : 0) + ")");
        return {};
    }
    return *t;
}

bool Input::TouchPresent() {
    const InputSystem* s = InputSystem::Current();
    return s && s->TouchPresent();
}

}  // namespace engine
