// The level catalogue: the loop rule, templates made on first use, the catalogue and settings
// files with their failures, and the content of a run read from an asset folder.
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "board/TileCounter.h"
#include "engine/app/AssetLocator.h"
#include "flow/GameSettingsFile.h"
#include "flow/LevelCatalogueFile.h"
#include "flow/LevelsData.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

// One catalogue shape: its size, its loop start, and pairs of a level number (from 1) and the
// template index (from 0) expected for it, where -1 stands for no template.
struct LoopCase {
    const char* name;
    int count;
    int loopStart;
    std::vector<std::pair<int, int>> levelToIndex;
};

class LoopRuleTest : public ::testing::TestWithParam<LoopCase> {};

// Checks the index and the template for the same level number, so the two lookups cannot drift
// apart.
TEST_P(LoopRuleTest, LevelsPastTheCatalogueRepeatFromTheLoopStart) {
    const LoopCase& c = GetParam();
    engine::World world;
    LevelsData data;
    data.indexOfFirstLevelInLoop = c.loopStart;
    std::vector<engine::GameObject*> templates;
    // The same pointer goes into both lists in the same order, so templates[i] is what index i
    // must return. Passing a pointer makes a ready LevelPrefab, which has no maker to run.
    for (int i = 0; i < c.count; ++i) {
        templates.push_back(world.CreateTemplate("Level" + std::to_string(i)));
        data.levelPrefabs.emplace_back(templates.back());
    }
    for (const auto& [level, index] : c.levelToIndex) {
        EXPECT_EQ(data.GetLevelPrefabIndexFromLoop(level), index) << "level " << level;
        // The index is tested before it is used, because -1 turned into a size_t would read far
        // outside the vector.
        EXPECT_EQ(data.GetLevelPrefabFromLevel(level), index >= 0 ? templates[std::size_t(index)] : nullptr);
    }
}

// With 10 levels and loop start 3, the loop is 10 - 3 = 7 templates long. Level 11 gives 3 + 0 % 7
// = 3, level 17 gives 3 + 6 % 7 = 9, level 18 wraps to 3 + 7 % 7 = 3, and level 24 gives 3 + 13 %
// 7 = 9. The largest int gives 3 + 4 = 7 without overflow, since the rule subtracts before it
// adds. A loop start on the last of 4 levels leaves a loop of one, so the remainder is 0 and the
// index stays 3.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, LoopRuleTest,
    ::testing::Values(
        LoopCase{
            "TenFromThree", 10, 3, {{1, 0}, {10, 9}, {11, 3}, {17, 9}, {18, 3}, {25, 3}, {24, 9}, {12, 4}}},
        LoopCase{"OneLevel", 1, 0, {{1, 0}, {2, 0}, {1000, 0}}},
        LoopCase{"WholeCatalogueRepeats", 4, 0, {{4, 3}, {5, 0}, {8, 3}, {9, 0}}},
        LoopCase{"LastLevelForEver", 4, 3, {{4, 3}, {5, 3}, {77, 3}}},
        LoopCase{"HugeLevelNumber", 10, 3, {{2147483647, 3 + (2147483647 - 11) % 7}}},
        // Numbers the store or an authored file may hold but no level has: no template, no crash.
        LoopCase{"LevelBelowOne", 3, 0, {{0, -1}, {-5, -1}}}, LoopCase{"Empty", 0, 0, {{1, -1}}}),
    CaseName{});

// The maker counts its own calls through a captured reference, which shows both when it runs and
// how often.
TEST(LevelPrefabTest, ATemplateIsMadeOnceWhenFirstAskedFor) {
    engine::World world;
    int made = 0;
    LevelPrefab lazy(LevelPrefab::Maker([&] {
        ++made;
        return world.CreateTemplate("Made");
    }));
    // Storing the maker must not run it; otherwise loading a catalogue would build all its boards
    // at once.
    EXPECT_EQ(made, 0);
    engine::GameObject* first = lazy.Get();
    EXPECT_NE(first, nullptr);
    // The second call has to return the stored template. A second run of the maker would give
    // another object and raise the count to 2.
    EXPECT_EQ(lazy.Get(), first);
    EXPECT_EQ(made, 1);
}

