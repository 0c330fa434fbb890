// What the front end draws this frame, read from the world in one call: every visible renderer
// with its world matrix, material and colour, opaque ones first in a fixed order, then the
// transparent ones from back to front, and the scene's directional lights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class World;
class GameObject;
class Renderer;
class TextMesh;

enum class RenderKind { Mesh, Sprite, Text };

struct RenderItem {
    RenderKind kind = RenderKind::Mesh;
    // Valid until the end of the frame (destructions take effect after rendering).
    const Renderer* renderer = nullptr;
    const GameObject* object = nullptr;
    int layer = 0;
    // The object's local-to-world matrix.
    Mat4 localToWorld;
    // Maps the unit geometry to the world: a mesh of size 1 scaled by the renderer's size, the
    // unit quad of a sprite scaled to its size, and for texts the object's own space.
    Mat4 model;
    Vec3 worldPosition;
    // Distance of the object's origin along the view direction; transparent items are drawn from
    // the greatest depth to the smallest.
    float depth = 0.0f;
    bool transparent = false;
    int sortingOrder = 0;
    // The colour to draw with: the material's, the sprite renderer's or the text's.
    Color color;

    // Meshes.
    Mesh mesh = Mesh::Box;
    MaterialPtr material;
    // Sprites.
    SpritePtr sprite;
    bool flipX = false;
    bool flipY = false;
    // Texts: the component carries the string, the font and the layout settings.
    const TextMesh* text = nullptr;
};

struct RenderLight {
    // The direction the light travels in (the object's forward).
    Vec3 direction{0, 0, 1};
    Color color = Color::White();
    float intensity = 1.0f;
};

struct RenderList {
    std::vector<RenderItem> items;  // opaque first, then transparent back to front
    std::size_t opaqueCount = 0;
    std::vector<RenderLight> lights;  // in creation order
};

// Where the frame is seen from: transparent items are sorted along `forward` from `position`.
// Only objects whose layer bit is set in `cullingMask` are collected.
struct RenderView {
    Vec3 position;
    Vec3 forward{0, 0, 1};
    std::uint32_t cullingMask = 0xffffffffu;
};

class RenderQueue {
  public:
    // Visible means: the object is active in the hierarchy, not a template, neither it nor any of
    // its ancestors is being destroyed, and the renderer is enabled; meshes need a material (one without is
    // reported once and skipped), sprites a sprite, texts some text. A mesh is transparent when its material
    // says so or its colour's alpha is below 1; sprites and texts are always blended.
    //
    // Opaque items keep the world's creation order (objects, then components in attach order).
    // Transparent items are ordered by sorting order, then from far to near, then creation order,
    // so the same scene always gives the same list.
    static RenderList Collect(const World& world, const RenderView& view = {});
    // The same into a list kept between frames, to spare the allocations.
    static void Collect(const World& world, const RenderView& view, RenderList& out);
};

}  // namespace engine
