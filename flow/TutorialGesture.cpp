// Names of the gesture hints, as the hint animator's states are named.
#include "flow/TutorialGesture.h"

#include <array>
#include <utility>

namespace crease {

namespace {
// One table serves both lookups, which walk it in order. A new enum member needs a row here and a
// larger array size, or its name comes back as "None".
constexpr std::array<std::pair<TutorialGesture, std::string_view>, 7> Names{{
    {TutorialGesture::None, "None"},
    {TutorialGesture::Tap, "Tap"},
    {TutorialGesture::Slide, "Slide"},
    {TutorialGesture::Joystick, "Joystick"},
    {TutorialGesture::SwipeUp, "SwipeUp"},
    {TutorialGesture::Hold, "Hold"},
    {TutorialGesture::Release, "Release"},
}};
}  // namespace

std::string_view TutorialGestureName(TutorialGesture gesture) {
    for (const auto& [g, name] : Names)
        if (g == gesture) return name;
    return "None";
}

std::optional<TutorialGesture> TutorialGestureFromName(std::string_view name) {
    for (const auto& [g, n] : Names)
        if (n == name) return g;
    // Unknown text gives no value, so a caller can tell it from a genuine "None".
    return std::nullopt;
}

}  // namespace crease
