// The shipped tutorial played as a player would, through the headless driver and the real input
// path: the first level's hand and its line, the fold it waits for, the praise and the coins; a
// skip that is remembered; a quit half-way that starts the tutorial again; a broken tutorial file
// that leaves the game playable without it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lib/HeadlessDriver.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

struct DriverRun {
    int status = -1;
    std::string out;
    std::string err;
};

DriverRun Drive(const std::string& script, const std::vector<std::string>& args) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    DriverRun run;
    run.status = RunHeadless(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A first run opens on the consent screen; its Play leads to the start screen.
const std::string FirstRun = "frames 2\nclick ConsentPlay\n";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class TutorialPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("crease-tutorial-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        prefs = (folder / "prefs.sqlite").string();
    }
    void TearDown() override {
        unsetenv("CREASE_ASSETS");
        fs::remove_all(folder);
    }
    std::vector<std::string> Args() const { return {"--prefs", prefs}; }

    fs::path folder;
    std::string prefs;
};

TEST_F(TutorialPlay, TheFirstLevelShowsTheSwipeWaitsForTheFoldThenPraisesAndPays) {
    DriverRun run = Drive(
        "frames 2\n"
        "click ConsentPlay\n"
        "click Play\n"
        "seconds 1\n"
        "dump log\n"
        "dump state\n"
        "swipe -0.5 0 Right\n"
        "settle\n"
        "seconds 1.5\n"
        "dump state\n"
        "dump log\n",
        Args());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string beforeFold = run.out.substr(0, run.out.find("state level=1"));
    EXPECT_TRUE(Has(beforeFold, "log info Tutorial: Swipe across the 2s")) << run.out;
    EXPECT_TRUE(Has(run.out, "state level=1 coins=0"));
    EXPECT_TRUE(Has(run.out, "state level=2 coins=25")) << run.out;
    EXPECT_TRUE(Has(run.out, "log info Tutorial \"first-fold\" finished"));
    EXPECT_TRUE(Has(run.out, "log info Praise: Perfect"));
    EXPECT_TRUE(Has(run.out, "log info Level 1 won in 1 fold"));
}

TEST_F(TutorialPlay, APlayerWhoFoldsBeforeTheHandAppearsIsNotAskedAndASkipIsRemembered) {
    DriverRun early =
        Drive(FirstRun + "click Play\nswipe -0.5 0 Right\nsettle\nseconds 1\ndump log\nquit\n", Args());
    EXPECT_FALSE(Has(early.out, "Tutorial: Swipe across")) << early.out;
    EXPECT_TRUE(Has(early.out, "Tutorial \"first-fold\" finished"));

    // Level 2 now: its tutorial can be skipped by its button, and then stays away.
    DriverRun skipped = Drive("click Play\nseconds 1\nclick SkipTutorial\ndump log\n", Args());
    EXPECT_TRUE(Has(skipped.out, "Tutorial \"which-half\" skipped")) << skipped.out << skipped.err;
    DriverRun again = Drive("click Play\nseconds 1\ndump log\ndump state\n", Args());
    EXPECT_TRUE(Has(again.out, "state level=2"));
    EXPECT_FALSE(Has(again.out, "which-half")) << again.out;
}

TEST_F(TutorialPlay, QuittingHalfWayStartsTheTutorialAgainWithTheLevel) {
    DriverRun first = Drive(FirstRun + "click Play\nseconds 1\nquit\n", Args());
    ASSERT_EQ(first.status, 0);
    DriverRun second = Drive("dump state\nclick Play\nseconds 1\ndump log\n", Args());
    EXPECT_TRUE(Has(second.out, "state level=1"));
    EXPECT_TRUE(Has(second.out, "log info Tutorial: Swipe across the 2s")) << second.out;
}

TEST_F(TutorialPlay, ABrokenTutorialFileIsNamedAndTheGamePlaysWithoutIt) {
    // The shipped assets, with a tutorial file cut short.
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "data");
    const fs::path shipped = fs::path(CREASE_SOURCE_DIR) / "assets";
    for (const char* sub : {"levels", "sounds"}) fs::create_directory_symlink(shipped / sub, assets / sub);
    for (const auto& entry : fs::directory_iterator(shipped / "data"))
        if (entry.path().filename() != "TutorialData.json")
            fs::create_symlink(entry.path(), assets / "data" / entry.path().filename());
    std::ofstream(assets / "data" / "TutorialData.json") << "{\"tutorials\": [";
    setenv("CREASE_ASSETS", assets.c_str(), 1);
    DriverRun run = Drive(
        "click Play\nseconds 1\nswipe -0.5 0 Right\nsettle\nseconds 1.5\ndump state\ndump log\n", Args());
    EXPECT_TRUE(
        Has(run.out, "log error " + (assets / "data" / "TutorialData.json").string() + ": not valid JSON"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "the game plays without its tutorial"));
    EXPECT_FALSE(Has(run.out, "Tutorial: "));
    EXPECT_TRUE(Has(run.out, "state level=2 coins=25")) << "the level is played and paid as usual";
}

}  // namespace
}  // namespace crease
