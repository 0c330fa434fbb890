// The HUD's coach against the solver: its dead-end verdict on random boards, and hints that,
// followed from the start of every shipped level, win it in exactly its par. The advisor's worker
// answers off the main thread; the tests wait for it between frames as scripted runs do.
#include "ui/BoardCoach.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/render/Camera.h"
#include "flow/FoldAdvisor.h"
#include "flow/LevelCatalogueFile.h"
#include "flow/LevelResults.h"
#include "tests/FlowFixture.h"
#include "tools/lib/Solver.h"
#include "tools/lib/SolverAdvice.h"
#include "tutorial/TutorialMenu.h"

namespace crease::test {
namespace {

// Runs the game with the real solver behind the advisor and compares what the coach shows with
// what the solver finds. Advice arrives from a worker, so a test calls Answered after a launch or
// a fold before it relies on the coach's status or advice. Fold then turns the advised place and
// direction into a swipe on the screen, which takes the same path as a player's input. Tests that
// play several boards build a fresh runtime and reset the run state for each.
class BoardCoachTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        FoldAdvisor::Install(SolverAdvice());
    }
    void TearDown() override {
        FoldAdvisor::Shutdown();
        FlowTest::TearDown();
    }

    // A frame, the advisor's answer to what that frame showed, and a frame to pick it up.
    void Answered() {
        Frames(1);
        FoldAdvisor::WaitIdle();
        Frames(1);
    }

    BoardCoach& Coach() {
        BoardCoach* coach = World().FindObjectOfType<BoardCoach>();
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function.
        EXPECT_NE(coach, nullptr);
        return *coach;
    }

    std::string Status() {
        const engine::Text* text = Coach().statusText.Get();
        const engine::GameObject* panel = Coach().statusPanel.Get();
        // A hidden panel counts as no message, even if its text still holds an earlier one.
        return text && panel && panel->ActiveSelf() ? text->text : "";
    }

    // Takes x and z on the board's plane at height zero. The camera turns them into the swipe's
    // starting pixel, and the second afterwards gives the fold time to finish.
    void Fold(float x, float z, Direction direction) {
        engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 at = camera->WorldToScreenPoint({x, 0.0f, z});
        const engine::Vec2 delta = direction == Direction::Up     ? engine::Vec2{0, 200}
                                   : direction == Direction::Down ? engine::Vec2{0, -200}
                                   : direction == Direction::Left ? engine::Vec2{-200, 0}
                                                                  : engine::Vec2{200, 0};
        runtime->PerformSwipe({at.x, at.y}, delta);
        Seconds(1.0f);
    }
};

TEST_F(BoardCoachTest, SaysNoWayOnExactlyWhenTheSolverFindsNoWin) {
    // Small random boards of 2s and 4s, a good share of them dead from the start.
    const unsigned seed = 15;
    std::mt19937 random(seed);
    int dead = 0;
    for (int round = 0; round < 24; ++round) {
        std::string text;
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                const unsigned pick = random() % 5;
                // Of five picks, one leaves a gap, two give a 2 and two give a 4.
                text += pick == 0 ? ". " : pick <= 2 ? "2 " : "4 ";
            }
            text += "\n";
        }
        const LevelParseResult parsed = ParseLevel(text, "random");
        if (!parsed.Ok() || parsed.level->tiles.size() < 2) continue;
        // Reset first, because a plain assignment would build the new runtime while the old one
        // was still alive.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        ResetRunState();
        Launch(GameSettingsData{}, {text});
        Answered();
        const bool unsolvable = Solver().Solve(parsed.level->tiles).status == SolveStatus::Unsolvable;
        dead += unsolvable ? 1 : 0;
        EXPECT_EQ(Status(), unsolvable ? BoardCoach::DeadEndText : "") << "seed " << seed << ", board\n"
                                                                       << text;
    }
    // Without this, a run of solvable boards alone would pass and never test the dead-end text.
    EXPECT_GT(dead, 2) << "the random boards should include dead ends";
}

