// Tiles: registration, the number read from the child text, and the connected-group search through
// physics queries at the neighbour points.
#include "board/Tile.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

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

// The registry a new tile joins: what FindObjectOfType<TileCounter>() answers, the first counter in
// creation order on an active object. That search walks every object before the board's, the level
// template's hundreds of tiles among them, and a merge makes hundreds of tiles, so its answer is
// kept with what it rests on. The world only appends objects and removes them, so while the
// counter's object still stands at the same place, the objects before it are the same ones; of
// those, templates never hold the answer, and the others (a camera rig, a pivot: a handful) are
// checked again each time, by the identities of their components where those have not changed.
class CounterLookup {
  public:
    TileCounter* Find(engine::World& world) {
        if (!StillHolds(world)) Search(world);
        return counter_.Get();
    }

  private:
    struct Other {
        engine::Ref<engine::GameObject> object;
        // Its components when it was last found to have no counter at all; empty when unknown.
        std::vector<engine::EntityId> components;
    };

    static bool Searched(const engine::GameObject& o) {
        return !o.IsTemplate() && !o.IsDestroying() && o.ActiveInHierarchy();
    }

    static bool SameComponents(const engine::GameObject& o, const std::vector<engine::EntityId>& ids) {
        const auto& list = o.Components();
        if (ids.empty() || list.size() != ids.size()) return false;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (!(list[i]->Id() == ids[i])) return false;
        return true;
    }

    static void Remember(const engine::GameObject& o, Other& other) {
        other.components.clear();
        for (const auto& c : o.Components()) {
            if (dynamic_cast<const TileCounter*>(c.get())) {
                other.components.clear();
                return;
            }
            other.components.push_back(c->Id());
        }
    }

    bool StillHolds(const engine::World& world) {
        // A counter of another world is never at this place in this world's objects.
        const TileCounter* counter = counter_.Get();
        if (!counter) return false;
        const auto& objects = world.Objects();
        const engine::GameObject* owner = counter->gameObject();
        if (index_ >= objects.size() || objects[index_].get() != owner || !Searched(*owner) ||
            owner->GetComponent<TileCounter>() != counter)
            return false;
        for (Other& other : others_) {
            const engine::GameObject* o = other.object.Get();
            if (!o) return false;
            if (!Searched(*o) || SameComponents(*o, other.components)) continue;
            if (o->GetComponent<TileCounter>()) return false;
            Remember(*o, other);
        }
        return true;
    }

    void Search(engine::World& world) {
        counter_ = nullptr;
        others_.clear();
        const auto& objects = world.Objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            engine::GameObject* o = objects[i].get();
            if (o->IsTemplate()) continue;
            if (TileCounter* counter = Searched(*o) ? o->GetComponent<TileCounter>() : nullptr) {
                counter_ = counter;
                index_ = i;
                return;
            }
            Other& other = others_.emplace_back();
            other.object = o;
            Remember(*o, other);
        }
    }

    engine::Ref<TileCounter> counter_;
    std::size_t index_ = 0;
    std::vector<Other> others_;  // the non-templates before the counter's object
};

CounterLookup counterLookup;

// What GetComponent<Tile>() answers. A tile's behaviour is its object's first component, told by
// its type_info's address without the dynamic_cast that a group search would otherwise make
// thousands of times; anything else is asked of GetComponent.
Tile* TileOn(const engine::GameObject& o) {
    const auto& list = o.Components();
    if (!list.empty() && &typeid(*list.front()) == &typeid(Tile) && !list.front()->IsDestroying())
        return static_cast<Tile*>(list.front().get());
    return o.GetComponent<Tile>();
}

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
    TileCounter* counter = counterLookup.Find(world());
    tileCounter = counter;
    if (!counter) {
        engine::Log::Error("Tile \"" + gameObject()->name + "\" found no TileCounter in the scene");
        return;
    }
    counter->playableTiles.emplace_back(gameObject());
    counter->NumbersChanged();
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
    connectedTilePositions.reserve(connectedTilePositions.size() + 4);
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
    //
    // The board does not change during the search, so what stands on a tile's points can be looked
    // up before any of them is followed: the looks for a few points go out together, which on a
    // large board (whose tiles are far apart in memory) overlaps their waits for memory. Whether a
    // tile is taken is still decided point by point, in the same order, with the marks of that
    // moment.
    constexpr std::size_t Ahead = 4;
    struct Frame {
        Tile* tile;
        std::size_t nextPoint;
        std::array<Tile*, Ahead> onPoints;  // what stands on points [chunk start, chunk start + Ahead)
    };
    auto lookAhead = [&](Frame& frame) {
        const std::vector<engine::Vec3>& points = frame.tile->connectedTilePositions;
        for (std::size_t k = 0; k < Ahead; ++k) {
            frame.onPoints[k] = nullptr;
            const std::size_t i = frame.nextPoint + k;
            if (i >= points.size()) continue;
            physics->OverlapBox(points[i], half, engine::Quat::Identity(), tileMask, found);
            if (!found.empty()) frame.onPoints[k] = TileOn(*found.front()->gameObject());
        }
    };
    std::vector<Frame> stack{{this, 0, {}}};
    lookAhead(stack.back());
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nextPoint >= top.tile->connectedTilePositions.size()) {
            stack.pop_back();
            continue;
        }
        if (top.nextPoint % Ahead == 0 && top.nextPoint != 0) lookAhead(top);
        Tile* current = top.tile;
        Tile* neighbour = top.onPoints[top.nextPoint++ % Ahead];
        if (!neighbour || !current->Matches(*neighbour) || neighbour->searchMark_ == mark) continue;
        neighbour->searchMark_ = mark;
        list.push_back(neighbour);
        stack.push_back({neighbour, 0, {}});
        lookAhead(stack.back());
    }
}

}  // namespace crease
