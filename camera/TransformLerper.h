// Glides an object towards one of a list of named poses, a fixed fraction of the remaining way each
// physics step (so it never quite arrives, and never overshoots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace crease {

class TransformLerper : public engine::Behaviour<TransformLerper> {
  public:
    struct Target {
        std::string name = "Target Name";
        engine::Vec3 position;       // world
        engine::Vec3 eulerRotation;  // degrees
        engine::Quat rotation;       // from eulerRotation when the lerper starts
        float positionLerpSpeed = 1.0f;
        float rotationLerpSpeed = 1.0f;
    };

    TransformLerper() = default;
    // A copy approaches its own copy of the current target.
    TransformLerper(const TransformLerper& o);

    engine::Quat currentRotationQuaternion;
    std::vector<Target> targets;
    // The target being approached, one of `targets`; none until LerpToTarget.
    Target* currentTarget = nullptr;

    void Start() override;
    void FixedUpdate() override;

    // Starts approaching `target` (one of `targets`); the offset is added to that target's position
    // in the record itself, so repeated calls with an offset accumulate.
    void LerpToTarget(Target& target, const engine::Vec3& offset);
    // The first target of that exact name; 0, with an error, when none has it.
    std::int32_t FindTargetIndex(const std::string& name) const;
};

}  // namespace crease
