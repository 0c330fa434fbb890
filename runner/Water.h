// A water volume: one splash for each object that falls in, however many of its colliders enter.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class Water : public engine::Behaviour<Water> {
  public:
    engine::Ref<engine::GameObject> splashPrefab;
    std::vector<engine::Ref<engine::GameObject>> gameObjectsAlreadySplashed;
    bool destroyOnTriggerExit = false;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace crease
