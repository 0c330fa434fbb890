// What behaviours read about the player's input in this frame: the pointer (primary button held,
// went down, went up, position), keys, and the fingers on the screen. The answers come from the
// current InputSystem (InputSystem.h), which updates them in the frame's input stage, before the
// every-frame calls; without one, nothing is pressed and the pointer rests at (0, 0).
//
// Pointer buttons: 0 primary, 1 secondary, 2 middle. A press and a release in one frame make
// GetMouseButtonDown and GetMouseButtonUp both true in that frame (and GetMouseButton false).
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom left
    Vec2 deltaPosition;  // movement in this frame
    TouchPhase phase = TouchPhase::Canceled;
};

class Input {
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin bottom left, z = 0 (ready for Camera::ScreenPointToRay).
    static Vec3 MousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();

    // Fingers in the order they went down (the mouse counts as finger 0 while no real finger is down,
    // on devices without a touch screen).
    static int TouchCount();
    // An index outside 0..TouchCount()-1 logs an error and gives a cancelled touch.
    static Touch GetTouch(int index);
    // Whether the front end declared a touch screen (the mouse then never plays a finger).
    static bool TouchPresent();
};

}  // namespace engine
