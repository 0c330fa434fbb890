// Lays a string out with a font: UTF-8 decoding, kerning, explicit and word-wrapped lines, and
// alignment inside a rectangle. The result is a list of glyph rectangles in the rectangle's own
// space (x right, y up, in whatever unit the size is given in), which the renderer maps onto the
// screen or into the world.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/Font.h"

namespace crease::app {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 32.0f;        // the em, in layout units
    float lineSpacing = 1.0f;  // a multiple of the font's line height
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;  // break lines at spaces to fit the rectangle's width
    // Shrink the size (never below minSize) until the text fits the rectangle.
    bool bestFit = false;
    float minSize = 8.0f;
};

// The rectangle, x0 < x1 and y0 < y1 in layout units with y up.
struct LayoutRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

struct PlacedGlyphBox {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayoutResult {
    std::vector<PlacedGlyphBox> boxes;
    float size = 0;    // the size used (smaller than asked for when best fit shrank it)
    float width = 0;   // of the widest line
    float height = 0;  // of all lines
    int lines = 0;
};

std::u32string DecodeUtf8(std::string_view text);

TextLayoutResult LayoutText(const Font& font, std::string_view utf8, const TextStyle& style,
                            const LayoutRect& rect);

}  // namespace crease::app
