// The level-complete confetti: coloured paper squares thrown out from the burst's centre, drifting
// down the screen and turning as they go, in game time. The pieces are the children that draw a
// mesh; other children (the "Level complete" banner) stay where they were put. The burst removes
// itself, and them, when it is over.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace crease {

class ConfettiBurst : public engine::Behaviour<ConfettiBurst> {
  public:
    float lifetime = 2.5f;
    float speed = 9.0f;
    // Pull towards the bottom of the screen (world -z under the top-down camera), units per s².
    float gravity = 14.0f;

    void Start() override;
    void Update() override;

  private:
    struct Piece {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 velocity;
        float spin = 0.0f;
    };
    std::vector<Piece> pieces;
};

}  // namespace crease
