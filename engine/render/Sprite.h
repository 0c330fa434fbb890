// A sprite: a rectangle of a texture, drawn by UI images and sprite renderers.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec2.h"

namespace engine {

struct Sprite {
    std::string name;
    // Texture asset path (relative to assets/); empty means a plain white quad, tinted by colour.
    std::string texture;
    // The sprite's rectangle inside the texture, in 0..1 texture coordinates.
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    Vec2 pixelSize{100, 100};
    float pixelsPerUnit = 100.0f;
    // A built-in shape the renderer draws without a texture: "", "circle", "rounded".
    std::string shape;

    static std::shared_ptr<Sprite> Create(std::string spriteName, std::string texturePath = {}) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(spriteName);
        s->texture = std::move(texturePath);
        return s;
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
