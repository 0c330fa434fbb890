// The block field.
#include "board/BlockGenerator.h"

#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/TileCounter.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"

namespace crease {

namespace {

// The shift, 0 or a half, that puts a block on the lattice of the tiles along one axis.
float LatticeShift(float tile, float blockLine) {
    const float offset = tile - blockLine;
    const float fraction = offset - std::round(offset);
    return std::fabs(fraction) > 0.25f ? 0.5f : 0.0f;
}

}  // namespace

void BlockGenerator::Awake() {
    RegisterInvokable("moveTransform", [this] { moveTransform(); });
}

void BlockGenerator::Start() {
    ground = world().Find("Base");
    const engine::GameObject* templateBlock = block.Get();
    if (ground && templateBlock) {
        const engine::Vec3 scale = ground->transform.LocalScale();
        const float s = std::max(std::fabs(scale.x), std::fabs(scale.z));
        const engine::Vec3 p = transform().Position();
        for (int i = 0; static_cast<float>(i) < 5.0f * s; ++i)
            for (int j = 0; static_cast<float>(j) < 6.0f * s; ++j)
                world().Instantiate(templateBlock,
                                    {p.x + s - static_cast<float>(i) - 0.5f, p.y + 0.5f,
                                     p.z + static_cast<float>(j) - s - 0.5f},
                                    engine::Quat::Identity());
    }
    Invoke("moveTransform", 0.01f);
}

void BlockGenerator::moveTransform() {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    bool any = false;
    for (const engine::Ref<engine::GameObject>& ref : allBlocks) {
        const engine::GameObject* o = ref.Get();
        if (!o) continue;
        const engine::Vec3 p = o->transform.Position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        any = true;
    }
    if (!any) return;
    const float cx = (maxX + minX) * 0.5f, cz = (maxZ + minZ) * 0.5f;
    // Centred on the origin, the blocks stand on whole or half coordinates by the field's size
    // alone, while a board's tiles stand on whole coordinates along an axis where it has an odd
    // number of cells and on half ones where it has an even number: half a cell off, every tile
    // would clear two blocks and leave two half-covered holes. The field moves by that half cell
    // too, so its holes are the board's cells.
    float shiftX = 0.0f, shiftZ = 0.0f;
    if (const TileCounter* counter = TileCounter::Instance.Get())
        for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
            if (const engine::GameObject* tile = ref.Get()) {
                const engine::Vec3 t = tile->transform.Position();
                shiftX = LatticeShift(t.x, minX - cx);
                shiftZ = LatticeShift(t.z, minZ - cz);
                break;
            }
    transform().Translate({-cx + shiftX, 0.0f, -cz + shiftZ});
    for (const engine::Ref<engine::GameObject>& ref : allBlocks)
        if (engine::GameObject* o = ref.Get())
            if (Block* b = o->GetComponent<Block>()) b->destroyOverlappingBlocks = true;
}

}  // namespace crease
