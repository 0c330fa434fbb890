// The player's ground test.
#include "runner/Player.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"

namespace crease {

bool Player::CanJump() const {
    // Lifted 0.1 so that a position level with the ground, or slightly sunk into it, still has the
    // surface below the ray's start.
    const engine::Vec3 from = gameObject()->transform.Position() + engine::Vec3{0.0f, 0.1f, 0.0f};
    engine::RaycastHitInfo hit;
    // Less the 0.1 lift, ground must be under 0.1 below the position: 0.05 below gives distance
    // 0.15 and passes.
    return engine::Physics::Raycast({from, {0.0f, -1.0f, 0.0f}}, hit, 0.2f,
                                    engine::Layers::Mask({"Ground"})) &&
           hit.distance < 0.2f;
}

}  // namespace crease
