// The platform of headless runs and tests: every answer is a setting, and every link the game
// opens is recorded instead of leaving the process.
#pragma once

#include <string>
#include <vector>

#include "engine/app/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
  public:
    static constexpr ScreenMetrics DefaultScreen{540, 960, 160.0f};

    bool OpenURL(const std::string& url) override;
    bool InternetReachable() const override { return internetReachable; }
    bool SupportsVibration() const override { return supportsVibration; }
    ScreenMetrics Screen() const override { return screen; }

    void SetInternetReachable(bool reachable) { internetReachable = reachable; }
    void SetSupportsVibration(bool supported) { supportsVibration = supported; }
    // Refuses (with a warning) sizes or densities that are not positive.
    void SetScreen(int width, int height, float dpi);

    // Every link handed over, oldest first.
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }
    void ClearOpenedUrls() { openedUrls.clear(); }

  private:
    bool internetReachable = true;
    bool supportsVibration = false;
    ScreenMetrics screen = DefaultScreen;
    std::vector<std::string> openedUrls;
};

}  // namespace engine
