// Confetti.
#include "ui/ConfettiBurst.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/MeshRenderer.h"

namespace crease {

void ConfettiBurst::Start() {
    pieces.clear();
    for (engine::Transform* child : transform().Children()) {
        if (!child->gameObject()->GetComponent<engine::MeshRenderer>()) continue;
        Piece p;
        p.object = child->gameObject();
        const float angle = engine::Random::Range(0.0f, 6.2831853f);
        const float v = speed * engine::Random::Range(0.4f, 1.0f);
        // The added half speed lifts the whole burst up the screen: at speed 9, z starts between
        // -4.5 and 13.5.
        p.velocity = {std::cos(angle) * v, 0.0f, std::sin(angle) * v + speed * 0.5f};
        p.spin = engine::Random::Range(-540.0f, 540.0f);
        pieces.push_back(p);
    }
    world().Destroy(gameObject(), lifetime);
}

void ConfettiBurst::Update() {
    const float dt = engine::Time::DeltaTime();
    for (Piece& p : pieces) {
        engine::GameObject* object = p.object.Get();
        if (!object) continue;
        p.velocity.z -= gravity * dt;
        // Drag slows the sideways drift only. The cap at 1 keeps a long frame from reversing it:
        // with dt at 1 s the factor is 0, not -0.5.
        p.velocity.x *= 1.0f - std::fmin(1.0f, 1.5f * dt);
        engine::Transform& t = object->transform;
        t.SetLocalPosition(t.LocalPosition() + p.velocity * dt);
        // Multiplied on the left, the turn is about the parent's y axis, not the piece's own
        // tilted one.
        t.SetLocalRotation(engine::Quat::Euler({0.0f, p.spin * dt, 0.0f}) * t.LocalRotation());
    }
}

}  // namespace crease
