// A few device facts recorded once at start-up, before the game scene is loaded.
#pragma once

namespace crease {

class DeviceInfo {
  public:
    // Width / height of the main camera at start-up.
    static inline float AspectRatio = 0.0f;
    // Physical screen width in inches.
    static inline float DeviceWidth = 0.0f;

    static void Initialize();
    // Reachability of any kind (carrier data or local network), as the platform reports it.
    static bool ConnectedToInternet();
};

}  // namespace crease
