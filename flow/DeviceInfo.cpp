// Device facts.
#include "flow/DeviceInfo.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace crease {

void DeviceInfo::Initialize() {
    if (engine::Camera* camera = engine::Camera::Main())
        AspectRatio = camera->Aspect();
    else
        engine::Log::Warning("DeviceInfo: no main camera in the start-up scene; aspect ratio left at 0");
    const engine::Application& app = engine::Application::Current();
    // A platform that reports no density gives no physical width rather than a division by zero.
    const float dpi = app.ScreenDpi();
    DeviceWidth = dpi > 0.0f ? static_cast<float>(app.ScreenWidth()) / dpi : 0.0f;
}

bool DeviceInfo::ConnectedToInternet() {
    return engine::Application::Current().InternetReachable();
}

}  // namespace crease
