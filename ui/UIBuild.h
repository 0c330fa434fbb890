// Small builders for the game's screens: what the editor's layout tools would have done, in code.
// Every element is a child of the given parent (a template's children are templates too); root
// objects are made as templates when asked, so that a screen can be authored once and copied.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace crease::ui {

// The game's palette: dark ink on the board's cream, white labels on the coloured buttons. Every
// text colour reads at a contrast of at least 4.2:1 on what it sits on.
namespace Palette {
inline constexpr engine::Color Ink = engine::Color::FromHex(0x1B1F2E);
inline constexpr engine::Color InkSoft = engine::Color::FromHex(0x5A5F70);  // secondary lines
inline constexpr engine::Color Paper = engine::Color::FromHex(0xFFFBF3);    // panels, labels
inline constexpr engine::Color Cream = engine::Color::FromHex(0xF2EEE6);    // the board's background
inline constexpr engine::Color Accent = engine::Color::FromHex(0xD9481F);   // the one thing to press
inline constexpr engine::Color Calm = engine::Color::FromHex(0x2A64A8);     // the other buttons
inline constexpr engine::Color Gold = engine::Color::FromHex(0xF4B400);     // coins, "on"
inline constexpr engine::Color Track = engine::Color::FromHex(0xDDD5C7);    // empty bars, "off"
inline constexpr engine::Color Dim = engine::Color::FromHex(0x1B1F2E, 0.6f);
inline constexpr engine::Color Veil = engine::Color::FromHex(0xF2EEE6, 0.55f);
}  // namespace Palette

// The anchor points the screens place their elements by.
inline constexpr engine::Vec2 Centre{0.5f, 0.5f};
inline constexpr engine::Vec2 Top{0.5f, 1.0f};
inline constexpr engine::Vec2 Bottom{0.5f, 0.0f};

// Shapes the front end draws without a texture.
engine::SpritePtr RoundedSprite();
engine::SpritePtr CircleSprite();

// A root canvas on the 1080 x 1920 reference that expands: the whole reference layout stays on the
// screen, portrait or landscape; a template when asked.
engine::Canvas* MakeCanvas(engine::World& world, const std::string& name, int sortingOrder, bool asTemplate);
// An element with both anchors at `anchor` (fractions of the parent), placed by `position` from it.
engine::RectTransform* MakeRect(engine::World& world, const std::string& name, engine::Transform* parent,
                                engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// An element that fills its parent.
engine::RectTransform* MakeStretch(engine::World& world, const std::string& name, engine::Transform* parent);
engine::Image* AddImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget = true);
// The same with rounded corners, or as the circle (or ellipse) inside the rectangle.
engine::Image* AddRoundedImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget = true);
engine::Image* AddCircleImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget = true);
engine::Text* AddText(engine::RectTransform* rect, const std::string& text, float fontSize,
                      engine::Color color = Palette::Ink, bool bold = false);
// A button with a rounded coloured face and a label child ("Label").
engine::Button* MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           const std::string& label, engine::Color face = Palette::Accent,
                           engine::Color labelColor = Palette::Paper);

}  // namespace crease::ui
