// A renderer that draws a sprite as a quad in the object's x-y plane, tinted by a colour. The quad
// is the sprite's pixel size divided by its pixels per unit, centred on the object.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour<SpriteRenderer, Renderer> {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr s, Color c = Color::White()) : sprite(std::move(s)), color(c) {}

    // None draws nothing.
    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    // The quad's width and height in local units; zero without a sprite.
    Vec2 Size() const;
};

}  // namespace engine
