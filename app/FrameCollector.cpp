// The engine's world as the renderer's lists.
#include "app/FrameCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UISystem.h"

namespace crease::app {

namespace {

// Rebuilds the renderer's scene and UI lists from the world on each call, in three stages: cameras
// sorted by depth, then the render queue seen from the last of those cameras, then the UI draw
// list. Camera order therefore has to be settled before the queue is collected. Queue items are
// split by kind into separate lists and numbered as they come, which keeps their common order
// recoverable. The small helpers translate engine enumerations and rectangles into the renderer's
// own terms.
MeshKind ToMeshKind(engine::Mesh mesh) {
    switch (mesh) {
        case engine::Mesh::Box:
            return MeshKind::Box;
        case engine::Mesh::Quad:
            return MeshKind::Quad;
        case engine::Mesh::Plane:
            return MeshKind::Plane;
        case engine::Mesh::Sphere:
            return MeshKind::Sphere;
    }
    // Reached only by a value outside the enumerators, which is drawn as a box.
    return MeshKind::Box;
}

// Splits one of nine places into its column and its row with two independent switches, each
// default taking the remaining column or row. MiddleRight, for example, falls to the default in
// the first and matches Middle in the second, giving Right and Middle.
void Anchor(engine::TextMesh::Anchor anchor, HAlign& h, VAlign& v) {
    using A = engine::TextMesh::Anchor;
    switch (anchor) {
        case A::UpperLeft:
        case A::MiddleLeft:
        case A::LowerLeft:
            h = HAlign::Left;
            break;
        case A::UpperCenter:
        case A::MiddleCenter:
        case A::LowerCenter:
            h = HAlign::Center;
            break;
        default:
            h = HAlign::Right;
    }
    switch (anchor) {
        case A::UpperLeft:
        case A::UpperCenter:
        case A::UpperRight:
            v = VAlign::Top;
            break;
        case A::MiddleLeft:
        case A::MiddleCenter:
        case A::MiddleRight:
            v = VAlign::Middle;
            break;
        default:
            v = VAlign::Bottom;
    }
}

// Converts by number alone, so inserting or reordering a value in either enumeration breaks this
// without a compile error.
void Align(engine::TextAnchor anchor, HAlign& h, VAlign& v) {
    // The two anchor enumerations list the same nine places in the same order.
    Anchor(static_cast<engine::TextMesh::Anchor>(static_cast<int>(anchor)), h, v);
}

HAlign ToHAlign(engine::TextMesh::Alignment a) {
    switch (a) {
        case engine::TextMesh::Alignment::Left:
            return HAlign::Left;
        case engine::TextMesh::Alignment::Center:
            return HAlign::Center;
        case engine::TextMesh::Alignment::Right:
            return HAlign::Right;
    }
    return HAlign::Center;
}

// The item's rectangle, turned about its pivot, as an origin and two axes.
UiFrame FrameOf(const engine::Rect& r, engine::Vec2 pivot, float rotationDeg) {
    // Degrees to radians: the factor is pi / 180.
    float rad = rotationDeg * 0.017453292f;
    float c = std::cos(rad), s = std::sin(rad);
    // Rotates a point about the pivot: shift to the pivot, turn, shift back. With the pivot at (0,
    // 0) and 90 degrees, (1, 0) becomes (0, 1).
    auto turn = [&](Vec2 p) {
        Vec2 d = p - pivot;
        return Vec2{pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    };
    UiFrame f;
    f.origin = turn({r.x, r.y});
    // The axes are the unit directions turned by the same angle, so width and height stay
    // unscaled. At 90 degrees axisX is (0, 1) and axisY is (-1, 0).
    f.axisX = {c, s};
    f.axisY = {-s, c};
    f.width = r.width;
    f.height = r.height;
    return f;
}

}  // namespace

void FrameCollector::Collect(engine::World& world, SceneList& scene, UiList& ui) {
    scene.cameras.clear();
    scene.meshes.clear();
    scene.sprites.clear();
    scene.texts.clear();
    ui.items.clear();
    // Set back to the default first, or a frame without lights would keep the previous frame's
    // light.
    scene.light = DirectionalLight{};

    std::vector<engine::Camera*> cameras = engine::Camera::AllCameras();
    // Stable, so cameras of equal depth keep the order AllCameras gave them from frame to frame.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
    for (const engine::Camera* cam : cameras) {
        CameraPass pass;
        pass.worldToCamera = cam->WorldToCameraMatrix();
        pass.projection = cam->ProjectionMatrix();
        pass.position = cam->transform().Position();
        pass.background = cam->backgroundColor;
        pass.viewportX = cam->rect.x;
        pass.viewportY = cam->rect.y;
        pass.viewportWidth = cam->rect.width;
        pass.viewportHeight = cam->rect.height;
        scene.cameras.push_back(pass);
    }

    engine::RenderView view;
    // The view is taken from the camera of greatest depth, the last after the sort. With no
    // cameras it keeps its default values and the queue is still collected.
    if (!cameras.empty()) {
        view.position = cameras.back()->transform().Position();
        view.forward = cameras.back()->transform().Forward();
    }
    engine::RenderQueue::Collect(world, view, queue);
    // Only the first light is passed on; further ones have no place in the scene list.
    if (!queue.lights.empty()) {
        const engine::RenderLight& l = queue.lights.front();
        scene.light.direction = l.direction;
        scene.light.color = l.color;
        scene.light.intensity = l.intensity;
    }
    int sequence = 0;
    for (const engine::RenderItem& item : queue.items) {
        // Counted before the switch, so one numbering runs across meshes, sprites and texts: a
        // mesh, a sprite and a text in that order get 1, 2 and 3 in their three lists. A skipped
        // item uses up its number, leaving a harmless gap.
        ++sequence;
        switch (item.kind) {
            case engine::RenderKind::Mesh: {
                MeshDraw m;
                m.mesh = ToMeshKind(item.mesh);
                m.objectToWorld = item.model;
                m.color = item.color;
                // Without a material the draw keeps MeshDraw's own defaults for texture, UVs and
                // lighting.
                if (item.material) {
                    m.texture = item.material->mainTexture;
                    m.uvOffset = item.material->mainTextureOffset;
                    m.uvScale = item.material->mainTextureScale;
                    m.unlit = item.material->unlit;
                    m.backColor = item.material->backColor;
                }
                // An item that carries no renderer casts no shadow.
                m.castShadow = item.renderer && item.renderer->castShadows;
                m.transparent = item.transparent;
                m.layer = item.layer;
                m.sortingOrder = item.sortingOrder;
                m.sequence = sequence;
                scene.meshes.push_back(std::move(m));
                break;
            }
            case engine::RenderKind::Sprite: {
                // Leaves the switch, not the loop: the item is dropped and the next one follows.
                if (!item.sprite) break;
                SpriteDraw s;
                s.quadToWorld = item.model;
                s.texture = item.sprite->texture;
                s.uvMin = item.sprite->uvMin;
                s.uvMax = item.sprite->uvMax;
                s.shape = item.sprite->shape;
                s.color = item.color;
                s.flipX = item.flipX;
                s.flipY = item.flipY;
                s.layer = item.layer;
                s.sortingOrder = item.sortingOrder;
                s.sequence = sequence;
                scene.sprites.push_back(std::move(s));
                break;
            }
            case engine::RenderKind::Text: {
                if (!item.text) break;
                const engine::TextMesh& tm = *item.text;
                WorldTextDraw t;
                t.objectToWorld = item.model;
                t.text = tm.text;
                t.lineHeight = tm.LineHeight();
                t.color = item.color;
                Anchor(tm.anchor, t.anchorH, t.anchorV);
                t.alignment = ToHAlign(tm.alignment);
                t.lineSpacing = tm.lineSpacing;
                t.bold = tm.bold;
                t.font = tm.font;
                t.layer = item.layer;
                t.sortingOrder = item.sortingOrder;
                t.sequence = sequence;
                scene.texts.push_back(std::move(t));
                break;
            }
        }
    }

    // Items are appended in the order the UI system lists them, and nothing here sorts them again.
    for (const engine::UIDrawItem& item : engine::UISystem::CollectDrawList(world)) {
        UiDraw d;
        if (item.kind == engine::UIDrawItem::Kind::Image) {
            d.kind = UiDraw::Kind::Image;
            // Linear fills come already cut: the visible rectangle and its texture coordinates.
            d.frame = FrameOf(item.visibleRect, item.pivot, item.rotation);
            d.image.uvMin = item.uvMin;
            d.image.uvMax = item.uvMax;
            if (item.sprite) {
                d.image.texture = item.sprite->texture;
                d.image.shape = item.sprite->shape;
                // The height check avoids a division by zero; such a sprite keeps the default
                // preserveAspect. A 200 by 100 sprite gives 2.
                if (item.preserveAspect && item.sprite->pixelSize.y > 0)
                    d.image.preserveAspect = item.sprite->pixelSize.x / item.sprite->pixelSize.y;
            }
            d.image.color = item.color;
            if (item.radial) {
                d.image.fill = FillKind::Radial360;
                d.image.fillAmount = item.fillAmount;
                // An origin outside 0 to 3 becomes 0 rather than the nearest valid one, so 5 gives
                // 0, not 3.
                d.image.fillOrigin = item.fillOrigin >= 0 && item.fillOrigin <= 3 ? item.fillOrigin : 0;
                d.image.fillClockwise = item.fillClockwise;
            }
        } else {
            d.kind = UiDraw::Kind::Text;
            // Texts use the whole rectangle, where images use the visible part left by a fill.
            d.frame = FrameOf(item.rect, item.pivot, item.rotation);
            d.text.text = item.text;
            d.text.style.size = item.fontSize;
            Align(item.alignment, d.text.style.hAlign, d.text.style.vAlign);
            // Texts wrap inside their rectangle, as UI text fields do by default.
            d.text.style.wrap = true;
            d.text.color = item.color;
            d.text.bold = item.bold;
            d.text.font = item.font;
        }
        ui.items.push_back(std::move(d));
    }
}

}  // namespace crease::app
