// The desktop's answers to the engine's platform questions: links go to the system's browser through
// SDL_OpenURL (which starts the opener directly, never through a shell), the screen is the window's
// drawable in pixels with the display's density, and vibration is there when a gamepad can rumble.
#pragma once

#include <functional>
#include <string>

#include "engine/app/Platform.h"

namespace crease::app {

class Window;

class SdlPlatform : public engine::Platform {
  public:
    // `canVibrate` is asked each time (a gamepad may come and go); the window must outlive this.
    SdlPlatform(const Window& window, std::function<bool()> canVibrate);

    bool OpenURL(const std::string& url) override;
    // A network interface other than loopback is up; no traffic is sent to find out.
    bool InternetReachable() const override;
    bool SupportsVibration() const override { return canVibrate && canVibrate(); }
    // The drawable's size; while the window is minimised (and reports nothing), the last real size.
    engine::ScreenMetrics Screen() const override;

  private:
    const Window& window;
    std::function<bool()> canVibrate;
    mutable engine::ScreenMetrics last{540, 960, 160.0f};
};

}  // namespace crease::app
