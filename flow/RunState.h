// The game's run-wide state (the controller's guards and events, the score values, the sound and
// vibration settings, the advert flags, the revive counter, the analytics record) lives in static
// fields for as long as the application runs. A process that plays more than one run (the test
// suite, a determinism check playing the same script twice) starts each with this.
#pragma once

namespace crease {

void ResetRunState();

}  // namespace crease
