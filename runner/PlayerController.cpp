// The runner's end of play.
#include "runner/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "flow/GameController.h"

namespace crease {

void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
    // Contact callbacks reach disabled behaviours too; a controller that is off ignores them.
    if (!enabled()) return;
    if (collision.gameObject && collision.gameObject->tag == "Obstacle") Die();
}

void PlayerController::OnTriggerEnter(engine::Collider* other) {
    if (!enabled()) return;
    if (other && other->gameObject()->tag == "Finish") LevelComplete();
}

void PlayerController::Die() {
    if (Player* p = player.Get()) p->isDead = true;
    if (GameController* c = GameController::Instance.Get()) c->GameOver();
}

void PlayerController::LevelComplete() {
    SetEnabled(false);
    if (GameController* c = GameController::Instance.Get()) c->LevelComplete();
}

}  // namespace crease
