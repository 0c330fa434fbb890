// Small builders for the game's screens: what the editor's layout tools would have done, in code.
// Every element is a child of the given parent (a template's children are templates too); root
// objects are made as templates when asked, so that a screen can be authored once and copied.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace crease::ui {

// The game's palette.
namespace Palette {
inline constexpr engine::Color Ink{0.13f, 0.15f, 0.22f, 1.0f};
inline constexpr engine::Color Paper{0.98f, 0.96f, 0.92f, 1.0f};
inline constexpr engine::Color Accent{0.95f, 0.47f, 0.27f, 1.0f};
inline constexpr engine::Color Calm{0.29f, 0.56f, 0.85f, 1.0f};
inline constexpr engine::Color Dim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr engine::Color Track{0.85f, 0.82f, 0.78f, 1.0f};
inline constexpr engine::Color Gold{1.0f, 0.8f, 0.2f, 1.0f};
}  // namespace Palette

// A root canvas (1080 x 1920 reference, matched by width), a template when asked.
engine::Canvas* MakeCanvas(engine::World& world, const std::string& name, int sortingOrder, bool asTemplate);
// An element with both anchors at `anchor` (fractions of the parent), placed by `position` from it.
engine::RectTransform* MakeRect(engine::World& world, const std::string& name, engine::Transform* parent,
                                engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// An element that fills its parent.
engine::RectTransform* MakeStretch(engine::World& world, const std::string& name, engine::Transform* parent);
engine::Image* AddImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget = true);
engine::Text* AddText(engine::RectTransform* rect, const std::string& text, float fontSize,
                      engine::Color color = Palette::Ink, bool bold = false);
// A button with a coloured face and a label child ("Label").
engine::Button* MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           const std::string& label, engine::Color face = Palette::Accent,
                           engine::Color labelColor = Palette::Paper);

}  // namespace crease::ui
