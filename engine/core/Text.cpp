/*
 * Copies a string byte by byte, writing control bytes as four-character escapes.
 */
#include "engine/core/Text.h"

namespace engine {

std::string EscapeControlCharacters(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // With a signed char, UTF-8 bytes would be negative and pass the test below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace engine
