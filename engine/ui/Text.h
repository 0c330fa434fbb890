// A UI text field: the string, its look and where it sits in its rectangle. The desktop front end
// lays it out and rasterises it with a TrueType font; the engine only keeps the data.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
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

class Text : public Behaviour<Text, Graphic> {
  public:
    static constexpr unsigned ComponentKinds = KindGraphic | KindText;
    using KindOwner = Text;
    // Labels sit on buttons and over the board; they leave the pointer to what lies under them
    // unless a screen asks otherwise.
    Text() { raycastTarget = false; }
    explicit Text(std::string initial) : Text() { text = std::move(initial); }

    std::string text;
    // In canvas units; the front end multiplies by the element's scale on the screen.
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // A font asset path (relative to assets/); empty for the game's default font.
    std::string font;
};

}  // namespace engine