// A catalogue text and what parsing it must give. When usable is false, just the error's prefix is
// compared and the remaining columns are not looked at. entryErrors counts levels that carry an
// error of their own; problems counts the messages for the whole file.
struct CatalogueCase {
    const char* name;
    const char* json;
    bool usable;
    int loopStart;
    std::vector<std::string> files;
    std::size_t entryErrors;
    std::size_t problems;
};

class CatalogueFileTest : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueFileTest, EveryProblemNamesTheFileAndTheRestIsKept) {
    const CatalogueCase& c = GetParam();
    LevelCatalogueLoad load = ParseLevelCatalogue(c.json, "LevelsData.json");
    EXPECT_EQ(load.Ok(), c.usable) << load.error;
    if (!c.usable) {
        // rfind with start position 0 can match at the very beginning alone, so this tests for a
        // prefix: the message must open with the file's name.
        EXPECT_EQ(load.error.rfind("LevelsData.json: ", 0), 0u) << load.error;
        return;
    }
    EXPECT_EQ(load.indexOfFirstLevelInLoop, c.loopStart);
    std::vector<std::string> files;
    std::size_t errors = 0;
    // Faulty entries are collected too. They keep their place in the list, so the level numbers
    // after them still mean the same files.
    for (const auto& e : load.levels) {
        files.push_back(e.file);
        if (!e.error.empty()) ++errors;
    }
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(errors, c.entryErrors);
    EXPECT_EQ(load.problems.size(), c.problems);
    for (const auto& p : load.problems) EXPECT_EQ(p.rfind("LevelsData.json: ", 0), 0u) << p;
}

// Text that is not a JSON object, or has no levels, is unusable; smaller faults are reported and
// the rest is kept. A loop start of 2 with two levels is past the last index, 1, so it falls back
// to 0 with one problem. Among the entries with pars, the par "x" is a problem but leaves its
// level usable, while the entry without a file is both a problem and an entry error: 1 entry
// error, 2 problems. An empty levels list is still usable; the misspelt key beside it is the one
// problem.
INSTANTIATE_TEST_SUITE_P(
    Files, CatalogueFileTest,
    ::testing::Values(
        CatalogueCase{"Good",
                      R"({"indexOfFirstLevelInLoop": 1, "levels": ["levels/a.txt", "levels/b.txt"]})",
                      true,
                      1,
                      {"levels/a.txt", "levels/b.txt"},
                      0,
                      0},
        CatalogueCase{"NotJson", "{levels: [", false, 0, {}, 0, 0},
        CatalogueCase{"NotAnObject", "[1, 2]", false, 0, {}, 0, 0},
        CatalogueCase{"NoLevels", R"({"indexOfFirstLevelInLoop": 0})", false, 0, {}, 0, 0},
        CatalogueCase{"LoopStartTooLarge",
                      R"({"indexOfFirstLevelInLoop": 2, "levels": ["a.txt", "b.txt"]})",
                      true,
                      0,
                      {"a.txt", "b.txt"},
                      0,
                      1},
        CatalogueCase{"LoopStartNegative",
                      R"({"indexOfFirstLevelInLoop": -1, "levels": ["a.txt"]})",
                      true,
                      0,
                      {"a.txt"},
                      0,
                      1},
        CatalogueCase{"LoopStartMissing", R"({"levels": ["a.txt"]})", true, 0, {"a.txt"}, 0, 1},
        CatalogueCase{
            "PathsLeavingTheAssets",
            R"({"indexOfFirstLevelInLoop": 0, "levels": ["../secret.txt", "/etc/passwd", 7, "ok.txt"]})",
            true,
            0,
            {"../secret.txt", "/etc/passwd", "", "ok.txt"},
            3,
            3},
        CatalogueCase{
            "EntriesWithPars",
            R"({"indexOfFirstLevelInLoop": 0, "levels": [{"file": "a.txt", "par": 3}, {"file": "b.txt", "par": "x"}, {"par": 2}]})",
            true,
            0,
            {"a.txt", "b.txt", ""},
            1,
            2},
        CatalogueCase{"UnknownKey",
                      R"({"indexOfFirstLevelInLoop": 0, "levels": [], "levles": []})",
                      true,
                      0,
                      {},
                      0,
                      1}),
    CaseName{});

