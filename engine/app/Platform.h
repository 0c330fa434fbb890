// The seam between the engine's application services and whatever the game runs on: the desktop
// front end fills it with SDL, headless runs and tests use HeadlessPlatform.
#pragma once

#include <string>

namespace engine {

struct ScreenMetrics {
    int width = 0;   // pixels
    int height = 0;  // pixels
    float dpi = 0;   // dots per inch
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Hands an already checked link to the system (SDL_OpenURL on the desktop, never a shell).
    // Returns whether the system accepted it.
    virtual bool OpenURL(const std::string& url) = 0;
    // Whether the device believes it can reach the internet; no traffic is sent to find out.
    virtual bool InternetReachable() const = 0;
    virtual bool SupportsVibration() const = 0;
    virtual ScreenMetrics Screen() const = 0;
};

}  // namespace engine
