// The placeholder's one log line.
#include "consent/DestroyIfChinaApp.h"

#include "engine/core/Log.h"

namespace crease {

void DestroyIfChinaApp::Awake() {
    engine::Log::Error(NotSetUpLog);
}

}  // namespace crease
