// A screen-space overlay canvas: the root of a tree of UI elements, drawn over the 3D scene. It
// owns the rule that turns screen pixels into canvas units (the reference-resolution scaling that
// keeps layouts the same on every phone) and places its own object so that the world positions of
// the elements under it are screen pixels.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec2.h"

namespace engine {

class Canvas : public Behaviour<Canvas> {
  public:
    static constexpr unsigned ComponentKinds = KindCanvas;
    using KindOwner = Canvas;
    // Laid out before anything that reads UI positions when it is created.
    static constexpr int ExecutionOrder = -1000;

    enum class ScaleMode {
        ConstantPixelSize,    // one canvas unit is `scaleFactor` pixels whatever the screen
        ScaleWithScreenSize,  // the reference resolution is stretched to the screen
    };

    // How ScaleWithScreenSize fits the reference resolution to a screen of other proportions.
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // a blend of the width and the height ratios by `matchWidthOrHeight`
        Expand,  // the smaller ratio: the whole reference layout stays on the screen, with room to spare
        Shrink,  // the larger ratio: the reference layout fills the screen, and may spill over it
    };

    // Canvases with a higher order draw on top of (and receive the pointer before) lower ones;
    // equal orders keep the order the canvases were created in. Only root canvases sort: a canvas
    // nested in another is drawn in its parent's hierarchy order.
    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // With MatchWidthOrHeight: 0 matches the width, 1 the height, between them a logarithmic blend
    // of both. Values outside 0..1 are taken as the nearest end.
    float matchWidthOrHeight = 0.0f;
    // Pixels per canvas unit in ConstantPixelSize mode.
    float scaleFactor = 1.0f;

    // Pixels per canvas unit on the current screen.
    float ScaleFactor() const;
    // The same for a given screen size in pixels; bad settings or sizes log an error once per
    // canvas and give 1.
    float ScaleFactorFor(Vec2 screenPixels) const;
    // The canvas's own rectangle in canvas units: the whole screen divided by the scale factor.
    Vec2 Size() const;
    // The current screen size in pixels; the UI's single read of the screen.
    static Vec2 ScreenSize();

    // True when no ancestor carries a canvas. Only root canvases place their object and sort.
    bool IsRootCanvas() const;
    // Active in the hierarchy, enabled, and every canvas above it enabled too.
    bool IsVisible() const;
    // A root canvas puts its object at the screen centre, scaled by the scale factor and unrotated,
    // so that one canvas unit under it is ScaleFactor() pixels of world space.
    void PlaceOwnObject() const;

    void Awake() override { PlaceOwnObject(); }
    void OnEnable() override { PlaceOwnObject(); }

  private:
    mutable bool reportedBadSettings_ = false;
};

}  // namespace engine
