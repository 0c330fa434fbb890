// A whole level played through the real game: start-up, the play button, a finger swipe that folds
// the board to one tile, the win sequence with its feedback and confetti, and the next level's
// board after the reload; then the same script again, which must play out identically.
#include <gtest/gtest.h>

#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "consent/AnalyticsManager.h"
#include "engine/render/Camera.h"
#include "flow/ScoreManager.h"
#include "services/VibrationManager.h"
#include "tests/FlowFixture.h"
#include "ui/ConfettiBurst.h"
#include "ui/ProgressManager.h"

namespace crease::test {
namespace {

using Lines = std::vector<std::string>;

class LevelCycleTest : public FlowTest {
  protected:
    // A finger swipe from the screen point of a world point, 200 pixels along a screen direction.
    void Swipe(engine::Vec3 world, engine::Vec2 direction) {
        engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 screen = camera->WorldToScreenPoint(world);
        runtime->PerformSwipe({screen.x, screen.y}, direction * 200.0f);
    }
    std::size_t Tiles() {
        TileCounter* counter = TileCounter::Instance.Get();
        return counter ? counter->playableTiles.size() : 0;
    }

    // Plays level 1 ("2 2") to the win and into level 2; returns what an outside observer sees.
    std::string PlayOneLevel() {
        platform->SetSupportsVibration(true);
        GameSettingsData settings;
        settings.allowSound = true;
        EventCounter loaded(GameController::OnSceneLoadedEvent);
        EventCounter completed(GameController::OnLevelCompleteEvent);
        Launch(settings, {"2 2\n", "2 2 2 2\n"});
        EXPECT_EQ(Tiles(), 2u);
        EXPECT_TRUE(Click("Play"));
        Swipe({-0.5f, 0.0f, 0.0f}, {-1.0f, 0.0f});
        Seconds(0.6f);
        EXPECT_EQ(Tiles(), 1u);
        bool confetti = false;
        for (int i = 0; i < 6 * 60 && loaded.count < 2; ++i) {
            Frames(1);
            if (auto* burst = World().FindObjectOfType<ConfettiBurst>()) {
                confetti = true;
                // Under the camera rig's top object, so that it moves with the camera.
                EXPECT_EQ(burst->transform().Parent(), engine::Camera::Main()->transform().Root());
            }
        }
        EXPECT_EQ(completed.count, 1);
        EXPECT_TRUE(confetti);
        EXPECT_EQ(loaded.count, 2);
        EXPECT_EQ(ScoreManager::Level, 2);
        EXPECT_EQ(Tiles(), 4u);
        std::string observed;
        for (const auto& l : AnalyticsManager::DumpLines()) observed += l + "\n";
        for (const auto& c : PlayedClips()) observed += "sound " + c + "\n";
        for (const auto& r : haptics->Requests())
            observed += "haptic " + std::to_string(static_cast<int>(r.kind)) + " " +
                        std::to_string(r.milliseconds) + "\n";
        for (const auto& p : Prefs().DumpLines()) observed += p + "\n";
        return observed;
    }
};

TEST_F(LevelCycleTest, AFoldThatLeavesOneTileWinsAndTheNextLevelFollows) {
    const std::string observed = PlayOneLevel();
    EXPECT_EQ(AnalyticsManager::DumpLines(),
              (Lines{"analytics start level=1", "analytics finish complete=true score=0 level=1"}));
    // The merge's medium tap, then the win's peek; the click of the play button and the fanfare.
    EXPECT_NE(observed.find("haptic 1 50\nhaptic 2 0\n"), std::string::npos) << observed;
    EXPECT_NE(observed.find("sound levelComplete\n"), std::string::npos) << observed;
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
}

TEST_F(LevelCycleTest, TheHudBarShowsTheWayToOneTileAndAnUndoTakesItBack) {
    Launch(GameSettingsData{}, {"2 2 2 2\n"});
    ASSERT_TRUE(Click("Play"));
    Swipe({-1.5f, 0.0f, 0.0f}, {-1.0f, 0.0f});
    Seconds(0.6f);
    ASSERT_EQ(Tiles(), 2u);
    EXPECT_FLOAT_EQ(ProgressManager::Instance->percentComplete, 2.0f / 3.0f);
    ASSERT_TRUE(Click("Undo"));
    Seconds(0.6f);
    ASSERT_EQ(Tiles(), 4u);
    EXPECT_FLOAT_EQ(ProgressManager::Instance->percentComplete, 0.0f);
}

// The last tile is the win: an undo in the frame after the winning fold, or once the win has been
// counted, brings no board back, and the level is completed once.
TEST_F(LevelCycleTest, AnUndoAfterTheWinningFoldBringsNoBoardBack) {
    EventCounter completed(GameController::OnLevelCompleteEvent);
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{}, {"2 2\n", "2 2 2 2\n"});
    ASSERT_TRUE(Click("Play"));
    Swipe({-0.5f, 0.0f, 0.0f}, {-1.0f, 0.0f});
    for (int i = 0; i < 120 && Tiles() != 1; ++i) Frames(1);
    ASSERT_EQ(Tiles(), 1u);
    UndoMove* undo = World().FindObjectOfType<UndoMove>();
    ASSERT_NE(undo, nullptr);
    undo->Undo();
    Frames(1);
    EXPECT_EQ(Tiles(), 1u) << "an undo in the frame after the winning fold";
    for (int i = 0; i < 120 && !GameController::levelComplete; ++i) Frames(1);
    ASSERT_TRUE(GameController::levelComplete);
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
    undo->Undo();
    Seconds(0.2f);
    EXPECT_EQ(Tiles(), 1u) << "an undo once the win is counted";
    for (int i = 0; i < 6 * 60 && loaded.count < 2; ++i) Frames(1);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_EQ(Tiles(), 4u);
}

// What is won after an erase survives the next start: the erase leaves the first run's keys, so the
// start-up has no first-run defaults to write over the new progress.
TEST_F(LevelCycleTest, ALevelWonAfterAnEraseIsKeptAtTheNextStart) {
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Level", 2);
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{}, {"2 2\n", "2 2 2 2\n"});
    ASSERT_EQ(Tiles(), 4u);
    GameController::Instance->FactoryReset();
    for (int i = 0; i < 60 && loaded.count < 2; ++i) Frames(1);
    ASSERT_EQ(Tiles(), 2u);
    ASSERT_TRUE(Click("Play"));
    Swipe({-0.5f, 0.0f, 0.0f}, {-1.0f, 0.0f});
    for (int i = 0; i < 6 * 60 && loaded.count < 3; ++i) Frames(1);
    ASSERT_EQ(Prefs().GetInt("Level"), 2);
    // The next start of the application.
    World().LoadSceneNow(0);
    for (int i = 0; i < 10 && World().ActiveSceneIndex() != 1; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_EQ(Tiles(), 4u);
}

TEST_F(LevelCycleTest, TheSameScriptPlaysOutTheSameWayTwice) {
    const std::string first = PlayOneLevel();
    TearDown();
    SetUp();
    const std::string second = PlayOneLevel();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace crease::test
