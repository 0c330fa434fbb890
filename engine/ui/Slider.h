// A slider: a value within a range, shown by a fill (and optionally a handle) and dragged by the
// player along its track.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Behaviour<Slider, Selectable> {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider();
    Slider(const Slider&) = default;

    // Stretched by its anchors from the start of the track to the value.
    Ref<RectTransform> fillRect;
    // Anchored at the value along the track.
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    // Raised with the new value whenever the value changes, by the player or by SetValue.
    EventHook<float> onValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    // Changing an end keeps the value inside the new range (which notifies if it moves it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);

    float Value() const { return value_; }
    // Held within the range (a range given backwards counts between its two ends) and rounded to
    // a whole number, halves to even, with `wholeNumbers`. A value that is not a number is refused
    // with a logged error.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a fraction 0..1 of the range from MinValue to MaxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    // Moves the fill and the handle to the value; runs on every change and when enabled.
    void UpdateVisuals() const;
    void OnEnable() override { UpdateVisuals(); }

  protected:
    void PointerDown(Vec2 screenPosition) override;
    void PointerDrag(Vec2 screenPosition) override;

  private:
    void Set(float v, bool notify);
    float Constrain(float v) const;
    // The screen rectangle the pointer moves the value along: the fill's (or else the handle's)
    // parent, else the slider itself.
    Rect TrackRect() const;
    void SetFromPointer(Vec2 screenPosition);
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    bool Vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace engine
