// SDL events as engine input.
#include "app/SdlInput.h"

#include "engine/input/InputSystem.h"

namespace crease::app {

// Turns SDL events into calls on the engine's current InputSystem. Handle is the way in: it
// converts positions with PixelMapping, keys with TranslateKey and touch ids with FingerFor, then
// queues the result for the engine. The mapping has to be set to the real window and drawable
// sizes before positions mean anything. Mouse position and left button state are also kept here,
// and are updated even when there is no current InputSystem.
std::optional<engine::KeyCode> TranslateKey(SDL_Keycode key) {
    using engine::KeyCode;
    // Printable keys share their ASCII codes (letters lower case) with the engine.
    if (key >= 32 && key < 127) {
        // SDLK_a is 97, which is also the engine's code for A. The check keeps out printable
        // characters for which the engine has no key, since the cast alone would accept any
        // number.
        auto code = static_cast<KeyCode>(key);
        if (engine::IsKnownKeyCode(code)) return code;
        return std::nullopt;
    }
    // These SDL codes lie outside the printable range (Tab is 9, Delete 127, the arrows far
    // above), so each is matched by name.
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            break;
    }
    // Relies on F1 to F12 being consecutive in both enumerations: F3 is two past SDLK_F1 and
    // becomes F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(key - SDLK_F1));
    return std::nullopt;
}

// With a 540x960 window on a 1080x1920 drawable the scale is 2, so window point (0, 0) becomes
// (0.5, 1918.5), the middle of the top left 2x2 pixels. At scale 1 it is (0, 959), a whole pixel.
// A window size of zero is taken as 1 to avoid dividing by zero.
engine::Vec2 PixelMapping::FromWindow(float x, float y) const {
    float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    // A window unit's pixels run from x*s to (x+1)*s; the pointer sits in the middle of them, and
    // y counts up from the bottom edge.
    return {(x + 0.5f) * sx - 0.5f, static_cast<float>(drawableHeight) - (y + 0.5f) * sy - 0.5f};
}

// Touch points are fractions of the window, so only the drawable's size matters: (0.25, 0.25) on
// 1080x1920 gives (270, 1440).
engine::Vec2 PixelMapping::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight)};
}

// Gives a known finger its number again. An unknown one gets a number only when `create` is set,
// otherwise -1, so a move or release without a press on record is dropped by Handle.
int SdlInput::FingerFor(SDL_FingerID id, bool create) {
    auto it = fingers.find(static_cast<std::int64_t>(id));
    if (it != fingers.end()) return it->second;
    if (!create) return -1;
    int next = 1;
    // Finds the smallest number not in use: with 1 and 3 taken it stops at 2. The break leaves
    // before the loop's ++next, which would otherwise skip the free number.
    for (bool taken = true; taken; ++next) {
        taken = false;
        for (const auto& [sdl, ours] : fingers) taken = taken || ours == next;
        if (!taken) break;
    }
    fingers[static_cast<std::int64_t>(id)] = next;
    return next;
}

bool SdlInput::Handle(const SDL_Event& e) {
    engine::InputSystem* input = engine::InputSystem::Current();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            mouse = mapping.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (input) input->QueuePointerMove(mouse);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            // Other buttons are still reported as input, though nothing is queued for them.
            if (button < 0) return true;
            mouse = mapping.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (button == 0) mouseHeld = e.type == SDL_MOUSEBUTTONDOWN;
            if (!input) return true;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                input->QueuePointerDown(mouse, button);
            } else {
                input->QueuePointerUp(mouse, button);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            engine::Vec2 p = mapping.FromNormalized(e.tfinger.x, e.tfinger.y);
            int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0 || !input) return true;
            if (e.type == SDL_FINGERDOWN) {
                input->QueueFingerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                input->QueueFingerMove(id, p);
            } else {
                input->QueueFingerUp(id, p);
                // Frees the number for the next finger, after the release has been queued under
                // it.
                fingers.erase(static_cast<std::int64_t>(e.tfinger.fingerId));
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;  // a held key is down once, as on a phone's keyboard
            auto key = TranslateKey(e.key.keysym.sym);
            if (key && input) {
                if (e.type == SDL_KEYDOWN) {
                    input->QueueKeyDown(*key);
                } else {
                    input->QueueKeyUp(*key);
                }
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Whatever was held when the player looked away is let go, fingers included.
                if (input) input->QueueReleaseAll();
                mouseHeld = false;
                // A finger still on the glass is now unknown, so its later moves and release are
                // ignored until it is pressed again.
                fingers.clear();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace crease::app
