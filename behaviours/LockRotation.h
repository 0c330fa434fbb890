// Holds an object at the world rotation it was created with.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"

namespace crease {

class LockRotation : public engine::Behaviour<LockRotation> {
  public:
    engine::Quat rot = engine::Quat::Identity();

    void Awake() override { rot = gameObject()->transform.Rotation(); }
    void Update() override { gameObject()->transform.SetRotation(rot); }
};

}  // namespace crease
