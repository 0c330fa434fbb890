// The runner round's wiring.
#include "runner/RunnerRound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "flow/GameController.h"
#include "flow/ScoreManager.h"
#include "upgrades/Coin.h"
#include "upgrades/UpgradeManager.h"

namespace crease {

// Runs a round from the start event to the player's fall. Awake publishes the shared instance and
// subscribes BeginRound to the game's start event, and OnDestroy undoes both. Start records the
// starting z and applies the stored upgrades but leaves the movement disabled, so the runner is
// not steered until BeginRound enables it. Update then watches for death, kills a player who drops
// below fallHeight, and refreshes the progress bar and distance text. The ragdolled flag lets
// FallApart run once, after which the limbs take over from the player's own body.
void RunnerRound::Awake() {
    Instance = this;
    startListener = GameController::OnStartGameEvent.Add([this] { BeginRound(); }, this);
}

void RunnerRound::OnDestroy() {
    GameController::OnStartGameEvent.Remove(startListener);
    if (Instance == this) Instance = nullptr;
}

void RunnerRound::Start() {
    if (engine::Text* text = levelText.Get()) text->text = "run " + std::to_string(ScoreManager::Level);
    if (const Player* p = player.Get()) startZ = p->gameObject()->transform.Position().z;
    // Bought upgrades take effect from the round's first step.
    if (SlidingPlayerMovement* m = movement.Get()) {
        // Levels are held between 0 and 60, so forward speed gains at most 60 percent and agility
        // at most 120 percent. Speed level 10 multiplies forwardSpeed by 1 + 0.01 * 10 = 1.1.
        const int speed = std::min(UpgradeManager::StoredLevel(UpgradeName::Speed), 60);
        const int agility = std::min(UpgradeManager::StoredLevel(UpgradeName::Strength), 60);
        m->forwardSpeed *= 1.0f + speedPerLevel * static_cast<float>(std::max(speed, 0));
        m->slidingLerpSpeed *= 1.0f + agilityPerLevel * static_cast<float>(std::max(agility, 0));
        m->SetEnabled(false);
    }
    const int kick = std::max(UpgradeManager::StoredLevel(UpgradeName::Kick), 0);
    // Integer division gives one extra coin per ten levels: level 9 adds 0, level 25 adds 2, and
    // level 50 or more adds 5.
    if (kick > 0)
        for (Coin* coin : world().FindObjectsOfType<Coin>()) coin->coinValue += std::min(kick / 10, 5);
}

void RunnerRound::BeginRound() {
    running = true;
    if (PlayerController* c = controller.Get()) c->Enable();
    if (SlidingPlayerMovement* m = movement.Get()) m->SetEnabled(true);
}

void RunnerRound::Update() {
    Player* p = player.Get();
    if (!p) return;
    if (p->isDead && !ragdolled) FallApart();
    if (running && !p->isDead && p->gameObject()->transform.Position().y < fallHeight) {
        engine::Log::Info("The runner fell off the track");
        if (PlayerController* c = controller.Get()) c->Die();
    }
    const float remaining = Remaining();
    // The floor of 1 keeps the division below away from zero. Past the flag Remaining() is
    // negative: 295 run with -5 left gives a total of 290, and the clamp holds the bar at full.
    const float total = std::max(1.0f, Distance() + remaining);
    if (engine::Image* fill = progressFill.Get())
        fill->SetFillAmount(std::clamp(Distance() / total, 0.0f, 1.0f));
    if (engine::Text* text = distanceText.Get())
        text->text =
            std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining)))) + " m to the flag";
}

void RunnerRound::FallApart() {
    ragdolled = true;
    running = false;
    Player* p = player.Get();
    engine::Vec3 velocity{0.0f, 3.0f, 6.0f};
    if (p && p->rb.Get()) {
        // Read before the body is zeroed and made kinematic, or the limbs would lose the runner's
        // momentum. A velocity of x 1, z 10 becomes x 1, y 3, z 6.
        const engine::Vec3 v = p->rb->Velocity();
        velocity = {v.x, 3.0f, v.z * 0.6f};
        p->rb->SetVelocity({0.0f, 0.0f, 0.0f});
        p->rb->SetKinematic(true);
    }
    if (SlidingPlayerMovement* m = movement.Get()) m->SetEnabled(false);
    if (p)
        if (auto* body = p->gameObject()->GetComponent<engine::BoxCollider>()) body->SetEnabled(false);
    if (::crease::Ragdoll* r = ragdoll.Get()) {
        r->SetRagdoll(true, velocity);
        if (p)
            r->AddExplosionForce(p->gameObject()->transform.Position() + engine::Vec3{0.0f, 0.5f, 1.0f}, 4.0f,
                                 3.0f);
    }
}

float RunnerRound::Distance() const {
    const Player* p = player.Get();
    return p ? std::max(0.0f, p->gameObject()->transform.Position().z - startZ) : 0.0f;
}

float RunnerRound::Remaining() const {
    const Player* p = player.Get();
    const engine::GameObject* f = finish.Get();
    if (!p || !f) return 0.0f;
    return f->transform.Position().z - p->gameObject()->transform.Position().z;
}

float RunnerRound::Speed() const {
    const Player* p = player.Get();
    if (!p || !p->rb.Get()) return 0.0f;
    const engine::Vec3 v = p->rb->Velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace crease
