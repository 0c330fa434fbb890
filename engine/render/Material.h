// A material: the colour and texture a renderer draws with. Materials are shared by pointer; two
// renderers use "the same material" only when they hold the very same object.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

class Material {
  public:
    Material() = default;
    explicit Material(std::string materialName, Color c = Color::White())
        : name(std::move(materialName)), color(c) {}

    std::string name;
    Color color = Color::White();
    // A texture by asset path (relative to assets/), empty for none.
    std::string mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    // Drawn after opaque geometry with blending, for fading effects.
    bool transparent = false;
    // Lit materials are shaded by the scene's light; unlit ones show their colour flat.
    bool unlit = false;
    // A box drawn with this material shows its face turned to local -y in this colour (the back of
    // a card); alpha 0 keeps the material's colour on every face.
    Color backColor = Color(0, 0, 0, 0);

    static std::shared_ptr<Material> Create(std::string name, Color c = Color::White()) {
        return std::make_shared<Material>(std::move(name), c);
    }
    // A copy of this material as a new object.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