// A settings text, whether it can be used, and how many warnings it gives. The warnings are
// compared for unusable texts as well.
struct SettingsCase {
    const char* name;
    const char* json;
    bool usable;
    std::size_t warnings;
};

class SettingsFileTest : public ::testing::TestWithParam<SettingsCase> {};

// A syntax error or a value of the wrong kind refuses the whole record, unlike a number out of
// range, which costs just its own field. The data must then equal a fresh record, with nothing
// kept from the part that was read before the fault.
TEST_P(SettingsFileTest, AMalformedRecordGivesTheDefaultsOfANewOne) {
    const SettingsCase& c = GetParam();
    GameSettingsLoad load = ParseGameSettings(c.json, "GameSettingsData.json");
    EXPECT_EQ(load.Ok(), c.usable) << load.error;
    EXPECT_EQ(load.warnings.size(), c.warnings);
    if (!c.usable) {
        EXPECT_EQ(load.error.rfind("GameSettingsData.json: ", 0), 0u) << load.error;
        // The defaults of a newly created record.
        EXPECT_FALSE(load.data.autoStart);
        EXPECT_EQ(load.data.levelCompleteRestartDelay, 3.0f);
        EXPECT_EQ(load.data.gameOverRestartDelay, 2.0f);
        EXPECT_TRUE(load.data.showGameMenuOnStartGame);
        EXPECT_TRUE(load.data.hideGameMenuOnRoundEnded);
        EXPECT_EQ(load.data.reviveMenuCoolDownRounds, 2);
        EXPECT_FALSE(load.data.startGameString.has_value());
    }
}

// An empty object is valid, because a field left out keeps its default. 1e400 is beyond what a
// double can hold, and 1.5 is no whole number of rounds, so both refuse the record. A misspelt key
// refuses nothing and gives one warning.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(SettingsCase{"Empty", "{}", true, 0},
                      SettingsCase{"Broken", "{\"autoStart\": tru", false, 0},
                      SettingsCase{"WrongType", R"({"autoStart": "yes"})", false, 0},

                      SettingsCase{"NotFinite", R"({"levelCompleteRestartDelay": 1e400})", false, 0},
                      SettingsCase{"BadGesture", R"({"tutorialGesture": "Wave"})", false, 0},
                      SettingsCase{"FractionalRounds", R"({"reviveMenuCoolDownRounds": 1.5})", false, 0},
                      SettingsCase{"BadCurveKey", R"({"progressCurve": [{"time": 0}]})", false, 0},
                      SettingsCase{"Typo", R"({"autoStrat": true})", true, 1}),
    CaseName{});

