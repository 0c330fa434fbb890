// Hides HUD objects (the progress bar among them) for clean screen recordings: a scene that is to
// be recorded carries one, listing what to hide.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

class VideoManager : public engine::Behaviour<VideoManager> {
  public:
    std::vector<engine::Ref<engine::GameObject>> hideables;

    void Start() override;
};

}  // namespace crease
