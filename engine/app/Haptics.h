// The haptics plug-in seam: a one-shot vibration of some milliseconds, a short tap ("peek"), and
// binding the device's vibrator first. The desktop front end implements it with SDL gamepad rumble;
// headless runs and tests use RecordingHaptics. Requests are checked here, once, for every
// implementation.
#pragma once

#include <memory>

namespace engine {

class Haptics {
  public:
    // Longer requests are cut to this: a slip of a digit must not leave a motor running for minutes.
    static constexpr int MaxMilliseconds = 5000;

    virtual ~Haptics() = default;

    // The process-wide instance; a RecordingHaptics is made on first use.
    static Haptics& Current();
    // Installs `haptics` (null installs a fresh RecordingHaptics).
    static void SetCurrent(std::unique_ptr<Haptics> haptics);
    static void ResetCurrent() { SetCurrent(nullptr); }

    void Initialize() { InitializeDevice(); }
    // A duration that is not positive is refused with a warning.
    void Vibrate(int milliseconds);
    void VibratePeek() { Peek(); }
    virtual bool CanVibrate() const = 0;

  protected:
    virtual void InitializeDevice() = 0;
    // Receives 1 .. MaxMilliseconds.
    virtual void OneShot(int milliseconds) = 0;
    virtual void Peek() = 0;
};

}  // namespace engine
