// A text in the world, such as the number on a tile: it lies in its object's x-y plane facing -z,
// like a quad, and the front end draws it with a TrueType font. The engine keeps the data and the
// sizes the front end lays the glyphs out with.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class TextMesh : public Behaviour<TextMesh, Renderer> {
  public:
    // Which point of the text's block sits at the object's origin.
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };
    enum class Alignment { Left, Center, Right };

    // The font size a text with fontSize 0 takes, as designers expect of world texts.
    static constexpr int DefaultFontSize = 13;

    TextMesh() = default;
    explicit TextMesh(std::string initial) : text(std::move(initial)) {}

    std::string text;
    Color color = Color::White();
    // A multiplier on the glyph size in local units.
    float characterSize = 1.0f;
    // In points; 0 takes DefaultFontSize.
    int fontSize = 0;
    Anchor anchor = Anchor::MiddleCenter;
    // How the lines of a text of several lines line up with each other.
    Alignment alignment = Alignment::Center;
    float lineSpacing = 1.0f;
    bool bold = false;
    // A font asset path (relative to assets/); empty for the game's default font.
    std::string font;

    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : DefaultFontSize; }
    // The height of one line in local units: a tenth of a unit per point, times characterSize, so
    // that a text of characterSize 0.1 and font size 10 stands a tenth of a unit tall.
    float LineHeight() const;
};

}  // namespace engine
