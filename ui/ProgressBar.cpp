// The slider wrapper.
#include "ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace crease {

void ProgressBar::SetValue(float value) {
    // A value that is not a number has no place on a bar; the old one stays.
    if (std::isnan(value)) return;
    _value = std::clamp(value, 0.0f, 1.0f);
    if (engine::Slider* s = slider.Get()) s->SetValue(value);
}

}  // namespace crease
