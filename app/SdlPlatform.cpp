// The desktop platform.
#include "app/SdlPlatform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <utility>

#include "app/Window.h"

namespace crease::app {

// Answers the engine's questions about links, network and screen from SDL, the system and the
// window. Reachability comes from navigator.onLine in a browser build and from the list of network
// interfaces elsewhere.
SdlPlatform::SdlPlatform(const Window& w, std::function<bool()> vibrate)
    : window(w), canVibrate(std::move(vibrate)) {}

bool SdlPlatform::OpenURL(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

#ifdef __EMSCRIPTEN__
// The browser knows whether it is online; the page has no network interfaces to look at.
bool SdlPlatform::InternetReachable() const {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
#else
bool SdlPlatform::InternetReachable() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An interface may be listed without an address, so the pointer is checked before its
        // family is read below.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        bool running = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        int family = a->ifa_addr->sa_family;
        up = running && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
}
#endif

engine::ScreenMetrics SdlPlatform::Screen() const {
    int w = window.DrawableWidth(), h = window.DrawableHeight();
    // Only a size with both sides above zero replaces the remembered one, so callers never get an
    // empty screen.
    if (w > 0 && h > 0) last = {w, h, window.Dpi()};
    return last;
}

}  // namespace crease::app
