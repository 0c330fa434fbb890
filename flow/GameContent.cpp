// Reading the run's content.
#include "flow/GameContent.h"

#include "board/TileColorData.h"
#include "engine/app/AssetLocator.h"
#include "engine/core/Log.h"
#include "flow/GameSettingsFile.h"
#include "flow/LevelCatalogueFile.h"
#include "store/StoreCatalogue.h"
#include "tutorial/TutorialData.h"

namespace crease {

namespace {

// A missing or unreadable sound file costs only a warning, since a generated sound takes its
// place.
engine::AudioClipPtr LoadClip(const std::string& name, engine::GeneratedSound fallback) {
    const std::string path = engine::AssetLocator::Path("sounds/" + name + ".wav");
    engine::WavLoadResult loaded = engine::AudioClip::LoadWav(path);
    if (loaded) return loaded.clip;
    engine::Log::Warning(loaded.error + "; the built-in " + name + " sound is used");
    return engine::AudioClip::Generate(fallback);
}

// A level that fails to load still yields a source with its name, path and error but no level, so
// callers can keep its place in the list.
LevelSource ReadLevel(const std::string& name, const std::string& path) {
    LevelSource source;
    source.name = name;
    source.path = path;
    LevelParseResult parsed = LoadLevelFile(path);
    if (parsed.Ok()) {
        source.level = std::make_shared<const LevelDefinition>(std::move(*parsed.level));
    } else {
        source.error = parsed.error;
        engine::Log::Error(parsed.error);
    }
    return source;
}

}  // namespace

// Each path is used as given, without the asset lookup, and doubles as the level's name. The
// result has one entry per file in the same order, failed ones included.
std::vector<LevelSource> GameContent::LoadLevels(const std::vector<std::string>& files) {
    std::vector<LevelSource> levels;
    levels.reserve(files.size());
    for (const std::string& file : files) levels.push_back(ReadLevel(file, file));
    return levels;
}

// Each part loads on its own, and a failure is logged without stopping the rest, so the caller
// gets a content object in every case.
std::shared_ptr<GameContent> GameContent::Load(const std::string& levelFile) {
    auto content = std::make_shared<GameContent>();

    const std::string settingsPath = engine::AssetLocator::Path(SettingsFile);
    GameSettingsLoad settings = LoadGameSettingsFile(settingsPath);
    // Logged before the result is tested, so these messages appear whether or not the record is
    // accepted.
    for (const std::string& w : settings.warnings) engine::Log::Warning(w);
    for (const std::string& e : settings.rangeErrors) engine::Log::Error(e);
    if (settings.Ok())
        content->settings = std::move(settings.data);
    else
        engine::Log::Error(settings.error + "; the game runs with the settings of a new record");

    // A given level file replaces the catalogue entirely: the catalogue is not read, and the loop
    // index and par keep their initial values.
    if (!levelFile.empty()) {
        content->levels = LoadLevels({levelFile});
    } else {
        const std::string cataloguePath = engine::AssetLocator::Path(CatalogueFile);
        LevelCatalogueLoad catalogue = LoadLevelCatalogueFile(cataloguePath);
        for (const std::string& p : catalogue.problems) engine::Log::Error(p);
        if (!catalogue.Ok()) {
            engine::Log::Error(catalogue.error);
            // One board that says what is wrong, rather than a scene with nothing in it.
            content->levels.push_back({cataloguePath, nullptr, catalogue.error, "", 0});
        } else {
            content->indexOfFirstLevelInLoop = catalogue.indexOfFirstLevelInLoop;
            // A bad entry is added with its error instead of being skipped, because skipping would
            // shift the levels after it. If the second of three is bad, the third still sits at
            // index 2.
            for (const LevelCatalogueEntry& entry : catalogue.levels) {
                if (!entry.error.empty())
                    content->levels.push_back({entry.file, nullptr, entry.error, "", 0});
                else
                    content->levels.push_back(ReadLevel(entry.file, engine::AssetLocator::Path(entry.file)));
                // ReadLevel does not know the par, so it is copied from the entry after either
                // branch has added its level.
                content->levels.back().par = entry.par;
            }
            // An empty catalogue is accepted with a warning, so the level list can be empty after
            // loading.
            if (content->levels.empty())
                engine::Log::Warning(cataloguePath + ": the catalogue lists no levels");
        }
    }

    PrivacyDataLoad privacy = LoadPrivacyDataFile(engine::AssetLocator::Path(PrivacyData::File));
    if (!privacy.Ok()) engine::Log::Error(privacy.error + "; the consent screen uses its built-in settings");
    // Taken even after a failed load, unlike the rewards below, so the loader's result must hold
    // usable settings in that case too.
    content->privacy = privacy.data;

    const std::string rewardsPath = engine::AssetLocator::Path(RewardData::File);
    RewardDataLoad rewards = LoadRewardDataFile(rewardsPath);
    // Replaced only on success; otherwise the amounts the content object was created with stay.
    if (rewards.Ok())
        content->rewards = rewards.data;
    else
        engine::Log::Error(rewards.error + "; wins pay the built-in amounts");

    const std::string tutorialsPath = engine::AssetLocator::Path(TutorialData::File);
    TutorialDataLoad tutorials = LoadTutorialDataFile(tutorialsPath);
    // Stays unset when the file fails to load, so code that uses the tutorials has to allow for
    // none.
    if (tutorials.Ok())
        content->tutorials = std::make_shared<const TutorialData>(std::move(tutorials.data));
    else
        engine::Log::Error(tutorials.error + "; the game plays without its tutorial");

    content->tileColours = TileColorData::Load(TileColorData::DefaultPath());
    content->store = StoreCatalogue::Load(engine::AssetLocator::Path(StoreCatalogue::DefaultFile));
    // The name picks the file, here sounds/click.wav, and also appears in the warning if the
    // fallback is used.
    content->click = LoadClip("click", engine::GeneratedSound::Click);
    content->levelComplete = LoadClip("levelComplete", engine::GeneratedSound::LevelComplete);
    content->gameOver = LoadClip("gameOver", engine::GeneratedSound::GameOver);
    return content;
}

}  // namespace crease
