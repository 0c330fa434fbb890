// Landscape placement of an element.
#include "ui/LandscapeAnchors.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace crease {

// Checks the screen's shape in Awake and on each Update, and rewrites the rectangle only when the
// answer changes. The authored layout is recorded before the first rewrite, as it could not be
// restored otherwise.
void LandscapeAnchors::Awake() {
    Apply();
}

void LandscapeAnchors::Update() {
    Apply();
}

bool LandscapeAnchors::IsLandscape(float width, float height) const {
    // With the default 1.4, a screen 1000 tall needs a width of about 1400.
    return height > 0.0f && width >= minAspect * height;
}

void LandscapeAnchors::Apply() {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    if (!recorded_) {
        // What was authored is the portrait layout.
        recorded_ = true;
        // Only the minimum anchor is kept, and it is later set as both corners.
        portraitAnchor_ = rect->AnchorMin();
        portraitPosition_ = rect->AnchoredPosition();
        portraitSize_ = rect->SizeDelta();
    }
    const bool landscape = IsLandscape(static_cast<float>(engine::Screen::Width()),
                                       static_cast<float>(engine::Screen::Height()));
    // The flag starts false, so a portrait start leaves the authored rectangle untouched.
    if (landscape == landscapeShown_) return;
    landscapeShown_ = landscape;
    const engine::Vec2 anchor = landscape ? landscapeAnchor : portraitAnchor_;
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(landscape ? landscapePosition : portraitPosition_);
    const bool resized = landscapeSize.x > 0.0f && landscapeSize.y > 0.0f;
    if (resized) rect->SetSizeDelta(landscape ? landscapeSize : portraitSize_);
}

}  // namespace crease
