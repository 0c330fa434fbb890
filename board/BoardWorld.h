// A headless world with a board in it, for the board's tests and benchmarks: the engine runtime
// (real physics, input, tweens), the board's authored scene and camera rig, a level made from a tile
// list, and a player's swipes through the input queue.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardContent.h"
#include "board/Click.h"
#include "board/Direction.h"
#include "board/LevelFile.h"
#include "board/Tile.h"
#include "board/TileColorData.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "camera/CameraController.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Runtime.h"

namespace crease::testing {

class BoardWorld {
  public:
    BoardWorld() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::Screen::SetResolution(540, 960);
    }
    virtual ~BoardWorld() {
        engine::Application::ResetCurrent();
        engine::Log::SetEcho(true);
    }
    BoardWorld(const BoardWorld&) = delete;
    BoardWorld& operator=(const BoardWorld&) = delete;

    engine::World& world() { return runtime.world(); }

    // Builds the scene and the level, then runs the frames in which everything starts and the
    // camera frames the board.
    void Build(const std::vector<BoardTile>& tiles) {
        LevelDefinition level;
        level.tiles = tiles;
        {
            engine::World::CreationBatch batch(world());
            scene = CreateBoardScene(world(), colours);
            rig = CreateCameraRig(world());
            levelTemplate = CreateLevelTemplate(world(), level, scene);
            levelObject = world().Instantiate(levelTemplate);
        }
        runtime.RunFrames(2);
        counter = levelObject->GetComponent<TileCounter>();
        click = levelObject->GetComponent<Click>();
        undo = levelObject->GetComponent<UndoMove>();
    }

    engine::Vec2 ScreenPointOf(float x, float z) const {
        engine::Vec3 p = rig.camera->WorldToScreenPoint({x, 0.0f, z});
        return {p.x, p.y};
    }
    static engine::Vec2 ScreenDelta(Direction direction, float pixels = 200.0f) {
        switch (direction) {
            case Direction::Up:
                return {0, pixels};
            case Direction::Down:
                return {0, -pixels};
            case Direction::Left:
                return {-pixels, 0};
            case Direction::Right:
                return {pixels, 0};
        }
        return {};
    }
    // A finger swipe from the tile centre at (x, z); the swipe is reported in the last frame.
    void Swipe(float x, float z, Direction direction) {
        runtime.PerformSwipe(ScreenPointOf(x, z), ScreenDelta(direction));
    }
    void SwipeDelta(float x, float z, engine::Vec2 delta) {
        runtime.PerformSwipe(ScreenPointOf(x, z), delta);
    }
    // Runs frames until no animation runs and no undo stage is pending.
    void Settle() {
        for (int i = 0; i < 600 && (click->folding || undo->RestorePending()); ++i) runtime.RunFrames(1);
    }

    // The tiles in play in registration order, as the rules model lists them.
    std::vector<BoardTile> Board() const {
        std::vector<BoardTile> out;
        for (const auto& ref : counter->playableTiles) {
            const engine::GameObject* o = ref.Get();
            if (!o) continue;
            engine::Vec3 p = o->transform.Position();
            out.push_back({p.x, p.z, o->GetComponent<Tile>()->number});
        }
        return out;
    }
    engine::GameObject* TileObjectAt(float x, float z) const {
        for (const auto& ref : counter->playableTiles) {
            engine::GameObject* o = ref.Get();
            engine::Vec3 p = o->transform.Position();
            if (std::abs(p.x - x) < 0.01f && std::abs(p.z - z) < 0.01f) return o;
        }
        return nullptr;
    }
    Tile* TileAt(float x, float z) const {
        engine::GameObject* o = TileObjectAt(x, z);
        return o ? o->GetComponent<Tile>() : nullptr;
    }
    static std::string TextOf(const engine::GameObject* tile) {
        return tile->GetComponentInChildren<engine::TextMesh>(true)->text;
    }
    static engine::MeshRenderer* RendererOf(const engine::GameObject* tile) {
        return tile->GetComponent<engine::MeshRenderer>();
    }
    int LogCount(const std::string& text) const {
        const auto& lines = engine::Log::Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const engine::LogLine& l) { return l.text == text; }));
    }

    std::shared_ptr<TileColorData> colours = TileColorData::BuiltIn();
    engine::Runtime runtime;
    BoardScene scene;
    CameraRig rig;
    engine::GameObject* levelTemplate = nullptr;
    engine::GameObject* levelObject = nullptr;
    TileCounter* counter = nullptr;
    Click* click = nullptr;
    UndoMove* undo = nullptr;
};

inline std::vector<BoardTile> Row(std::initializer_list<float> xs, float z, int number) {
    std::vector<BoardTile> out;
    for (float x : xs) out.push_back({x, z, number});
    return out;
}

}  // namespace crease::testing