TEST_F(BoardCoachTest, AHintLightsTheGroupThenShowsTheWayAndCapsTheStarsAtTwo) {
    auto content = MakeContent(GameSettingsData{}, {"2 2 2 2\n"});
    // Par equals the two folds played below, so the missing third star comes from the hint and not
    // from extra folds.
    content->levels[0].par = 2;
    Launch(content);
    Answered();
    Coach().Hint();
    EXPECT_EQ(Coach().HintStage(), 1);
    EXPECT_NE(World().Find("HintGlow"), nullptr);
    Coach().Hint();
    EXPECT_EQ(Coach().HintStage(), 2);
    // The way is shown by the tutorial's hand.
    TutorialMenu* overlay = TutorialMenu::Instance.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->HandShown());
    EXPECT_EQ(World().Find("HintHand"), nullptr);
    // Both stages on one board count as a single hint.
    EXPECT_EQ(LevelResults::HintsUsed, 1);
    // Copied before the fold, since the fold makes a new board and this advice belongs to the old
    // one.
    const FoldAdvice advice = *Coach().Advice();
    Fold(advice.x, advice.z, advice.direction);
    // A new board: the hint is gone until asked for again.
    EXPECT_EQ(Coach().HintStage(), 0);
    EXPECT_EQ(World().Find("HintGlow"), nullptr);
    EXPECT_FALSE(overlay->HandShown());
    // The second board needs its own answer before its advice can be read.
    Answered();
    const FoldAdvice next = *Coach().Advice();
    Fold(next.x, next.z, next.direction);
    EXPECT_TRUE(GameController::levelComplete);
    EXPECT_EQ(LevelResults::LastStars, 2);
}

TEST_F(BoardCoachTest, WhileATutorialStepHoldsTheHandTheHintDrawsItsOwn) {
    Launch(GameSettingsData{}, {"2 2 2 2\n"});
    Answered();
    TutorialMenu* overlay = TutorialMenu::Instance.Get();
    ASSERT_NE(overlay, nullptr);
    // Occupies the shared hand before any hint is asked for, which forces the coach to draw its
    // own.
    overlay->ShowTap({0.0f, 0.0f, 0.0f});
    Coach().Hint();
    Coach().Hint();
    EXPECT_EQ(Coach().HintStage(), 2);
    EXPECT_NE(World().Find("HintHand"), nullptr);
    // Clearing the hint leaves the tutorial's hand alone.
    const FoldAdvice advice = *Coach().Advice();
    Fold(advice.x, advice.z, advice.direction);
    EXPECT_EQ(World().Find("HintHand"), nullptr);
    EXPECT_TRUE(overlay->HandShown());
}

TEST_F(BoardCoachTest, HintsFollowedFromTheStartWinEveryShippedLevelInPar) {
    const std::string assets = std::string(CREASE_SOURCE_DIR) + "/assets/";
    const LevelCatalogueLoad catalogue = LoadLevelCatalogueFile(assets + "data/LevelsData.json");
    ASSERT_TRUE(catalogue.Ok()) << catalogue.error;
    for (const LevelCatalogueEntry& entry : catalogue.levels) {
        // Names the level file in each failure inside the loop.
        SCOPED_TRACE(entry.file);
        auto content = MakeContent(GameSettingsData{}, {});
        // Replaces the whole list, so the level under test is the only one and sits at index 0.
        content->levels = GameContent::LoadLevels({assets + entry.file});
        ASSERT_TRUE(content->levels[0].level) << content->levels[0].error;
        content->levels[0].par = entry.par;
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        ResetRunState();
        Launch(content);
        int folds = 0;
        // Allows one fold beyond par: with a par of 3 the loop gives up after 4 folds, so hints
        // that lead nowhere fail the checks below instead of looping for ever.
        while (!GameController::levelComplete && folds <= entry.par) {
            Answered();
            // Must come before the dereference below, as reading an empty optional is undefined.
            ASSERT_TRUE(Coach().Advice().has_value());
            const FoldAdvice advice = *Coach().Advice();
            ASSERT_EQ(advice.verdict, FoldAdvice::Verdict::Winnable) << advice.problem;
            Fold(advice.x, advice.z, advice.direction);
            ++folds;
        }
        EXPECT_TRUE(GameController::levelComplete);
        // Checked for equality, so a win in fewer folds fails too: it would mean the catalogue's
        // par is not the shortest way.
        EXPECT_EQ(folds, entry.par);
    }
}

}  // namespace
}  // namespace crease::test
