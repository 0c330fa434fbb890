// Only a collider tagged "Player" itself counts; the rest of the world passes through unharmed.
#include "behaviours/DestroyOnTriggerEnterPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace crease {

void DestroyOnTriggerEnterPlayer::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag("Player")) world().Destroy(gameObject());
}

}  // namespace crease
