// The image's fill fraction, kept within 0..1.
#include "engine/ui/Image.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        // A fraction of a score that was never set comes out as 0/0; keep showing what was there.
        Log::Error("Image \"" + (gameObject() ? gameObject()->name : std::string()) +
                   "\": fill amount is not a number; ignored");
        return;
    }
    fillAmount_ = Mathf::Clamp01(amount);
}

}  // namespace engine
