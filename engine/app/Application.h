// Application services the game asks of the device: its own name and version, opening outside
// links, reachability, pause and resume, vibration support, the screen, and the analytics tracking
// limit. Everything device-specific goes through a Platform; the class itself only checks and
// relays, and belongs to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/Platform.h"

namespace engine {

class Application {
  public:
    using PauseListener = std::function<void(bool paused)>;

    // Without a platform, a HeadlessPlatform with its defaults.
    explicit Application(std::unique_ptr<Platform> platform = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The process-wide instance; a headless one is made on first use.
    static Application& Current();
    // Installs `application` (null installs a fresh headless one).
    static void SetCurrent(std::unique_ptr<Application> application);
    // Back to a fresh headless instance, for tests.
    static void ResetCurrent() { SetCurrent(nullptr); }

    const std::string& ProductName() const { return productName; }
    const std::string& Version() const { return version; }

    // Opens http and https links and links of the allowed app schemes. Anything else is refused with
    // a warning and never reaches the platform. Returns whether the platform took the link.
    bool OpenURL(const std::string& url);
    // The app-link schemes (such as "fb", "instagram", "market", "itms-apps") that OpenURL lets
    // through besides http and https; names are compared without regard to case. Names that are not
    // scheme names, and schemes that run or read local things ("file", "javascript", ...), are
    // refused with a warning.
    void SetAllowedAppSchemes(const std::vector<std::string>& schemes);
    const std::vector<std::string>& AllowedAppSchemes() const { return allowedAppSchemes; }
    // Whether OpenURL would let `url` through; `problem` says why not.
    bool CanOpenURL(std::string_view url, std::string* problem = nullptr) const;

    bool InternetReachable() const { return platform->InternetReachable(); }
    bool SupportsVibration() const { return platform->SupportsVibration(); }
    int ScreenWidth() const { return platform->Screen().width; }
    int ScreenHeight() const { return platform->Screen().height; }
    float ScreenDpi() const { return platform->Screen().dpi; }

    // Pause and resume. The platform calls NotifyPause on every change it sees; listeners run in the
    // order they were added, over a snapshot, so a listener may add or remove listeners.
    int AddPauseListener(PauseListener listener);
    void RemovePauseListener(int id);
    void NotifyPause(bool paused);
    bool Paused() const { return paused; }

    // The engine's analytics setting: when set, analytics must not track the user. Set until the
    // player's consent says otherwise.
    bool LimitUserTracking() const { return limitUserTracking; }
    void SetLimitUserTracking(bool limit) { limitUserTracking = limit; }

    // Offline, no web request of the game's leaves the machine: what would ask a server takes the
    // answer of a device without a network. On by default, so that tests, tools and headless runs
    // never reach a real host; the desktop front end turns it off for play in a window.
    bool Offline() const { return offline; }
    void SetOffline(bool on) { offline = on; }

    Platform& GetPlatform() { return *platform; }

  private:
    std::unique_ptr<Platform> platform;
    std::string productName;
    std::string version;
    std::vector<std::string> allowedAppSchemes;
    std::vector<std::pair<int, PauseListener>> pauseListeners;
    int nextListenerId = 1;
    bool paused = false;
    bool limitUserTracking = true;
    bool offline = true;
};

}  // namespace engine