// One field with a value outside its range. The value is JSON text, not a number, so a row can
// hold an array or a number too large for the field's own type.
struct SettingsRangeCase {
    const char* name;
    const char* field;
    const char* value;
    const char* said;  // the error's end: the value, the range and the default
    std::function<bool(const GameSettingsData&)> isDefault;
};
// GoogleTest finds this by argument lookup and prints the name for a failing case; without it, it
// would dump the struct's raw bytes.
void PrintTo(const SettingsRangeCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsRangeTest : public ::testing::TestWithParam<SettingsRangeCase> {};

// An authored number outside its range is an error naming the file and the field; that field keeps
// its default and the rest of the record is used.
TEST_P(SettingsRangeTest, ANumberOutOfRangeIsRefusedAndItsDefaultUsed) {
    const SettingsRangeCase& c = GetParam();
    // Puts the bad field between two good ones, as in {"autoStart": true,
    // "levelCompleteRestartDelay": 1e30, "gameOverCoroutineDelay": 1.5}. Reading has to carry on
    // past the bad value for the last field to arrive.
    const std::string json = std::string(R"({"autoStart": true, ")") + c.field + "\": " + c.value +
                             R"(, "gameOverCoroutineDelay": 1.5})";
    GameSettingsLoad load = ParseGameSettings(json, "GameSettingsData.json");
    // A number out of range goes into rangeErrors and leaves the load usable, so the caller has to
    // look at both.
    ASSERT_TRUE(load.Ok()) << load.error;
    ASSERT_EQ(load.rangeErrors.size(), 1u);
    // The whole message is compared, so a change to its wording or to the way numbers are printed
    // has to be made in the rows below as well.
    EXPECT_EQ(load.rangeErrors[0], std::string("GameSettingsData.json: \"") + c.field + "\" " + c.said);
    EXPECT_TRUE(c.isDefault(load.data));
    EXPECT_TRUE(load.data.autoStart);
    EXPECT_EQ(load.data.gameOverCoroutineDelay, 1.5f);
}

// The expected texts show the numbers as the loader prints them: 1e30 becomes 1e+30, and the
// default 0.6 appears as 0.600000024, the nearest float in nine digits. 5000000000 does not fit a
// 32-bit int, so it must be checked before it is narrowed, or the message would name another
// number. For the curve, one key out of range drops the whole curve, the good key 0 included.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsRangeTest,
    ::testing::Values(
        SettingsRangeCase{"HugeRestartDelay", "levelCompleteRestartDelay", "1e30",
                          "is 1e+30, outside 0..60; the default 3 is used",
                          [](const GameSettingsData& d) { return d.levelCompleteRestartDelay == 3.0f; }},
        SettingsRangeCase{"NegativeRestartDelay", "levelCompleteRestartDelay", "-1",
                          "is -1, outside 0..60; the default 3 is used",
                          [](const GameSettingsData& d) { return d.levelCompleteRestartDelay == 3.0f; }},
        SettingsRangeCase{"LongWinDelay", "levelCompleteCoroutineDelay", "61",
                          "is 61, outside 0..60; the default 0 is used",
                          [](const GameSettingsData& d) { return d.levelCompleteCoroutineDelay == 0.0f; }},
        SettingsRangeCase{"NegativeLossRestart", "gameOverRestartDelay", "-0.5",
                          "is -0.5, outside 0..60; the default 2 is used",
                          [](const GameSettingsData& d) { return d.gameOverRestartDelay == 2.0f; }},
        SettingsRangeCase{"NegativeCoolDown", "reviveMenuCoolDownRounds", "-1",
                          "is -1, outside 0..1000; the default 2 is used",
                          [](const GameSettingsData& d) { return d.reviveMenuCoolDownRounds == 2; }},
        SettingsRangeCase{"EndlessCoolDown", "reviveMenuCoolDownRounds", "5000000000",
                          "is 5000000000, outside 0..1000; the default 2 is used",
                          [](const GameSettingsData& d) { return d.reviveMenuCoolDownRounds == 2; }},
        SettingsRangeCase{
            "ScoreFractionAboveOne", "minPercentOfHighScoreToShowReviveMenu", "60",
            "is 60, outside 0..1; the default 0.600000024 is used",
            [](const GameSettingsData& d) { return d.minPercentOfHighScoreToShowReviveMenu == 0.6f; }},
        SettingsRangeCase{"NegativeChance", "reviveMenuRandomShowPercent", "-0.1",
                          "is -0.1, outside 0..1; the default 0.5 is used",
                          [](const GameSettingsData& d) { return d.reviveMenuRandomShowPercent == 0.5f; }},
        SettingsRangeCase{
            "CurveKeyFarOut", "progressCurve", R"([{"time": 0, "value": 0}, {"time": 1e9, "value": 1}])",
            "key 1: \"time\" is 1e+09, outside -1000..1000; the record's default (no curve) is used",
            [](const GameSettingsData& d) { return d.progressCurve.Length() == 0; }}),
    CaseName{});

