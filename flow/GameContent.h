// The authored content of one run, read once when the game is launched: the settings record, the
// level catalogue with every level file already parsed, the tile colours and the three sound
// clips. Every scene load builds its objects from this, so that reloading a level touches no file.
//
// Nothing here stops the game: a missing or malformed file is logged as an error that names it,
// and the content falls back to a new record's defaults, an error board, the built-in colours or a
// synthesised sound.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "consent/PrivacyData.h"
#include "engine/audio/AudioClip.h"
#include "flow/GameSettingsData.h"
#include "flow/RewardData.h"

namespace crease {

class TileColorData;
struct StoreCatalogue;
struct TutorialData;

// One level of the catalogue: its parsed board, or the problem that keeps it from being played.
struct LevelSource {
    std::string name;
    std::shared_ptr<const LevelDefinition> level;
    std::string error;
    std::string path{};  // the file it was read from (empty for an entry that names no usable file)
    int par = 0;         // the fewest folds that win it, as the catalogue records; 0 when unknown
};

struct GameContent {
    static constexpr const char* SettingsFile = "data/GameSettingsData.json";
    static constexpr const char* CatalogueFile = "data/LevelsData.json";

    GameSettingsData settings;
    int indexOfFirstLevelInLoop = 0;
    std::vector<LevelSource> levels;
    std::shared_ptr<TileColorData> tileColours;
    // The skin store's items and their looks; none gives the built-in Classic alone.
    std::shared_ptr<const StoreCatalogue> store;
    engine::AudioClipPtr click;
    engine::AudioClipPtr levelComplete;
    engine::AudioClipPtr gameOver;
    // The consent screen's settings; without them (content made by a test) the game scene has no
    // consent screen.
    std::optional<PrivacyData> privacy;
    RewardData rewards;
    // None when the tutorials' file could not be used: the game then plays without them.
    std::shared_ptr<const TutorialData> tutorials;

    // Reads everything below the asset root. With `levelFile`, that one file is the whole catalogue.
    static std::shared_ptr<GameContent> Load(const std::string& levelFile = {});
    // The levels of a catalogue: each entry's file read and parsed (errors logged).
    static std::vector<LevelSource> LoadLevels(const std::vector<std::string>& files);
};

}  // namespace crease
