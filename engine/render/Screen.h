// The screen the game renders to: its size in pixels and its density. The answers come from the
// application's platform (the SDL window on the desktop, HeadlessPlatform elsewhere), so there is
// one source of truth for cameras, input thresholds and the UI.
#pragma once

namespace engine {

class Screen {
  public:
    // Phones report their density; desktops and headless runs often cannot, and a phone-like
    // density keeps pixel thresholds (swipe distances) at their designed size.
    static constexpr float DefaultDpi = 160.0f;

    static int Width();
    static int Height();
    // Dots per inch; DefaultDpi when the platform does not know (reports 0 or nonsense).
    static float Dpi();

    // Sets the size where the platform is a headless one (the driver, tests). A desktop window
    // reports its own size, so there it refuses with a warning. Returns whether it took effect.
    static bool SetResolution(int width, int height, float dpi = DefaultDpi);
};

}  // namespace engine