// Sets the fields together, many to values that differ from their defaults (restart delay 4
// instead of 3, cool-down 3 instead of 2), so a field that is skipped or read under another's name
// shows up.
TEST(SettingsFileTest, EveryFieldIsReadUnderItsOwnName) {
    GameSettingsLoad load = ParseGameSettings(R"({
        "allowSound": true, "autoStart": true, "tutorialGesture": "SwipeUp", "startGameString": "Go",
        "showConnectingToOpponent": true, "showRaceCountdown": true, "showGameMenuOnStartGame": false,
        "hideGameMenuOnRoundEnded": false, "enableLevelEnd": true, "levelCompleteCoroutineDelay": 0.5,
        "levelCompleteRestartDelay": 4, "autoRestartOnGameOver": false, "showGameOverMenu": true,
        "gameOverCoroutineDelay": 1.5, "gameOverRestartDelay": 2.5, "enableReviveMenu": true,
        "reviveMenuCoolDownRounds": 3, "minPercentOfHighScoreToShowReviveMenu": 0.7,
        "reviveMenuRandomShowPercent": 0.25,
        "progressCurve": [{"time": 0, "value": 0}, {"time": 2, "value": 1, "inTangent": 0.5}]})",
                                              "settings");
    ASSERT_TRUE(load.Ok()) << load.error;
    const GameSettingsData& d = load.data;
    // The flags set to true are checked here and those set to false below, so two flags swapped
    // between the groups would fail.
    EXPECT_TRUE(d.allowSound && d.autoStart && d.showConnectingToOpponent && d.showRaceCountdown &&
                d.enableLevelEnd && d.showGameOverMenu && d.enableReviveMenu);
    EXPECT_FALSE(d.showGameMenuOnStartGame || d.hideGameMenuOnRoundEnded || d.autoRestartOnGameOver);
    EXPECT_EQ(d.tutorialGesture, TutorialGesture::SwipeUp);
    EXPECT_EQ(d.startGameString, std::optional<std::string>("Go"));
    EXPECT_FLOAT_EQ(d.levelCompleteCoroutineDelay, 0.5f);
    EXPECT_FLOAT_EQ(d.levelCompleteRestartDelay, 4.0f);
    EXPECT_FLOAT_EQ(d.gameOverCoroutineDelay, 1.5f);
    EXPECT_FLOAT_EQ(d.gameOverRestartDelay, 2.5f);
    EXPECT_EQ(d.reviveMenuCoolDownRounds, 3);
    EXPECT_FLOAT_EQ(d.minPercentOfHighScoreToShowReviveMenu, 0.7f);
    EXPECT_FLOAT_EQ(d.reviveMenuRandomShowPercent, 0.25f);
    EXPECT_FLOAT_EQ(d.progressCurve.LastKeyTime(), 2.0f);
    // Evaluated at the last key, where the result is that key's value whatever the tangents are.
    // The first key has no tangent, which shows that one may be left out.
    EXPECT_FLOAT_EQ(d.progressCurve.Evaluate(2.0f), 1.0f);
}

// Two dots are refused as a path segment but allowed inside a name, as in a..b.txt. The path
// levels/../../x.txt goes down one folder and up two, so it ends outside. A backslash is refused
// because some platforms read it as a separator.
TEST(AssetLocatorTest, AuthoredPathsMustStayInsideTheAssets) {
    EXPECT_TRUE(engine::AssetLocator::IsSafeRelative("levels/01.txt"));
    EXPECT_TRUE(engine::AssetLocator::IsSafeRelative("levels/a..b.txt"));
    EXPECT_FALSE(engine::AssetLocator::IsSafeRelative(""));
    EXPECT_FALSE(engine::AssetLocator::IsSafeRelative("/etc/passwd"));
    EXPECT_FALSE(engine::AssetLocator::IsSafeRelative("../x.txt"));
    EXPECT_FALSE(engine::AssetLocator::IsSafeRelative("levels/../../x.txt"));
    EXPECT_FALSE(engine::AssetLocator::IsSafeRelative("levels\\x.txt"));
}

