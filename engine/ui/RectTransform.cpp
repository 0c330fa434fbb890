// Layout of UI elements in their parents' rectangles, carried out on their Transforms.
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIProperties.h"

namespace engine {

namespace {

// The rectangle an element's anchors refer to: its parent's, in the parent's own units.
struct Frame {
    Vec2 size;
    Vec2 pivot;
};

const Canvas* RootCanvasOn(const GameObject* object) {
    const Canvas* c = object->GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}

// A parent that is neither a canvas nor an element is a point: anchors there do not stretch and
// the anchored position is the plain local position.
Frame FrameOf(const GameObject* object) {
    if (const Canvas* c = RootCanvasOn(object)) return {c->Size(), {0.5f, 0.5f}};
    if (const RectTransform* r = object->GetComponent<RectTransform>()) return {r->Size(), r->Pivot()};
    return {};
}

bool Finite(Vec2 v, const char* what, const GameObject* object) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Error(std::string("RectTransform \"") + object->name + "\": " + what + " must be finite; ignored");
    return false;
}

}  // namespace

RectTransform::RectTransform() {
    UIProperties::EnsureRegistered();
}

bool RectTransform::DrivenByCanvas() const {
    return RootCanvasOn(gameObject()) != nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

Vec2 RectTransform::Size() const {
    if (const Canvas* c = RootCanvasOn(gameObject())) return c->Size();
    const Transform* parent = transform().Parent();
    return SizeIn(parent ? FrameOf(parent->gameObject()).size : Vec2{});
}

Vec2 RectTransform::SizeIn(Vec2 parentSize) const {
    return {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::LocalRect() const {
    Vec2 size = Size();
    // A root canvas is centred on its pivot whatever this component says.
    Vec2 pivot = DrivenByCanvas() ? Vec2{0.5f, 0.5f} : pivot_;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    const Transform* parent = transform().Parent();
    if (!parent) return {};
    Frame f = FrameOf(parent->gameObject());
    return ReferenceIn(f.size, f.pivot);
}

Vec2 RectTransform::ReferenceIn(Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
           anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {parentSize.x * (a.x - parentPivot.x), parentSize.y * (a.y - parentPivot.y)};
}

void RectTransform::LayOutSelf() const {
    if (const Canvas* c = RootCanvasOn(gameObject())) {
        c->PlaceOwnObject();
        return;
    }
    PlaceAt(AnchorReference());
}

Vec2 RectTransform::LayOutSelfIn(Vec2 parentSize, Vec2 parentPivot) const {
    PlaceAt(ReferenceIn(parentSize, parentPivot));
    return SizeIn(parentSize);
}

void RectTransform::PlaceAt(Vec2 reference) const {
    Transform& t = transform();
    Vec3 local = t.LocalPosition();
    // A Transform found somewhere this element did not put it was moved on purpose (a tween, a
    // hand sent to a screen point, a copy created at a position): that move becomes the layout.
    if (local.x != placedLocal_.x || local.y != placedLocal_.y)
        anchoredPosition_ = Vec2{local.x, local.y} - reference;
    Vec2 wanted = reference + anchoredPosition_;
    if (wanted.x != local.x || wanted.y != local.y) t.SetLocalPosition({wanted.x, wanted.y, local.z});
    placedLocal_ = wanted;
}

void RectTransform::UpdateLayout() const {
    // Parents first: an element's place depends on its parent's size and pivot only, but the
    // world position read afterwards depends on every Transform above it.
    std::vector<const GameObject*> chain;
    for (const Transform* t = &transform(); t; t = t->Parent()) chain.push_back(t->gameObject());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const RectTransform* r = (*it)->GetComponent<RectTransform>())
            r->LayOutSelf();
        else if (const Canvas* c = RootCanvasOn(*it))
            c->PlaceOwnObject();
    }
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}

void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (!Finite(min, "anchorMin", gameObject()) || !Finite(max, "anchorMax", gameObject())) return;
    // Any direct move is taken over first, so that only the anchors change, not the offset.
    UpdateLayout();
    anchorMin_ = min;
    anchorMax_ = max;
    LayOutSelf();
}

void RectTransform::SetPivot(Vec2 v) {
    if (!Finite(v, "pivot", gameObject())) return;
    UpdateLayout();
    pivot_ = v;
    LayOutSelf();
}

Vec2 RectTransform::AnchoredPosition() const {
    UpdateLayout();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (!Finite(v, "anchoredPosition", gameObject())) return;
    if (const Transform* parent = transform().Parent()) {
        if (const RectTransform* r = parent->gameObject()->GetComponent<RectTransform>())
            r->UpdateLayout();
        else if (const Canvas* c = RootCanvasOn(parent->gameObject()))
            c->PlaceOwnObject();
    }
    // The new value wins over any direct move of the Transform made before it.
    Vec3 local = transform().LocalPosition();
    placedLocal_ = {local.x, local.y};
    anchoredPosition_ = v;
    LayOutSelf();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (!Finite(v, "sizeDelta", gameObject())) return;
    sizeDelta_ = v;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) {
        Log::Error("RectTransform \"" + gameObject()->name + "\": a size must be finite; ignored");
        return;
    }
    const Transform* parent = transform().Parent();
    Vec2 parentSize = parent ? FrameOf(parent->gameObject()).size : Vec2{};
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

Rect RectTransform::WorldRect() const {
    UpdateLayout();
    return LaidOutWorldRect();
}

Rect RectTransform::LaidOutWorldRect() const {
    const Transform& t = transform();
    Vec3 p = t.Position();
    Vec3 s = t.LossyScale();
    Rect local = LocalRect();
    float x0 = p.x + local.x * s.x, x1 = p.x + local.XMax() * s.x;
    float y0 = p.y + local.y * s.y, y1 = p.y + local.YMax() * s.y;
    // A negative scale mirrors the element; its rectangle is still the same area.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return Rect::MinMax({x0, y0}, {x1, y1});
}

Rect RectTransform::ScreenRect() const {
    return WorldRect();
}

Vec2 RectTransform::ScreenPosition() const {
    UpdateLayout();
    Vec3 p = transform().Position();
    return {p.x, p.y};
}

}  // namespace engine
