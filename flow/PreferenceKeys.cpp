// The version key comes from the application services, which know the build's version text.
#include "flow/PreferenceKeys.h"

#include "engine/app/Application.h"

namespace crease::PreferenceKeys {

std::string VersionKey() {
    return engine::Application::Current().Version();
}

}  // namespace crease::PreferenceKeys