// A scratch asset folder that CREASE_ASSETS points to while the test runs.
class AssetFolderTest : public FlowTest {
  protected:
    // Points the asset lookup at an empty folder. This must be done before a test calls
    // GameContent::Load.
    void SetUp() override {
        FlowTest::SetUp();
        const char* previous = std::getenv("CREASE_ASSETS");
        // Copied into a string at once, since the setenv below may invalidate the pointer from
        // getenv. An empty optional means the variable was not set, which is not the same as set
        // to nothing.
        if (previous) saved = previous;
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() /
               ("crease-flow-assets-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, so that a test sees
        // just the files it writes.
        std::filesystem::remove_all(root);
        // Write does not create folders, and an ofstream cannot open a file in a missing one, so
        // both are made here.
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "levels");
        setenv("CREASE_ASSETS", root.c_str(), 1);
    }
    // Puts the variable back as it was, or removes it if it was not set, so later tests in this
    // process find the environment unchanged.
    void TearDown() override {
        if (saved)
            setenv("CREASE_ASSETS", saved->c_str(), 1);
        else
            unsetenv("CREASE_ASSETS");
        std::filesystem::remove_all(root);
        FlowTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line of a test reads it. An existing file is replaced.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative) << text;
    }
    // Searches the log lines kept so far and counts errors alone; the same text logged as a
    // warning does not match.
    bool LoggedErrorContaining(const std::string& part) const {
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Gives 0 both without a counter and for a board without tiles, which is how the tests
    // recognise an error board.
    std::size_t TilesInPlay() {
        TileCounter* counter = TileCounter::Instance.Get();
        return counter ? counter->playableTiles.size() : 0;
    }

    std::filesystem::path root;
    std::optional<std::string> saved;
};

// With both data files missing, the content still holds one level, whose board is null. The scene
// must start on it and its Play button must work, so missing data does not end in a crash or an
// empty screen.
TEST_F(AssetFolderTest, AFolderWithoutDataStartsWithDefaultsAndAnErrorBoard) {
    auto content = GameContent::Load();
    EXPECT_TRUE(LoggedErrorContaining("GameSettingsData.json"));
    EXPECT_TRUE(LoggedErrorContaining("LevelsData.json"));
    ASSERT_EQ(content->levels.size(), 1u);
    EXPECT_FALSE(content->levels[0].level);
    EXPECT_EQ(content->settings.levelCompleteRestartDelay, 3.0f);
    ASSERT_TRUE(content->click && content->levelComplete && content->gameOver);
    Launch(content);
    EXPECT_TRUE(GameController::Instance);
    EXPECT_EQ(TilesInPlay(), 0u);
    EXPECT_TRUE(Click("Play"));
}

// The three entries are a good file, a missing one and one that does not parse. All three stay in
// the list, so level 2 still means the missing file and does not slide on to the next.
TEST_F(AssetFolderTest, AMissingOrBrokenLevelFileGivesAnErrorBoardForThatLevelOnly) {
    Write(
        "data/LevelsData.json",
        R"({"indexOfFirstLevelInLoop": 0, "levels": ["levels/good.txt", "levels/missing.txt", "levels/bad.txt"]})");
    Write("levels/good.txt", "2 2\n");
    Write("levels/bad.txt", "2 3\n");
    auto content = GameContent::Load();
    ASSERT_EQ(content->levels.size(), 3u);
    EXPECT_TRUE(content->levels[0].level);
    EXPECT_FALSE(content->levels[1].level);
    EXPECT_NE(content->levels[1].error.find("missing.txt"), std::string::npos);
    EXPECT_FALSE(content->levels[2].level);
    EXPECT_NE(content->levels[2].error.find("bad.txt:1:3"), std::string::npos) << content->levels[2].error;

    Prefs().SetInt("First Time", 1);
    // Level 2 maps to index 1, the missing file, so the launch below has no tiles in play.
    Prefs().SetInt("Level", 2);
    Launch(content);
    EXPECT_EQ(TilesInPlay(), 0u);
    Prefs().SetInt("Level", 1);
    // Made after Launch, so the count starts at 0 and the first event it sees belongs to the
    // restart. The loop below waits for that event before the tiles are counted.
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    GameController::Instance->Restart();
    while (loaded.count == 0) Frames(1);
    EXPECT_EQ(TilesInPlay(), 2u);
}

