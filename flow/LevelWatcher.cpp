// Watching the level file.
#include "flow/LevelWatcher.h"

#include <unordered_map>

#include "board/BoardContent.h"
#include "board/LevelFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "flow/GameContent.h"
#include "flow/GameController.h"
#include "flow/ScoreManager.h"
#include "ui/UIBuild.h"

namespace crease {

namespace {

// The file as last seen: its time and size, kept across scene loads so that a reload caused by
// one change is not taken for another.
struct Stamp {
    std::filesystem::file_time_type time;
    // Compared along with the time, so a save that keeps the old time but alters the length still
    // counts as a change.
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

struct WatchState {
    std::shared_ptr<GameContent> content;
    std::unordered_map<std::string, Stamp> seen;
};

// The static outlives the scene, so the watcher of a reloaded scene finds the stamps recorded
// before the reload.
WatchState& State() {
    static WatchState state;
    return state;
}

// Asks through the error_code overloads, so a file deleted between two of these calls gives no
// stamp instead of an exception. A directory has no stamp either.
std::optional<Stamp> StampOf(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    stamp.size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return stamp;
}

}  // namespace

// Stamps the files as they are now. Null drops the content and the stamps, which leaves Check with
// nothing to do.
void LevelWatcher::Begin(std::shared_ptr<GameContent> content) {
    State().content = std::move(content);
    State().seen.clear();
    if (GameContent* c = State().content.get())
        for (const LevelSource& level : c->levels)
            if (!level.path.empty())
                if (std::optional<Stamp> stamp = StampOf(level.path)) State().seen[level.path] = *stamp;
}

bool LevelWatcher::Watching() {
    return State().content != nullptr;
}

void LevelWatcher::Start() {
    GameController* controller = GameController::Instance.Get();
    GameContent* content = State().content.get();
    if (!controller || !controller->levelsData || !content) return;
    index = controller->levelsData->GetLevelPrefabIndexFromLoop(ScoreManager::Level);
    // A level without a template gives -1. Returning here leaves path empty, and Check does
    // nothing on an empty path.
    if (index < 0 || index >= static_cast<int>(content->levels.size())) return;
    path = content->levels[static_cast<std::size_t>(index)].path;

    // The message sits under the HUD's top band, over the board, on a card of its own.
    engine::Canvas* canvas = ui::MakeCanvas(world(), "Level Watch", 30, false);
    engine::RectTransform* card =
        ui::MakeRect(world(), "Problem", &canvas->transform(), {0.5f, 1.0f}, {0, -420}, {1000, 260});
    ui::AddRoundedImage(card, ui::Palette::Paper.WithAlpha(0.95f), false);
    text = ui::AddText(card, "", 36.0f, ui::Palette::Accent, true);
    panel = card->gameObject();
    Show("");
    Check();
}

void LevelWatcher::Update() {
    wait -= world().time.unscaledDeltaTime;
    if (wait > 0.0f) return;
    // The wait starts again in full, so one long frame leads to one look, not to several in a row.
    wait = CheckSeconds;
    Check();
}

void LevelWatcher::Check() {
    GameContent* content = State().content.get();
    if (path.empty() || !content) return;
    std::error_code ec;
    // Asked before the stamp: StampOf gives none for a directory too, which would then be reported
    // as gone.
    if (std::filesystem::is_directory(path, ec)) {
        Show(path + " is a directory now, not a level file; the board keeps playing");
        return;
    }
    const std::optional<Stamp> stamp = StampOf(path);
    if (!stamp) {
        Show(path + " is gone (deleted or renamed); the board keeps playing");
        return;
    }
    auto seen = State().seen.find(path);
    if (seen != State().seen.end() && seen->second == *stamp) {
        // Unchanged since it was last read; a message about a missing file is over once it is back.
        if (problem.find(" is gone") != std::string::npos ||
            problem.find(" is a directory") != std::string::npos)
            Show("");
        return;
    }
    // Recorded before parsing, so a broken edit is read and reported once, and the scene loaded
    // below does not take this change for a new one.
    State().seen[path] = *stamp;
    LevelParseResult parsed = LoadLevelFile(path);
    if (!parsed.Ok()) {
        engine::Log::Error(parsed.error);
        Show(parsed.error + "; the board keeps playing");
        return;
    }
    engine::Log::Info(path + ": changed on disk; the level is loaded again");
    LevelSource& source = content->levels[static_cast<std::size_t>(index)];
    // The pointer is replaced and the old board is not edited, so whoever still holds it sees no
    // change. This has to come before LoadScene, which brings up the new board.
    source.level = std::make_shared<const LevelDefinition>(std::move(*parsed.level));
    source.error.clear();
    world().LoadScene(world().ActiveSceneName());
}

void LevelWatcher::Show(const std::string& message) {
    // Check passes the same message at every look while a file is gone; comparing it with the last
    // one logs it once.
    if (!message.empty() && message != problem) engine::Log::Warning(message);
    problem = message;
    if (engine::Text* t = text.Get()) t->text = WrapText(message, 48);
    if (engine::GameObject* p = panel.Get()) p->SetActive(!message.empty());
}

}  // namespace crease
