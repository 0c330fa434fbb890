// The start screen's gesture hints; each member's name is also the name of the hint's animation
// state, so the names are part of the authored content.
#pragma once

#include <optional>
#include <string_view>

namespace crease {

enum class TutorialGesture : int {
    None = 0,
    Tap = 1,
    Slide = 2,
    Joystick = 3,
    SwipeUp = 4,
    Hold = 5,
    Release = 6,
};

// The member's name ("SwipeUp"), which the hint animator must have as a state.
std::string_view TutorialGestureName(TutorialGesture gesture);
// The member with that exact name, for reading the settings record.
std::optional<TutorialGesture> TutorialGestureFromName(std::string_view name);

}  // namespace crease