// The catalogue's own boards have 2 tiles and the file passed to Load has 4, so the tile count
// tells which was used.
TEST_F(AssetFolderTest, TheLevelFileOptionMakesOneFileTheWholeCatalogue) {
    Write("data/LevelsData.json",
          R"({"indexOfFirstLevelInLoop": 0, "levels": ["levels/a.txt", "levels/b.txt"]})");
    Write("levels/a.txt", "2 2\n");
    Write("levels/b.txt", "2 2\n");
    const std::string own = (root / "own.txt").string();
    Write("own.txt", "2 2 2 2\n");
    auto content = GameContent::Load(own);
    ASSERT_EQ(content->levels.size(), 1u);
    ASSERT_TRUE(content->levels[0].level);
    EXPECT_EQ(content->levels[0].level->tiles.size(), 4u);
    Prefs().SetInt("First Time", 1);
    // Level 9 is past a catalogue of one. The loop rule gives 0 + (9 - 1 - 1) % 1 = 0, so the
    // single file is played for this number too.
    Prefs().SetInt("Level", 9);
    Launch(content);
    EXPECT_EQ(TilesInPlay(), 4u);
}

// A restart delay no level could wait out: the file is refused for that field, and the next level
// loads after the default delay.
TEST_F(AssetFolderTest, ASettingsRecordOutOfRangeDoesNotKeepTheNextLevelFromLoading) {
    Write("data/GameSettingsData.json", R"({"levelCompleteRestartDelay": 1e30, "autoStart": true})");
    Write("data/LevelsData.json",
          R"({"indexOfFirstLevelInLoop": 0, "levels": ["levels/a.txt", "levels/b.txt"]})");
    Write("levels/a.txt", "2 2\n");
    Write("levels/b.txt", "2 2 2 2\n");
    auto content = GameContent::Load();
    EXPECT_TRUE(LoggedErrorContaining("GameSettingsData.json: \"levelCompleteRestartDelay\" is 1e+30"));
    EXPECT_EQ(content->settings.levelCompleteRestartDelay, 3.0f);
    EXPECT_TRUE(content->settings.autoStart);
    // Made before Launch, so the first scene counts as 1 and the next level's scene as 2.
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(content);
    GameController::Instance->LevelComplete();
    // Stops after 600 frames, so a next level that does not load fails the test and does not hang
    // it.
    for (int i = 0; i < 10 * 60 && loaded.count < 2; ++i) Frames(1);
    EXPECT_EQ(loaded.count, 2);
    // The first level has 2 tiles and the second has 4, so this shows that the game moved on and
    // did not load the same board again.
    EXPECT_EQ(TilesInPlay(), 4u);
}

TEST_F(AssetFolderTest, DataFilesPastTheSizeCapAreNotReadWhole) {
    // 2 << 20 is 2097152 spaces, about twice the cap of 1048576 bytes. Spaces before the closing
    // brace are valid JSON, so size is the one reason to refuse this file.
    Write("data/GameSettingsData.json", "{\"autoStart\": true" + std::string(2 << 20, ' ') + "}");
    auto content = GameContent::Load();
    EXPECT_TRUE(LoggedErrorContaining("GameSettingsData.json: larger than 1048576 bytes"));
    // The file says true, so false here means that its beginning was not used either.
    EXPECT_FALSE(content->settings.autoStart);
}

TEST_F(AssetFolderTest, TheShippedContentIsSoundAndEveryLevelParses) {
    // Without the variable, the lookup goes to the shipped assets and not to the scratch folder.
    // TearDown restores the variable afterwards.
    unsetenv("CREASE_ASSETS");
    // Drops lines logged during the set-up, so that the loop below judges the messages of this
    // load.
    engine::Log::Clear();
    auto content = GameContent::Load();
    for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    EXPECT_FALSE(content->levels.empty());
    // Checks the levels one by one and prints name and error, so a single run lists all the files
    // that do not parse.
    for (const auto& level : content->levels) EXPECT_TRUE(level.level) << level.name << ": " << level.error;
    EXPECT_TRUE(content->settings.allowSound);
}

}  // namespace
}  // namespace crease::test
