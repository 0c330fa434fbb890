// Keeps an object's world size whatever its parent's scale.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class LockGlobalSize : public engine::Behaviour<LockGlobalSize> {
  public:
    float size = 0.0f;
    engine::Ref<engine::GameObject> parent;

    void Awake() override;
    void Update() override;
};

}  // namespace crease
