// What one frame draws, gathered from the engine's components: the cameras, the light, the meshes,
// sprites and texts of the world, and the UI on top. The OpenGL renderer draws only these lists, so
// it can be tested with hand-made frames, and only the collector knows the engine's components.
#pragma once

#include <string>
#include <vector>

#include "app/MeshLibrary.h"
#include "app/TextLayout.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Sprite.h"

namespace crease::app {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

// One camera's view, in the engine's left-handed conventions: `worldToCamera` looks along +z and
// `projection` is the engine's own (Mat4::Perspective / Orthographic), clip depth in [-1, 1].
struct CameraPass {
    Mat4 worldToCamera;
    Mat4 projection;
    Vec3 position;
    Color background = Color(0.19f, 0.3f, 0.47f, 1.0f);
    bool clearColor = true;
    bool clearDepth = true;
    // The part of the screen it draws into, in 0..1 of the drawable.
    float viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
    // Layers it sees, one bit per layer.
    unsigned cullingMask = ~0u;
};

struct DirectionalLight {
    Vec3 direction{-0.3213938f, -0.7660444f,
                   0.5566704f};  // the way the light travels: a sun turned (50, -30, 0)
    Color color{1.0f, 0.957f, 0.839f, 1.0f};
    // With the light from 50 degrees above, a face turned up shows nearly its own colour, faces
    // turned away keep half of it (the diffuse term wraps half-way round the terminator).
    float intensity = 0.6f;
    Color ambient{0.48f, 0.48f, 0.5f, 1.0f};
};

struct MeshDraw {
    MeshKind mesh = MeshKind::Box;
    Mat4 objectToWorld;
    Color color;
    std::string texture;  // asset path, empty for none
    Vec2 uvOffset{0, 0};
    Vec2 uvScale{1, 1};
    bool transparent = false;
    bool unlit = false;
    // The colour of a box's local -y face; alpha 0 for none (see engine::Material::backColor).
    Color backColor{0, 0, 0, 0};
    bool castShadow = false;
    int layer = 0;
    int sortingOrder = 0;
    int sequence = 0;  // ties among equal orders and depths keep this order
};

// A sprite: the unit quad (-0.5 .. 0.5 in x and y, facing -z) mapped into the world, so the
// sprite's size is part of the matrix.
struct SpriteDraw {
    Mat4 quadToWorld;
    std::string texture;  // asset path; empty for plain white
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    std::string shape;  // a built-in shape: "", "circle" or "rounded"
    Color color;
    bool flipX = false, flipY = false;
    int layer = 0;
    int sortingOrder = 0;
    int sequence = 0;  // ties among equal orders and depths keep this order
};

// A text lying in its object's x-y plane, read from -z (the way a camera looking along +z sees it).
struct WorldTextDraw {
    Mat4 objectToWorld;
    std::string text;
    // Local units from one line to the next; the em follows from the font's own line height.
    float lineHeight = 1.0f;
    Color color;
    // Which point of the text block sits at the object's origin.
    HAlign anchorH = HAlign::Center;
    VAlign anchorV = VAlign::Middle;
    HAlign alignment = HAlign::Center;  // of the lines among themselves
    float lineSpacing = 1.0f;
    bool bold = false;
    std::string font;  // asset path; empty for the default face
    int layer = 0;
    int sortingOrder = 0;
    int sequence = 0;
};

struct SceneList {
    std::vector<CameraPass> cameras;
    DirectionalLight light;
    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;
    std::vector<WorldTextDraw> texts;
};

// A UI element's rectangle on the screen, in drawable pixels with the origin at the bottom left:
// the point (u, v) of the rectangle, 0 <= u <= width and 0 <= v <= height, is at
// origin + axisX * u + axisY * v. Unrotated and unscaled, the axes are (1, 0) and (0, 1).
struct UiFrame {
    Vec2 origin;
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
    float width = 0, height = 0;

    static UiFrame Rect(float x, float y, float w, float h) { return {{x, y}, {1, 0}, {0, 1}, w, h}; }
    Vec2 At(float u, float v) const { return origin + axisX * u + axisY * v; }
};

enum class FillKind { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct UiImage {
    std::string texture;  // asset path; empty for plain white
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    std::string shape;  // a built-in shape: "", "circle" or "rounded"
    Color color;
    FillKind fill = FillKind::None;
    float fillAmount = 1.0f;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: 0 bottom-left, 1 top-left,
    // 2 top-right, 3 bottom-right. Radial180: 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Letterboxes the image to this width / height ratio when set (> 0).
    float preserveAspect = 0.0f;
};

struct UiText {
    std::string text;
    TextStyle style;
    Color color;
    bool bold = false;
    std::string font;  // asset path; empty for the default face
};

struct UiDraw {
    enum class Kind { Image, Text } kind = Kind::Image;
    UiFrame frame;
    UiImage image;
    UiText text;
};

// Back to front.
struct UiList {
    std::vector<UiDraw> items;
};

}  // namespace crease::app
