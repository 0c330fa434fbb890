// The haptics plug-in on the desktop: a connected game controller's rumble motors. A one-shot
// vibration rumbles for its milliseconds, a peek for 100 ms, softer. Controllers are opened as they
// are plugged in and let go when they are pulled out; without one that can rumble, CanVibrate() is
// false and requests do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <SDL.h>

#include "engine/app/Haptics.h"

namespace crease::app {

// The motors of one device; the seam lets tests stand in for a controller.
class RumbleMotors {
  public:
    virtual ~RumbleMotors() = default;
    // Strengths 0..0xFFFF for the low- and high-frequency motors.
    virtual bool Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t milliseconds) = 0;
};

class GamepadHaptics : public engine::Haptics {
  public:
    static constexpr int PeekMilliseconds = 100;

    GamepadHaptics() = default;
    ~GamepadHaptics() override;

    // Starts SDL's game controller support and opens the first controller that rumbles.
    void Start();
    // Plugging and unplugging (SDL_CONTROLLERDEVICEADDED / REMOVED).
    void HandleEvent(const SDL_Event& event);
    // For tests: motors to drive instead of a controller's (none: no device).
    void UseMotors(std::unique_ptr<RumbleMotors> m) { motors = std::move(m); }

    bool CanVibrate() const override { return motors != nullptr; }

  protected:
    void InitializeDevice() override { Start(); }
    void OneShot(int milliseconds) override;
    void Peek() override;

  private:
    void OpenFirstRumbler();

    std::unique_ptr<RumbleMotors> motors;
    SDL_JoystickID openId = -1;
    bool started = false;
};

}  // namespace crease::app
