// Confetti.
#include "ui/ConfettiBurst.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"

namespace crease {

void ConfettiBurst::Start() {
    const auto& children = transform().Children();
    pieces.resize(children.size());
    for (Piece& p : pieces) {
        const float angle = engine::Random::Range(0.0f, 6.2831853f);
        const float v = speed * engine::Random::Range(0.4f, 1.0f);
        p.velocity = {std::cos(angle) * v, 0.0f, std::sin(angle) * v + speed * 0.5f};
        p.spin = engine::Random::Range(-540.0f, 540.0f);
    }
    world().Destroy(gameObject(), lifetime);
}

void ConfettiBurst::Update() {
    const float dt = engine::Time::DeltaTime();
    const auto& children = transform().Children();
    for (std::size_t i = 0; i < children.size() && i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        p.velocity.z -= gravity * dt;
        p.velocity.x *= 1.0f - std::fmin(1.0f, 1.5f * dt);
        engine::Transform* t = children[i];
        t->SetLocalPosition(t->LocalPosition() + p.velocity * dt);
        t->SetLocalRotation(engine::Quat::Euler({0.0f, p.spin * dt, 0.0f}) * t->LocalRotation());
    }
}

}  // namespace crease
