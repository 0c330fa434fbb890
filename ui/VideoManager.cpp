// Recording without HUD.
#include "ui/VideoManager.h"

#include "ui/ProgressManager.h"

namespace crease {

// Adds the progress bar, if one exists, to hideables, then deactivates each object still
// referenced there.
void VideoManager::Start() {
    if (ProgressManager* bar = ProgressManager::Instance.Get()) hideables.emplace_back(bar->gameObject());
    for (const auto& object : hideables)
        if (engine::GameObject* o = object.Get()) o->SetActive(false);
}

}  // namespace crease
