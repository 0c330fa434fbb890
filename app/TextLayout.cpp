// Text layout: lines, kerning, wrapping and alignment.
#include "app/TextLayout.h"

#include <algorithm>

namespace crease::app {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each byte yields at most one code point, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of bytes that follow: 0xC3 has 1, 0xE2 has 2,
        // 0xF0 has 3. A continuation byte such as 0x80 cannot start a character and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        bool truncated = extra > 0 && i + static_cast<std::size_t>(extra) >= text.size();
        if (extra < 0 || truncated) {
            // A stray or truncated byte: show a replacement rather than dropping or misreading text.
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits, and each continuation byte adds six more:
        // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(U'?');
            // Only the lead byte is given up, so what follows is decoded afresh: 0xC3 followed by
            // 'A' gives "?A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    std::size_t begin, end;  // code points [begin, end), trailing spaces excluded
    float width;             // in ems
};

// The width in ems, with kerning only between pairs inside the range, so a line's last character
// is not kerned against the next line's first.
float AdvanceOf(const Font& font, const std::u32string& text, std::size_t begin, std::size_t end) {
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) {
        w += font.GlyphFor(text[i]).advance;
        if (i + 1 < end) w += font.Kerning(text[i], text[i + 1]);
    }
    return w;
}

// Splits into lines at newlines and, when wrapping, at the last space that keeps a line within
// maxWidth ems; a word longer than a line is broken between characters.
std::vector<Line> BreakLines(const Font& font, const std::u32string& text, bool wrap, float maxWidth) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // The end itself is a valid start, so empty text gives one empty line and "a\n" gives two.
    while (start <= text.size()) {
        std::size_t nl = text.find(U'\n', start);
        std::size_t paraEnd = nl == std::u32string::npos ? text.size() : nl;
        std::size_t lineStart = start;
        while (true) {
            if (!wrap) {
                lines.push_back({lineStart, paraEnd, AdvanceOf(font, text, lineStart, paraEnd)});
                break;
            }
            float w = 0;
            std::size_t i = lineStart;
            std::size_t lastSpace = std::u32string::npos;
            for (; i < paraEnd; ++i) {
                float adv = font.GlyphFor(text[i]).advance;
                // A space never forces a break, as trailing spaces are trimmed anyway. Requiring i
                // > lineStart puts at least one character on each line, so the loop advances even
                // when maxWidth is 0.
                if (text[i] != U' ' && w + adv > maxWidth && i > lineStart) break;
                if (text[i] == U' ') lastSpace = i;
                w += adv;
                if (i + 1 < paraEnd) w += font.Kerning(text[i], text[i + 1]);
            }
            if (i >= paraEnd) {
                lines.push_back({lineStart, paraEnd, AdvanceOf(font, text, lineStart, paraEnd)});
                break;
            }
            // Without a space to break at, the cut falls before the character that did not fit.
            std::size_t cut = lastSpace != std::u32string::npos && lastSpace > lineStart ? lastSpace : i;
            std::size_t end = cut;
            while (end > lineStart && text[end - 1] == U' ') --end;
            lines.push_back({lineStart, end, AdvanceOf(font, text, lineStart, end)});
            // Spaces at the break belong to neither line. In "ab  cd" broken before "cd", the cut
            // is at 3, the line ends at 2 and the next starts at 4. If only spaces are left, no
            // empty line is added.
            lineStart = cut;
            while (lineStart < paraEnd && text[lineStart] == U' ') ++lineStart;
            if (lineStart >= paraEnd) break;
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

TextLayoutResult LayoutAtSize(const Font& font, const std::u32string& text, const TextStyle& style,
                              const LayoutRect& rect, float size) {
    TextLayoutResult result;
    result.size = size;
    // Lines are broken in ems: a rectangle 60 wide at size 20 holds 3.
    float maxWidthEm = size > 0 ? rect.Width() / size : 0;
    std::vector<Line> lines = BreakLines(font, text, style.wrap, maxWidthEm);
    float lineHeight = font.LineHeight() * style.lineSpacing * size;
    float glyphHeight = (font.Ascent() - font.Descent()) * size;
    result.lines = static_cast<int>(lines.size());
    // Line spacing counts only between baselines. Three lines with a line height of 24 and a glyph
    // height of 22 make 2 * 24 + 22 = 70.
    result.height = lines.empty() ? 0 : lineHeight * static_cast<float>(lines.size() - 1) + glyphHeight;
    for (const Line& l : lines) result.width = std::max(result.width, l.width * size);

    // The first baseline: the block of lines is placed in the rectangle, then each line sits one
    // line height below the previous.
    float top = style.vAlign == VAlign::Top      ? rect.y1
                : style.vAlign == VAlign::Bottom ? rect.y0 + result.height
                                                 : (rect.y0 + rect.y1) * 0.5f + result.height * 0.5f;
    float baseline = top - font.Ascent() * size;
    for (const Line& l : lines) {
        float w = l.width * size;
        float x = style.hAlign == HAlign::Left    ? rect.x0
                  : style.hAlign == HAlign::Right ? rect.x1 - w
                                                  : (rect.x0 + rect.x1) * 0.5f - w * 0.5f;
        // x is the pen position; a glyph's boxes are in ems relative to the pen and the baseline.
        // A glyph may have several boxes, and one without any still moves the pen.
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = font.GlyphFor(text[i]);
            const GlyphBox* b = font.Boxes(g);
            for (int k = 0; k < g.boxCount; ++k) {
                result.boxes.push_back({x + b[k].x0 * size, baseline + b[k].y0 * size, x + b[k].x1 * size,
                                        baseline + b[k].y1 * size, b[k].u0, b[k].v0, b[k].u1, b[k].v1});
            }
            x += g.advance * size;
            // Kerning is applied under the same condition as in AdvanceOf, so the drawn line
            // matches the width used for aligning it.
            if (i + 1 < l.end) x += font.Kerning(text[i], text[i + 1]) * size;
        }
        // y points up, so the next line is at a smaller y.
        baseline -= lineHeight;
    }
    return result;
}

}  // namespace

TextLayoutResult LayoutText(const Font& font, std::string_view utf8, const TextStyle& style,
                            const LayoutRect& rect) {
    std::u32string text = DecodeUtf8(utf8);
    TextLayoutResult r = LayoutAtSize(font, text, style, rect, style.size);
    if (!style.bestFit) return r;
    // Shrink in small steps: a few layouts of a short text cost next to nothing.
    float size = style.size;
    // The margin of 0.01 absorbs rounding. The loop also ends at minSize, so the result can still
    // be larger than the rectangle.
    while ((r.width > rect.Width() + 0.01f || r.height > rect.Height() + 0.01f) && size > style.minSize) {
        // From 80 the sizes run 73.6, 67.7 and so on, with the last step clamped to minSize. The
        // whole text is laid out again each time because a smaller size can change where lines
        // wrap.
        size = std::max(style.minSize, size * 0.92f);
        r = LayoutAtSize(font, text, style, rect, size);
    }
    return r;
}

}  // namespace crease::app
