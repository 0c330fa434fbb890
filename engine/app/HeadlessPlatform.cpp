// Headless platform: settings in place of a device, a list in place of a browser.
#include "engine/app/HeadlessPlatform.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

bool HeadlessPlatform::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    return true;
}

void HeadlessPlatform::SetScreen(int width, int height, float dpi) {
    if (width <= 0 || height <= 0 || !std::isfinite(dpi) || dpi <= 0) {
        Log::Warning("Ignored screen of " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                     std::to_string(dpi) + " dpi: sizes and density must be positive");
        return;
    }
    screen = {width, height, dpi};
}

}  // namespace engine
