// Tiles: registration, the number read from the child text, and the connected-group search through
// physics queries at the neighbour points.
#include "board/Tile.h"

#include <charconv>
#include <string>
#include <string_view>

#include "board/TileCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace crease {

namespace {

// The neighbour query: a cube of side 0.2 at the point. On a board of unit spacing it reaches into
// exactly one cell, so it finds the tile there and never its neighbours.
constexpr float NeighbourHalfExtent = 0.1f;

std::uint64_t nextSearchMark = 0;

// Decimal text as the level templates carry it; blanks around the digits and a sign are accepted.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

void Tile::Awake() {
    // A tile made at run time (a merge, an undo) registers here too, at the moment it is created,
    // so the registry's order is creation order.
    TileCounter* counter = world().FindObjectOfType<TileCounter>();
    tileCounter = counter;
    if (!counter) {
        engine::Log::Error("Tile \"" + gameObject()->name + "\" found no TileCounter in the scene");
        return;
    }
    counter->playableTiles.emplace_back(gameObject());
}

void Tile::Start() {
    if (const engine::TextMesh* text = gameObject()->GetComponentInChildren<engine::TextMesh>(true)) {
        if (std::optional<std::int32_t> parsed = ParseDecimal(text->text)) {
            number = *parsed;
        } else {
            engine::Log::Warning("Tile \"" + gameObject()->name + "\": its text \"" + text->text +
                                 "\" is not a whole number; the tile keeps the number " +
                                 std::to_string(number));
        }
    } else {
        engine::Log::Warning("Tile \"" + gameObject()->name +
                             "\" has no child text; the tile keeps the number " + std::to_string(number));
    }
    // Computed once: tiles only move while they fold, and folded tiles are destroyed.
    const engine::Vec3 p = transform().Position();
    const float s = tileSpacing;
    connectedTilePositions.push_back(p + engine::Vec3(0, 0, 1) * s);
    connectedTilePositions.push_back(p + engine::Vec3(0, 0, -1) * s);
    connectedTilePositions.push_back(p + engine::Vec3(-1, 0, 0) * s);
    connectedTilePositions.push_back(p + engine::Vec3(1, 0, 0) * s);
}

bool Tile::Matches(const Tile& other) const {
    if (other.number == number) return true;
    const auto* mine = gameObject()->GetComponent<engine::MeshRenderer>();
    const auto* theirs = other.gameObject()->GetComponent<engine::MeshRenderer>();
    return mine && theirs && mine->sharedMaterial && mine->sharedMaterial == theirs->sharedMaterial;
}

std::vector<Tile*> Tile::GetConnectedTiles(std::vector<Tile*> connectedTiles) {
    // The list comes by value: an empty one is thereby "a new list" and the caller's stays empty.
    const std::uint64_t mark = ++nextSearchMark;
    for (Tile* t : connectedTiles)
        if (t) t->searchMark_ = mark;
    SearchFrom(connectedTiles, mark);
    return connectedTiles;
}

void Tile::AddConnectedTilesToList(std::vector<Tile*>& tiles) {
    // GetConnectedTiles on a non-empty list searches into that very list, so appending its result's
    // missing tiles afterwards adds nothing: the search into `tiles` is the whole operation.
    const std::uint64_t mark = ++nextSearchMark;
    for (Tile* t : tiles)
        if (t) t->searchMark_ = mark;
    SearchFrom(tiles, mark);
}

void Tile::SearchFrom(std::vector<Tile*>& list, std::uint64_t mark) {
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    if (!physics) {
        engine::Log::Error("Tile.GetConnectedTiles: there is no physics system");
        return;
    }
    const std::uint32_t tileMask = engine::Layers::Mask({"Tile"});
    const engine::Vec3 half{NeighbourHalfExtent, NeighbourHalfExtent, NeighbourHalfExtent};
    std::vector<engine::Collider*> found;

    // Depth first: each tile found is searched from at once, before the next point of the tile that
    // found it, exactly as the recursive AddConnectedTilesToList would. The explicit stack keeps a
    // long snake of equal tiles from exhausting the call stack.
    struct Frame {
        Tile* tile;
        std::size_t nextPoint;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nextPoint >= top.tile->connectedTilePositions.size()) {
            stack.pop_back();
            continue;
        }
        Tile* current = top.tile;
        const engine::Vec3 point = current->connectedTilePositions[top.nextPoint++];
        physics->OverlapBox(point, half, engine::Quat::Identity(), tileMask, found);
        if (found.empty()) continue;
        Tile* neighbour = found.front()->gameObject()->GetComponent<Tile>();
        if (!neighbour || !current->Matches(*neighbour) || neighbour->searchMark_ == mark) continue;
        neighbour->searchMark_ = mark;
        list.push_back(neighbour);
        stack.push_back({neighbour, 0});
    }
}

}  // namespace crease
