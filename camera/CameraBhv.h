// Keeps an object looking at a target, with world up as up.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace crease {

class CameraBhv : public engine::Behaviour<CameraBhv> {
  public:
    engine::Ref<engine::GameObject> target;  // its transform is followed

    void Update() override;
};

}  // namespace crease
