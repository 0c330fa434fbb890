// The keyboard cursor.
#include "board/BoardCursor.h"

#include <cmath>
#include <limits>

#include "board/TileCounter.h"

namespace crease {

namespace {

// Half a cell: what counts as the same place on the board.
constexpr float SamePlace = 0.25f;
// The frame floats just above the tiles' faces and their numbers.
constexpr float FrameHeight = 0.075f;

}  // namespace

bool BoardCursor::Show() {
    engine::GameObject* f = frame.Get();
    const bool wasHidden = f && !f->ActiveSelf();
    if (!placed) {
        // The tile nearest the middle of the board's box.
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        bool any = false;
        if (const TileCounter* counter = TileCounter::Instance.Get())
            for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
                if (const engine::GameObject* t = ref.Get()) {
                    const engine::Vec3 p = t->transform.Position();
                    minX = std::min(minX, p.x);
                    maxX = std::max(maxX, p.x);
                    minZ = std::min(minZ, p.z);
                    maxZ = std::max(maxZ, p.z);
                    any = true;
                }
        if (!any) return false;
        cell = {(minX + maxX) * 0.5f, 0.0f, (minZ + maxZ) * 0.5f};
        placed = true;
        Snap();
    }
    if (f) f->SetActive(true);
    LateUpdate();
    return wasHidden;
}

bool BoardCursor::Visible() const {
    const engine::GameObject* f = frame.Get();
    return f && f->ActiveSelf();
}

bool BoardCursor::Target(engine::Vec3& out) const {
    if (!placed) return false;
    out = cell;
    return true;
}

void BoardCursor::Move(int dx, int dz) {
    if (!placed && !Show()) return;
    const TileCounter* counter = TileCounter::Instance.Get();
    if (!counter) return;
    // Straight ahead first: the nearest tile along the way, a tile off to the side costing twice
    // its distance sideways, so a gap in a row is jumped rather than the row left.
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        const engine::GameObject* t = ref.Get();
        if (!t) continue;
        const engine::Vec3 p = t->transform.Position();
        const float along = (p.x - cell.x) * static_cast<float>(dx) + (p.z - cell.z) * static_cast<float>(dz);
        const float aside = std::fabs((p.x - cell.x) * static_cast<float>(dz)) +
                            std::fabs((p.z - cell.z) * static_cast<float>(dx));
        if (along < 0.5f || aside > along + 0.5f) continue;
        const float cost = along + 2.0f * aside;
        if (cost < best) {
            best = cost;
            cell = {p.x, 0.0f, p.z};
        }
    }
    LateUpdate();
}

void BoardCursor::Snap() {
    const TileCounter* counter = TileCounter::Instance.Get();
    if (!counter) return;
    float best = std::numeric_limits<float>::max();
    engine::Vec3 nearest = cell;
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        const engine::GameObject* t = ref.Get();
        if (!t) continue;
        const engine::Vec3 p = t->transform.Position();
        const float d = (p.x - cell.x) * (p.x - cell.x) + (p.z - cell.z) * (p.z - cell.z);
        if (d < best) {
            best = d;
            nearest = {p.x, 0.0f, p.z};
        }
    }
    cell = nearest;
}

void BoardCursor::LateUpdate() {
    if (!placed) return;
    // Only tiles lying on the board count: one turning over in a fold is on its way out.
    bool onTile = false;
    if (const TileCounter* counter = TileCounter::Instance.Get())
        for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
            if (const engine::GameObject* t = ref.Get()) {
                const engine::Vec3 p = t->transform.Position();
                if (std::fabs(p.x - cell.x) < SamePlace && std::fabs(p.z - cell.z) < SamePlace &&
                    std::fabs(p.y) < SamePlace)
                    onTile = true;
            }
    if (!onTile) Snap();
    transform().SetPosition({cell.x, FrameHeight, cell.z});
}

}  // namespace crease
