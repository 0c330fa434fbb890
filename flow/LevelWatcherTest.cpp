// Hot reload of the level file: a good edit loads the new board in place, a bad one keeps the old
// board playing and says what is wrong, and a file that goes or turns into a directory is reported
// and picked up again once it is back.
#include "flow/LevelWatcher.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "board/TileCounter.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

class LevelWatcherTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("crease-watch-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "level.txt").string();
    }
    void TearDown() override {
        LevelWatcher::Begin(nullptr);
        FlowTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    // Writes the file with a modification time of its own, as a save seconds later would have.
    void Save(const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        static int tick = 0;
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++tick));
    }
    std::size_t Tiles() {
        TileCounter* counter = TileCounter::Instance.Get();
        return counter ? counter->playableTiles.size() : 0;
    }
    LevelWatcher& Watcher() { return *World().FindObjectOfType<LevelWatcher>(); }
    // Past the next look at the file, and the reload it may ask for.
    void NextLook() { Seconds(LevelWatcher::CheckSeconds + 0.1f); }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(LevelWatcherTest, AGoodEditReloadsTheBoardAndABadOneKeepsItPlaying) {
    Save("2 2\n");
    auto content = GameContent::LoadLevels({path});
    auto game = MakeContent(GameSettingsData{}, {});
    game->levels = content;
    LevelWatcher::Begin(game);
    Launch(game);
    ASSERT_NE(World().FindObjectOfType<LevelWatcher>(), nullptr);
    EXPECT_EQ(Tiles(), 2u);

    Save("2 2 2 2\n");
    NextLook();
    EXPECT_EQ(Tiles(), 4u) << "the new board is in play";
    EXPECT_EQ(Watcher().Problem(), "");

    Save("2 2 x 2\n");
    NextLook();
    EXPECT_EQ(Tiles(), 4u) << "the old board keeps playing";
    EXPECT_NE(Watcher().Problem().find(path + ":1:5:"), std::string::npos) << Watcher().Problem();

    Save("4 4\n4 4\n");
    NextLook();
    EXPECT_EQ(Tiles(), 4u);
    EXPECT_EQ(Watcher().Problem(), "");
    EXPECT_TRUE(Logged(path + ": changed on disk; the level is loaded again"));
}

TEST_F(LevelWatcherTest, AFileThatGoesOrBecomesADirectoryIsReportedAndTheBoardPlaysOn) {
    Save("2 2\n");
    auto game = MakeContent(GameSettingsData{}, {});
    game->levels = GameContent::LoadLevels({path});
    LevelWatcher::Begin(game);
    Launch(game);

    std::filesystem::remove(path);
    NextLook();
    EXPECT_EQ(Tiles(), 2u);
    EXPECT_NE(Watcher().Problem().find("is gone"), std::string::npos) << Watcher().Problem();

    std::filesystem::create_directory(path);
    NextLook();
    EXPECT_EQ(Tiles(), 2u);
    EXPECT_NE(Watcher().Problem().find("is a directory"), std::string::npos) << Watcher().Problem();

    std::filesystem::remove(path);
    Save("2 2 2 2\n");
    NextLook();
    EXPECT_EQ(Tiles(), 4u);
    EXPECT_EQ(Watcher().Problem(), "");
}

}  // namespace
}  // namespace crease::test
