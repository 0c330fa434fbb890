// Snapshots and the two-stage restore.
#include "board/UndoMove.h"

#include <string>

#include "board/Click.h"
#include "board/Tile.h"
#include "board/TileCounter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace crease {

void UndoMove::Awake() {
    RegisterInvokable("SetNumbers", [this] { SetNumbers(); });
    RegisterInvokable("UpdateListsAfterUndo", [this] { UpdateListsAfterUndo(); });
}

void UndoMove::Start() {
    tileParent = world().Find("Tiles");
    RecordState();
}

void UndoMove::LateUpdate() {
    // After every per-frame step: a fold completed this frame has registered and numbered its new
    // tiles and removed the group's.
    const Click* controller = click.Get();
    if (!controller || numOfSavedPos == controller->numOfSwipes) return;
    RecordState();
    ++numOfSavedPos;
}

void UndoMove::RecordState() {
    TileCounter* counter = tileCounter.Get();
    if (!counter) {
        engine::Log::Error("UndoMove on \"" + gameObject()->name + "\" has no TileCounter");
        return;
    }
    std::vector<engine::Vec3> positions;
    std::vector<std::int32_t> numbers;
    std::vector<engine::MaterialPtr> materials;
    positions.reserve(counter->playableTiles.size());
    numbers.reserve(counter->playableTiles.size());
    materials.reserve(counter->playableTiles.size());
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        const Tile* t = object->GetComponent<Tile>();
        auto* renderer = object->GetComponent<engine::MeshRenderer>();
        positions.push_back(object->transform.Position());
        numbers.push_back(t ? t->number : 0);
        // The per-tile accessor: from the first snapshot on, every tile owns its material, and the
        // snapshot keeps that very object so a restore can hand it back.
        materials.push_back(renderer ? renderer->material() : nullptr);
    }
    listOfPositions.push_back(std::move(positions));
    listOfTileNumbers.push_back(std::move(numbers));
    listOfTileMaterials.push_back(std::move(materials));
}

bool UndoMove::RestorePending() const {
    return IsInvoking("SetNumbers") || IsInvoking("UpdateListsAfterUndo");
}

void UndoMove::Undo() {
    // Ignored rather than queued: an undo in mid-fold would rebuild a board the fold is about to
    // replace, and one between the stages would mix two states.
    if (const Click* controller = click.Get(); controller && controller->folding) return;
    if (RestorePending()) return;
    if (listOfPositions.size() < 2) return;
    TileCounter* counter = tileCounter.Get();
    engine::GameObject* tileTemplate = tile.Get();
    engine::GameObject* parent = tileParent.Get();
    if (!counter || !tileTemplate || !parent) {
        engine::Log::Error("UndoMove on \"" + gameObject()->name +
                           "\" lacks its registry, tile template or \"Tiles\"");
        return;
    }
    // The last tile is the win, which the level counts at its next check (within a frame): bringing
    // a board back then would leave the player folding a level that has already been completed.
    if (counter->playableTiles.size() == 1) return;
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
        if (engine::GameObject* object = ref.Get()) world().Destroy(object);
    counter->playableTiles.clear();
    // Each new tile registers as it is created, so index i of the registry is tile i of the state.
    for (const engine::Vec3& p : listOfPositions[listOfPositions.size() - 2])
        world().Instantiate(tileTemplate, p, engine::Quat::Identity(), &parent->transform);
    Invoke("SetNumbers", 0.01f);
    Invoke("UpdateListsAfterUndo", 0.01f);
}

void UndoMove::SetNumbers() {
    TileCounter* counter = tileCounter.Get();
    if (!counter || listOfTileNumbers.size() < 2) return;
    const std::size_t state = listOfTileNumbers.size() - 2;
    const std::vector<std::int32_t>& numbers = listOfTileNumbers[state];
    const std::vector<engine::MaterialPtr>& materials = listOfTileMaterials[state];
    for (std::size_t i = 0; i < counter->playableTiles.size() && i < numbers.size(); ++i) {
        engine::GameObject* object = counter->playableTiles[i].Get();
        if (!object) continue;
        if (Tile* t = object->GetComponent<Tile>()) t->number = numbers[i];
        if (auto* text = object->GetComponentInChildren<engine::TextMesh>(true))
            text->text = std::to_string(numbers[i]);
        if (auto* renderer = object->GetComponent<engine::MeshRenderer>())
            renderer->sharedMaterial = materials[i];
    }
    counter->NumbersChanged();
}

void UndoMove::UpdateListsAfterUndo() {
    if (listOfPositions.empty()) return;
    listOfPositions.pop_back();
    listOfTileNumbers.pop_back();
    listOfTileMaterials.pop_back();
}

}  // namespace crease
