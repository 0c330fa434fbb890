// The layout of one UI element: where it sits in its parent's rectangle (anchors, pivot, anchored
// position, size delta), and the rectangle that results on the screen.
//
// The element's Transform carries the result, as on any other object: its local position is the
// pivot relative to the parent's pivot in the parent's units, so that under a root canvas (which
// places itself at the screen centre, scaled to pixels) the world position of an element is its
// pivot in screen pixels, and the object's local scale shrinks or grows it about its pivot (the
// "Show" and "Hide" animations of the menus rely on that). Layout values are the source of truth:
// the Transform follows them whenever the UI is laid out. Code that moves the Transform itself (a
// position tween, a pointing hand set to a screen point) is noticed at the next layout and its
// move is taken over into the anchored position. Rotation is carried by the Transform for drawing
// only; rectangles are axis-aligned.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Behaviour<RectTransform> {
  public:
    static constexpr unsigned ComponentKinds = KindRectTransform;
    using KindOwner = RectTransform;
    // Laid out before anything that reads UI positions when it is created.
    static constexpr int ExecutionOrder = -1000;

    enum class Axis { Horizontal, Vertical };

    RectTransform();
    RectTransform(const RectTransform&) = default;

    // Anchors are fractions (normally 0..1) of the parent's rectangle. When min and max coincide
    // the element keeps its size as the parent changes; when they differ the element stretches.
    Vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v);
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    // The point the element is placed and scaled by, as a fraction of its own rectangle.
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 v);
    // The pivot relative to the anchors' reference point, in the parent's units. Reading takes
    // over any move made to the Transform directly.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    // The size beyond the anchors' span: the size itself when the anchors coincide.
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v);
    // Sets the size along one axis whatever the anchors, by adjusting the size delta.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The element's size in its own units (before any scale).
    Vec2 Size() const;
    // The element's rectangle in its own units, relative to its pivot (Unity's `rect`).
    Rect LocalRect() const;
    // The rectangle in world space, scales of the element and its ancestors applied, rotations
    // ignored. Under a screen-space canvas world space is screen pixels, origin bottom left, so
    // this equals ScreenRect().
    Rect WorldRect() const;
    // The rectangle on the screen in pixels, origin bottom left: what is drawn and hit-tested.
    Rect ScreenRect() const;
    // The pivot in screen pixels.
    Vec2 ScreenPosition() const;

    // The root canvas the element belongs to, or none when it is not under a canvas.
    Canvas* RootCanvas() const;

    // Brings the Transform of this element (and first of every UI ancestor) up to date with the
    // layout. The UI system does this for every element once per frame.
    void UpdateLayout() const;

    // For the UI system's walk over whole trees, parents first: lays out this element only,
    // assuming its parent is up to date; and WorldRect() of an element that is laid out.
    void LayOutSelf() const;
    // The same when the parent's rectangle is known (its size and pivot, in its own units; a size
    // and pivot of zero for a parent that is neither a canvas nor an element): nothing above is
    // read again, so a walk down a whole tree costs one step an element. Returns this element's
    // size, the rectangle its children are laid out in. Not for a root canvas's own element.
    Vec2 LayOutSelfIn(Vec2 parentSize, Vec2 parentPivot) const;
    Rect LaidOutWorldRect() const;

    void Awake() override { UpdateLayout(); }

  private:
    // The anchors' reference point relative to the parent's pivot, in the parent's units.
    Vec2 AnchorReference() const;
    bool DrivenByCanvas() const;
    // AnchorReference and Size in a parent rectangle of that size and pivot.
    Vec2 ReferenceIn(Vec2 parentSize, Vec2 parentPivot) const;
    Vec2 SizeIn(Vec2 parentSize) const;
    // Puts the Transform where the anchors' reference point and the anchored position say.
    void PlaceAt(Vec2 reference) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    mutable Vec2 anchoredPosition_{0.0f, 0.0f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    // The local position this element last gave its Transform; anything else found there was put
    // by someone else and is taken over.
    mutable Vec2 placedLocal_{0.0f, 0.0f};
};

}  // namespace engine
