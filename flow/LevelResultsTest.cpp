// Stars and bests: the thresholds against par, a best that only ever improves, and a real win in
// the game scene scored against its board's par.
#include "flow/LevelResults.h"

#include <gtest/gtest.h>

#include "board/UndoMove.h"
#include "flow/ScoreManager.h"
#include "tests/FlowFixture.h"
#include "ui/FoldCounter.h"

namespace crease::test {
namespace {

struct StarsCase {
    int folds;
    int par;
    bool hinted;
    int stars;
};

TEST(LevelResultsStars, ThreeAtParTwoWithinTwoFoldsOneBeyondAndHintsCapAtTwo) {
    const StarsCase cases[] = {
        {4, 4, false, 3},
        {3, 4, false, 3},
        {5, 4, false, 2},
        {6, 4, false, 2},
        {7, 4, false, 1},
        {30, 4, false, 1},
        {4, 4, true, 2},
        {6, 4, true, 2},
        {7, 4, true, 1},
        {1, 1, false, 3},
        // A board without a recorded par cannot be judged against it.
        {2, 0, false, 1},
    };
    for (const StarsCase& c : cases)
        EXPECT_EQ(LevelResults::Stars(c.folds, c.par, c.hinted), c.stars)
            << c.folds << " folds, par " << c.par << (c.hinted ? ", hinted" : "");
}

TEST(LevelResultsFoldCounter, SaysFoldsAndPar) {
    EXPECT_EQ(FoldCounter::Format(0, 4), "0 folds \u00B7 par 4");
    EXPECT_EQ(FoldCounter::Format(1, 4), "1 fold \u00B7 par 4");
    EXPECT_EQ(FoldCounter::Format(3, 0), "3 folds");
}

class LevelResultsTest : public FlowTest {};

TEST_F(LevelResultsTest, ABestIsNeverLoweredByAWorsePlay) {
    struct Play {
        int stars, folds;
        LevelBest after;
    };
    const Play plays[] = {{2, 6, {2, 6}}, {1, 9, {2, 6}}, {3, 4, {3, 4}}, {2, 5, {3, 4}}, {2, 3, {3, 3}}};
    for (const Play& p : plays) {
        const LevelBest best = LevelResults::SaveBest(5, p.stars, p.folds);
        EXPECT_EQ(best.stars, p.after.stars);
        EXPECT_EQ(best.folds, p.after.folds);
        EXPECT_EQ(Prefs().GetInt("Best Stars 5"), p.after.stars);
        EXPECT_EQ(Prefs().GetInt("Best Folds 5"), p.after.folds);
    }
    // Another board keeps its own record; a damaged value reads as what it can mean.
    EXPECT_EQ(LevelResults::LoadBest(6).stars, 0);
    Prefs().SetInt("Best Stars 6", 9);
    EXPECT_EQ(LevelResults::LoadBest(6).stars, 3);
}

TEST_F(LevelResultsTest, AWinIsScoredAgainstItsBoardsParAndRaisesTheHighestLevel) {
    // A row of four 2s takes two folds; the catalogue says its par is 2.
    auto content = MakeContent(GameSettingsData{}, {"2 2 2 2\n", "2 2\n"});
    content->levels[0].par = 2;
    Launch(content);
    EXPECT_EQ(LevelResults::ParOfLevel(1), 2);
    Click("Play");
    Frames(30);
    auto* undo = World().FindObjectOfType<UndoMove>();
    ASSERT_NE(undo, nullptr);
    const float y = 960.0f / 2.0f;
    // Fold the left half onto the right, then the pair that is left.
    runtime->PerformSwipe({270.0f - 100.0f, y}, {200.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_EQ(LevelResults::Folds(World()), 1);
    runtime->PerformSwipe({270.0f + 10.0f, y}, {200.0f, 0.0f});
    Seconds(1.5f);
    EXPECT_EQ(LevelResults::LastStars, 3);
    EXPECT_EQ(LevelResults::LastFolds, 2);
    EXPECT_EQ(Prefs().GetInt("Best Stars 1"), 3);
    EXPECT_EQ(Prefs().GetInt("Best Folds 1"), 2);
    EXPECT_EQ(Prefs().GetInt("Highest Level"), 2);
    EXPECT_EQ(ScoreManager::Level, 2);
}

}  // namespace
}  // namespace crease::test
