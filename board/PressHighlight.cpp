// The lit group under a press or the keyboard's cursor.
#include "board/PressHighlight.h"

#include <cmath>

#include "board/BoardCursor.h"
#include "board/Click.h"
#include "board/Tile.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UISystem.h"

namespace crease {

namespace {

// The rim stands just under the tiles' faces, a little wider than a tile, so that it fills the
// gaps inside the group and edges it outside; the hint's gold rim, being higher, shows over it.
constexpr engine::Vec3 RimSize{1.04f, 0.05f, 1.04f};
constexpr float RimY = -0.02f;
// The veil lies on the face, under the number.
constexpr engine::Vec3 VeilSize{0.9f, 0.004f, 0.9f};
constexpr float VeilY = 0.053f;
// Half a cell: what counts as the same place on the board.
constexpr float SamePlace = 0.25f;

}  // namespace

void PressHighlight::Start() {
    rimMaterial = engine::Material::Create("PressRim", RimColour);
    rimMaterial->unlit = true;
    veilMaterial = engine::Material::Create("PressVeil", VeilColour);
    veilMaterial->unlit = true;
}

void PressHighlight::OnDisable() {
    Clear();
    finger.reset();
    litFor = -1;
}

bool PressHighlight::BoardBusy() {
    if (!click) click = world().FindObjectOfType<Click>();
    if (!undo) undo = world().FindObjectOfType<UndoMove>();
    const Click* c = click.Get();
    if (!c) return true;
    const UndoMove* u = undo.Get();
    return c->folding || (u && u->RestorePending());
}

void PressHighlight::Update() {
    // The finger that went down on the board holds the light until it lifts.
    bool pressStarted = false;
    const int count = engine::Input::TouchCount();
    if (finger) {
        bool down = false;
        for (int i = 0; i < count; ++i) {
            const engine::Touch t = engine::Input::GetTouch(i);
            if (t.fingerId == *finger)
                down = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        }
        if (!down) {
            finger.reset();
            Clear();
            litFor = -1;
        }
    }
    if (!finger) {
        for (int i = 0; i < count; ++i) {
            const engine::Touch t = engine::Input::GetTouch(i);
            if (t.phase != engine::TouchPhase::Began) continue;
            // A press on a button is the button's.
            if (!engine::UISystem::Raycast(world(), t.position).object) {
                finger = t.fingerId;
                pressedAt = t.position;
                pressStarted = true;
            }
            break;
        }
    }

    if (BoardBusy()) {
        // Tiles on the move: the light would point at places they are leaving. A press that saw a
        // fold begin has done its work and stays dark.
        Clear();
        litFor = -1;
        return;
    }
    if (finger) {
        if (pressStarted) Light(GroupAtScreenPoint(pressedAt));
        return;
    }

    if (!cursor) cursor = world().FindObjectOfType<BoardCursor>();
    const BoardCursor* keys = cursor.Get();
    engine::Vec3 cell;
    if (!keys || !keys->Visible() || !keys->Target(cell)) {
        Clear();
        litFor = -1;
        return;
    }
    const Click* c = click.Get();
    const TileCounter* counter = c ? c->tileCounter.Get() : nullptr;
    const std::int64_t board = (static_cast<std::int64_t>(c ? c->numOfSwipes : 0) << 32) |
                               static_cast<std::int64_t>(counter ? counter->playableTiles.size() : 0);
    if (board == litFor && cell == litCell) return;
    Light(GroupAtCell(cell));
    litFor = board;
    litCell = cell;
}

std::vector<Tile*> PressHighlight::GroupAtScreenPoint(engine::Vec2 point) {
    Click* c = click.Get();
    engine::Camera* camera = c ? c->cam.Get() : nullptr;
    if (!camera) camera = engine::Camera::Main();
    if (!c || !camera) return {};
    // Found as the swipe finds it, so the light is the group the swipe would take.
    Tile* tile = c->GetNearestTileToSwipe(camera->ScreenPointToRay({point.x, point.y, 0.0f}));
    if (!tile) return {};
    std::vector<Tile*> group = tile->GetConnectedTiles({});
    if (group.size() < 2) group.clear();
    return group;
}

std::vector<Tile*> PressHighlight::GroupAtCell(engine::Vec3 cell) {
    const Click* c = click.Get();
    const TileCounter* counter = c ? c->tileCounter.Get() : nullptr;
    if (!counter) return {};
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        engine::GameObject* o = ref.Get();
        if (!o) continue;
        const engine::Vec3 p = o->transform.Position();
        if (std::fabs(p.x - cell.x) >= SamePlace || std::fabs(p.z - cell.z) >= SamePlace ||
            std::fabs(p.y) >= SamePlace)
            continue;
        Tile* tile = o->GetComponent<Tile>();
        if (!tile) return {};
        std::vector<Tile*> group = tile->GetConnectedTiles({});
        if (group.size() < 2) group.clear();
        return group;
    }
    return {};
}

void PressHighlight::Light(const std::vector<Tile*>& group) {
    lit.clear();
    std::size_t used = 0;
    for (Tile* tile : group) {
        engine::GameObject* o = tile->gameObject();
        lit.emplace_back(o);
        const engine::Vec3 p = o->transform.Position();
        for (const bool rim : {true, false}) {
            if (used == marks.size()) {
                engine::GameObject* mark = world().CreateObject(rim ? "PressRim" : "PressVeil", &transform());
                mark->AddComponent<engine::MeshRenderer>(rim ? rimMaterial : veilMaterial, engine::Mesh::Box,
                                                         rim ? RimSize : VeilSize);
                marks.emplace_back(mark);
            }
            if (engine::GameObject* mark = marks[used++].Get()) {
                mark->transform.SetPosition({p.x, rim ? RimY : VeilY, p.z});
                mark->SetActive(true);
            }
        }
    }
    for (std::size_t i = used; i < marks.size(); ++i)
        if (engine::GameObject* mark = marks[i].Get()) mark->SetActive(false);
}

void PressHighlight::Clear() {
    if (lit.empty()) return;
    Light({});
}

}  // namespace crease
