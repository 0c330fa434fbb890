// Coin pickup.
#include "upgrades/Coin.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "flow/ScoreManager.h"
#include "services/VibrationManager.h"
#include "services/VibrationType.h"

namespace crease {

// Spins the coin's part by rotateSpeed each physics step until an object tagged Player touches it.
// Collect then sets the collected flag, which stops later triggers from paying again, adds the
// value to the balance and starts Collection, which changes the spin speed, plays the effects and
// destroys the object.
void Coin::FixedUpdate() {
    if (engine::GameObject* o = coinTransform.Get())
        o->transform.SetLocalRotation(
            o->transform.LocalRotation() *
            engine::Quat::AngleAxis(rotateSpeed * engine::Time::FixedDeltaTime(), {0, 1, 0}));
}

void Coin::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other && other->gameObject()->tag == "Player" && !collected) Collect();
}

void Coin::Collect() {
    collected = true;
    // Summed in 64 bits and capped, so a balance near 2147483647 stops there instead of
    // overflowing.
    const long long total = static_cast<long long>(ScoreManager::Coins()) + coinValue;
    ScoreManager::SetCoins(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
    StartRoutine(Collection());
}

engine::Routine Coin::Collection() {
    if (engine::GameObject* s = sparkle.Get()) {
        s->SetActive(true);
        // Unparented so that destroying the coin does not take the sparkle with it.
        s->transform.SetParent(nullptr, true);
    }
    VibrationManager::Vibrate(VibrationType::MediumImpact, false);
    rotateSpeed = collectRotateSpeed;
    for (const auto& tween : collectAnimations)
        if (engine::TweenComponent* t = tween.Get()) t->Play();
    co_await engine::Wait::Seconds(0.5f);
    world().Destroy(gameObject());
}

}  // namespace crease
