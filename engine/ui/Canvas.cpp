// Canvas scaling and the placement of a root canvas's object.
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

Vec2 Canvas::ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(ScreenSize());
}

float Canvas::ScaleFactorFor(Vec2 screenPixels) const {
    // Layout runs every frame; one line per canvas is enough to find the mistake.
    auto refuse = [this](const std::string& why) {
        if (!reportedBadSettings_) {
            reportedBadSettings_ = true;
            std::string who = gameObject() ? "Canvas \"" + gameObject()->name + "\"" : std::string("Canvas");
            Log::Error(who + ": " + why + "; using a scale factor of 1");
        }
        return 1.0f;
    };
    if (!PositiveFinite(screenPixels.x) || !PositiveFinite(screenPixels.y))
        return refuse("the screen size is not positive");
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        if (!PositiveFinite(scaleFactor)) return refuse("scaleFactor must be a positive number");
        return scaleFactor;
    }
    if (!PositiveFinite(referenceResolution.x) || !PositiveFinite(referenceResolution.y))
        return refuse("the reference resolution must be positive");
    const float widthRatio = screenPixels.x / referenceResolution.x;
    const float heightRatio = screenPixels.y / referenceResolution.y;
    // On a screen far wider or taller than the reference, matching one side alone would push the
    // other side's elements off the screen or over the middle; these two keep one side exact and
    // the other with room to spare (Expand) or cut (Shrink).
    if (screenMatchMode == ScreenMatchMode::Expand) return std::fmin(widthRatio, heightRatio);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::fmax(widthRatio, heightRatio);
    if (std::isnan(matchWidthOrHeight)) return refuse("matchWidthOrHeight is not a number");
    // Blending the logarithms keeps a screen twice as wide and half as tall at the same scale
    // with a match of 0.5, where a linear blend would grow it.
    float match = Mathf::Clamp01(matchWidthOrHeight);
    float logWidth = std::log2(widthRatio);
    float logHeight = std::log2(heightRatio);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
    Vec2 screen = ScreenSize();
    return screen / ScaleFactorFor(screen);
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::IsVisible() const {
    if (!enabled() || !gameObject()->ActiveInHierarchy()) return false;
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

void Canvas::PlaceOwnObject() const {
    if (!gameObject() || !IsRootCanvas()) return;
    Vec2 screen = ScreenSize();
    float scale = ScaleFactorFor(screen);
    Transform& t = transform();
    // Writes only what changed: every write marks the transforms as moved for the systems that
    // mirror them.
    Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    if (t.Position() != centre) t.SetPosition(centre);
    if (t.Rotation() != Quat::Identity()) t.SetRotation(Quat::Identity());
    Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vec3{1, 1, 1};
    auto divide = [scale](float p) { return p != 0.0f ? scale / p : scale; };
    Vec3 local{divide(parentScale.x), divide(parentScale.y), divide(parentScale.z)};
    if (t.LocalScale() != local) t.SetLocalScale(local);
}

}  // namespace engine
