// The kinds of haptic feedback callers ask for by name; the vibration service turns each into a
// request to the haptics plug-in.
#pragma once

namespace crease {

enum class VibrationType : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

}  // namespace crease
