// Moves an object under a tagged parent when it starts, and places it there.
#pragma once

#include <string>
#include "engine/core/Behaviour.h"

#include "engine/math/Vec3.h"

namespace crease {

class SetTransformOnStart : public engine::Behaviour<SetTransformOnStart> {
  public:
    std::string parentTag;
    bool local = true;
    bool changePosition = false;
    engine::Vec3 position;
    bool changeRotation = false;
    engine::Vec3 rotation;
    bool changeScale = false;
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};

    void Start() override;
};

}  // namespace crease
