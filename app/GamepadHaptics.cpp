// Gamepad rumble as the haptics plug-in.
#include "app/GamepadHaptics.h"

#include "engine/core/Log.h"

namespace crease::app {

namespace {

// Sends vibration requests to one SDL game controller at a time. Start() brings up SDL's
// controller subsystem and searches for a device, and HandleEvent() searches again as devices come
// and go. The motors object owns the open controller handle, so resetting it closes the device.
class ControllerMotors : public RumbleMotors {
  public:
    explicit ControllerMotors(SDL_GameController* c) : controller(c) {}
    ~ControllerMotors() override { SDL_GameControllerClose(controller); }
    bool Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t ms) override {
        return SDL_GameControllerRumble(controller, low, high, ms) == 0;
    }

  private:
    SDL_GameController* controller;
};

}  // namespace

GamepadHaptics::~GamepadHaptics() {
    // Closes the controller while its subsystem is still up; left to member destruction, this
    // would happen after the quit below.
    motors.reset();
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadHaptics::Start() {
    if (started) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Info(std::string("No game controller support: ") + SDL_GetError());
        return;
    }
    started = true;
    OpenFirstRumbler();
}

void GamepadHaptics::OpenFirstRumbler() {
    // A controller already in use stays in use when another is plugged in.
    if (motors) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (!SDL_GameControllerHasRumble(c)) {
            SDL_GameControllerClose(c);
            continue;
        }
        // Removal events carry this instance id, not the device index i, so HandleEvent() compares
        // against it.
        openId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        motors = std::make_unique<ControllerMotors>(c);
        engine::Log::Info(std::string("Vibration through ") +
                          (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a game controller"));
        return;
    }
}

void GamepadHaptics::HandleEvent(const SDL_Event& e) {
    if (!started) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        OpenFirstRumbler();
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && e.cdevice.which == openId) {
        // Must come before the new search, which returns at once while motors are held.
        motors.reset();
        openId = -1;
        OpenFirstRumbler();  // another one may still be there
    }
}

void GamepadHaptics::OneShot(int milliseconds) {
    // Both motors run at about three quarters of full strength (0xC000 of 0xFFFF).
    if (motors) motors->Rumble(0xC000, 0xC000, static_cast<std::uint32_t>(milliseconds));
}

void GamepadHaptics::Peek() {
    // A tap: short and light, mostly the high-frequency motor.
    if (motors) motors->Rumble(0x2000, 0x8000, PeekMilliseconds);
}

}  // namespace crease::app
