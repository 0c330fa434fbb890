// Checks shared by every haptics implementation, and the current instance.
#include "engine/app/Haptics.h"

#include <string>

#include "engine/app/RecordingHaptics.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Reached only through Current and SetCurrent, which between them never hand out a null instance.
std::unique_ptr<Haptics>& CurrentSlot() {
    static std::unique_ptr<Haptics> current;
    return current;
}
}  // namespace

Haptics& Haptics::Current() {
    auto& current = CurrentSlot();
    if (!current) current = std::make_unique<RecordingHaptics>();
    return *current;
}

// Destroys the previous instance, so a reference from an earlier Current() ends here.
void Haptics::SetCurrent(std::unique_ptr<Haptics> haptics) {
    CurrentSlot() = haptics ? std::move(haptics) : std::make_unique<RecordingHaptics>();
}

// Implementations supply OneShot and rely on this check: zero and negative durations never reach
// it, and longer ones arrive as MaxMilliseconds. A cut vibration still plays, with a warning.
void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) {
        Log::Warning("Ignored a vibration of " + std::to_string(milliseconds) +
                     " ms: the duration must be positive");
        return;
    }
    if (milliseconds > MaxMilliseconds) {
        Log::Warning("Vibration of " + std::to_string(milliseconds) + " ms cut to " +
                     std::to_string(MaxMilliseconds) + " ms");
        milliseconds = MaxMilliseconds;
    }
    OneShot(milliseconds);
}

}  // namespace engine
