// Keyboard keys. Printable keys carry their ASCII code (lower-case letters), which is also what SDL
// reports for them, so the front end's translation is a cast for those and a table for the rest.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
};

// One past the largest key code; key state is kept in tables of this size.
inline constexpr int KeyCodeLimit = 512;

// The member's name ("LeftBracket", "A", "Alpha7"), or empty for a value that is no key.
std::string_view KeyCodeName(KeyCode key);
// The key of that name (exact, case-sensitive), for scripts and settings that name keys.
std::optional<KeyCode> ParseKeyCode(std::string_view name);
bool IsKnownKeyCode(KeyCode key);

}  // namespace engine
