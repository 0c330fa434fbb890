// A colour as four floats (red, green, blue, alpha) in 0..1.
#pragma once

#include <cstdint>

namespace engine {

// A plain value type whose arithmetic treats alpha like the other channels and clamps nothing, so
// sums and differences can leave 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB (opaque), the way designers write colours down.
    static constexpr Color FromHex(std::uint32_t rgb, float alpha = 1.0f) {
        // 0xFF8000 gives r = 255/255 = 1, g = 128/255 = about 0.502 and b = 0. Bits above the low
        // 24 are masked off.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled too: half of opaque white is {0.5, 0.5, 0.5, 0.5}.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

    // A t outside 0..1 extrapolates: black to white at 1.5 gives 1.5 in r, g and b.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
};

}  // namespace engine
