// The slider's value rules, its fill and handle, and dragging along its track.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UIProperties.h"

namespace engine {

namespace {

// Returns true when the caller must give up. NaN compares unequal to everything, so it would slip
// past the "unchanged" tests below. Infinity is let through here. A slider without an object is
// reported with an empty name.
bool RefuseNaN(float v, const char* what, const GameObject* object) {
    if (!std::isnan(v)) return false;
    Log::Error(std::string("Slider \"") + (object ? object->name : std::string()) + "\": " + what +
               " is not a number; ignored");
    return true;
}

}  // namespace

Slider::Slider() {
    UIProperties::EnsureRegistered();
}

// Takes the limits in either order, so a slider whose minimum is the larger one still clamps
// between them. Rounding sends halves to the even number: 2.5 becomes 2.
float Slider::Constrain(float v) const {
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? Mathf::RoundToEven(v) : v;
}

void Slider::Set(float v, bool notify) {
    if (RefuseNaN(v, "the value", gameObject())) return;
    float constrained = Constrain(v);
    // Compared after constraining: with whole numbers, dragging from 3 to 3.2 gives 3 again and
    // listeners hear nothing.
    if (constrained == value_) return;
    value_ = constrained;
    UpdateVisuals();
    // Comes last, so a listener that reads the slider finds the new value and the visuals already
    // moved.
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    if (RefuseNaN(v, "minValue", gameObject()) || v == minValue_) return;
    minValue_ = v;
    // Brings the value into the new range and notifies if that changes it: 5 becomes 8 when the
    // minimum rises to 8.
    Set(value_, true);
    // Needed even when the value stays: 5 in 0..10 is at 0.5, but in -10..10 at 0.75, and Set()
    // returns early then.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (RefuseNaN(v, "maxValue", gameObject()) || v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
    if (RefuseNaN(t, "the normalized value", gameObject())) return;
    SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() const {
    float t = NormalizedValue();
    int axis = Vertical() ? 1 : 0;
    auto component = [](Vec2& v, int index) -> float& { return index == 0 ? v.x : v.y; };
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        if (Reversed())
            component(min, axis) = 1.0f - t;
        else
            component(max, axis) = t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        // Both anchors meet on the sliding axis, so the handle keeps its size there, while it
        // stretches across the other axis.
        component(min, axis) = component(max, axis) = Reversed() ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

// Measures the parent of the fill or handle, because the parts themselves move with the value.
Rect Slider::TrackRect() const {
    for (const Ref<RectTransform>* part : {&fillRect, &handleRect}) {
        const RectTransform* r = part->Get();
        if (!r || !r->transform().Parent()) continue;
        if (auto* track = r->transform().Parent()->gameObject()->GetComponent<RectTransform>())
            return track->ScreenRect();
    }
    if (auto* own = gameObject()->GetComponent<RectTransform>()) return own->ScreenRect();
    return {};
}

void Slider::SetFromPointer(Vec2 screenPosition) {
    Rect track = TrackRect();
    float length = Vertical() ? track.height : track.width;
    // Avoids dividing by zero on a track without length; the value stays as it is.
    if (length <= 0.0f) return;
    float t = Vertical() ? (screenPosition.y - track.y) / length : (screenPosition.x - track.x) / length;
    t = Mathf::Clamp01(t);
    // On a track from 100 to 300, a pointer at 250 gives 0.75, or 0.25 when reversed.
    SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::PointerDown(Vec2 screenPosition) {
    SetFromPointer(screenPosition);
}

void Slider::PointerDrag(Vec2 screenPosition) {
    // Checked on every move because the slider may be switched off while the press is still held.
    if (IsInteractable()) SetFromPointer(screenPosition);
}

}  // namespace engine
