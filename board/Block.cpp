// A backdrop block.
#include "board/Block.h"

#include "board/BlockGenerator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace crease {

void Block::Start() {
    if (auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>(); renderer && zoningData)
        if (engine::MaterialPtr material = zoningData->GetCurrentZone().backgroundMaterial)
            renderer->sharedMaterial = material;
    if (engine::GameObject* blocks = world().Find("Blocks")) {
        transform().SetParent(&blocks->transform, true);
        blockGenerator = blocks->GetComponentInParent<BlockGenerator>();
    }
    if (BlockGenerator* generator = blockGenerator.Get()) generator->allBlocks.push_back(gameObject());
    world().Destroy(this, ArmedSeconds);
    // The body is there only so that the trigger hears of the tiles while the behaviour listens;
    // with it gone the block is a still collider that costs the physics step nothing.
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) world().Destroy(body, ArmedSeconds);
}

void Block::OnTriggerStay(engine::Collider* other) {
    if (!destroyOverlappingBlocks || !other || !other->gameObject()) return;
    if (other->gameObject()->tag == "Tile") world().Destroy(gameObject());
}

}  // namespace crease
