// SDL's mouse, touch and keyboard events as the engine's raw input. Positions become drawable
// pixels with the origin at the bottom left: SDL counts window units from the top left, and on a
// high-DPI screen a window unit holds several pixels. Mouse events that SDL makes up from touches
// are dropped, since the fingers arrive themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include <SDL.h>

#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"

namespace engine {
class InputSystem;
}

namespace crease::app {

// The engine's key for an SDL key, or none for keys the engine has no code for.
std::optional<engine::KeyCode> TranslateKey(SDL_Keycode key);

// How window units map to drawable pixels: the window's and the drawable's size.
struct PixelMapping {
    int windowWidth = 1, windowHeight = 1;
    int drawableWidth = 1, drawableHeight = 1;

    // A window point (SDL mouse coordinates, top-left origin) in drawable pixels, bottom-left origin.
    engine::Vec2 FromWindow(float x, float y) const;
    // A touch point in 0..1 of the window (SDL finger coordinates).
    engine::Vec2 FromNormalized(float x, float y) const;
};

class SdlInput {
  public:
    // Feeds InputSystem::Current() at the time of each event.
    SdlInput() = default;

    void SetMapping(const PixelMapping& m) { mapping = m; }
    // Queues what the event means for the engine; returns whether it was an input event.
    bool Handle(const SDL_Event& event);
    // The mouse's own position in drawable pixels (not moved by fingers or by made-up swipes).
    engine::Vec2 MousePosition() const { return mouse; }
    bool MouseButtonHeld() const { return mouseHeld; }

  private:
    int FingerFor(SDL_FingerID id, bool create);

    PixelMapping mapping;
    engine::Vec2 mouse;
    bool mouseHeld = false;
    // SDL's finger ids are large and reused per device; the engine's are small, and 0 is the
    // mouse's, so real fingers count from 1.
    std::unordered_map<std::int64_t, int> fingers;
};

}  // namespace crease::app
