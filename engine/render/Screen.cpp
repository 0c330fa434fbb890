// The screen facade over the application's platform.
#include "engine/render/Screen.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"

namespace engine {

// The platform is asked again on each call and nothing is cached, so a resize or a replaced
// application shows at once.
int Screen::Width() {
    return Application::Current().ScreenWidth();
}

int Screen::Height() {
    return Application::Current().ScreenHeight();
}

float Screen::Dpi() {
    float dpi = Application::Current().ScreenDpi();
    // The finite test is there for infinity, which would pass the comparison with zero.
    return std::isfinite(dpi) && dpi > 0.0f ? dpi : DefaultDpi;
}

bool Screen::SetResolution(int width, int height, float dpi) {
    auto* headless = dynamic_cast<HeadlessPlatform*>(&Application::Current().GetPlatform());
    if (headless == nullptr) {
        Log::Warning("Screen.SetResolution ignored: this device reports its own screen size");
        return false;
    }
    headless->SetScreen(width, height, dpi);  // refuses non-positive values with a warning
    // Reading the values back turns a refusal into a false result: a width of 0 is not taken over,
    // so the comparison fails.
    ScreenMetrics now = headless->Screen();
    return now.width == width && now.height == height && now.dpi == dpi;
}

}  // namespace engine
