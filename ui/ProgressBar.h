// A slider wrapper for small bars (the upgrade buttons'): a value held within 0..1.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

namespace crease {

class ProgressBar : public engine::Behaviour<ProgressBar> {
  public:
    float _value = 0.0f;
    engine::Ref<engine::Slider> slider;

    float Value() const { return _value; }
    // Keeps the value within 0..1 and hands the written value to the slider, which holds it within
    // its own range.
    void SetValue(float value);
};

}  // namespace crease
