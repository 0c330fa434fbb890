// The score service in a game scene: what it reads when created, the level requirement, the
// level-end multiplier and the round's coin account, and when coins reach the store.
#include <gtest/gtest.h>

#include "flow/ScoreManager.h"
#include "tests/FlowFixture.h"
#include "ui/CoinMenu.h"
#include "ui/ProgressManager.h"

namespace crease::test {
namespace {

// Each test prepares the preference store, launches a real game scene on it, drives the score
// service directly or through the controller and buttons, and then compares the static values, the
// store and the texts on screen. Values that creation should pick up are stored before the launch,
// because the service reads them in Awake. Score() dereferences the current scene's service, so it
// is usable only after a launch and is asked for afresh at each use. Tests about a round's coins
// click Play first where the account must open at the current balance.
class ScoreManagerTest : public FlowTest {
  protected:
    ScoreManager& Score() { return *ScoreManager::Instance; }
};

TEST_F(ScoreManagerTest, CreationReadsTheStoreWithLevelOneWhenMissing) {
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Coins", 42);
    Prefs().SetInt("High Score", 7);
    Launch(GameSettingsData{});
    EXPECT_EQ(ScoreManager::Level, 1);
    EXPECT_EQ(ScoreManager::Coins(), 42);
    EXPECT_EQ(ScoreManager::HighScore, 7);
    // Awake loads the balance before it calls ResetLevelValues, so the account opens at 42. In the
    // other order it would open at the old balance, and stored coins would count as earned.
    EXPECT_EQ(ScoreManager::CoinsAtStartOfRound, 42);
    EXPECT_EQ(ScoreManager::LevelEndMultiplier, 1.0f);
    // The coin counter shows the stored balance.
    EXPECT_EQ(CoinMenu::Instance->coinText->text, "42");
}

class DamagedLevelTest : public ScoreManagerTest, public ::testing::WithParamInterface<int> {};

// A damaged or hand-edited store: level 1 is played, shown and said to be played instead.
TEST_P(DamagedLevelTest, AStoredLevelBelowOneIsReadAsLevelOne) {
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Level", GetParam());
    Launch(GameSettingsData{}, {"2 2 2 2\n", "2 2\n"});
    EXPECT_EQ(ScoreManager::Level, 1);
    EXPECT_EQ(ProgressManager::Instance->levelText->text, "level 1");
    EXPECT_TRUE(Logged("ScoreManager: the stored level " + std::to_string(GetParam()) +
                       " is not a level number; level 1 is played"));
    // Templates and objects on their way out are still listed among the world's objects, so they
    // are skipped. Level 2's board would give two tiles here, not four.
    int tiles = 0;
    for (const auto& o : World().Objects())
        if (o->tag == "Tile" && !o->IsTemplate() && !o->IsDestroying()) ++tiles;
    EXPECT_EQ(tiles, 4) << "level 1's board";
}

// The last value is the smallest int, written as a subtraction because 2147483648 does not fit an
// int before the minus sign is applied.
INSTANTIATE_TEST_SUITE_P(Levels, DamagedLevelTest, ::testing::Values(0, -1, -2147483647 - 1));

// The round's coins before the level-end bonus outlive the reload, for the next scene to show.
TEST_F(ScoreManagerTest, TheCoinsEarnedBeforeTheLevelEndSurviveTheNextLoad) {
    // Counting begins before the launch, so the first scene makes the count 1 and the reload after
    // the win makes it 2.
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{});
    // Only the coins of the round itself: the win's reward pays its own.
    if (engine::GameObject* reward = World().Find("LevelReward")) World().Destroy(reward);
    ASSERT_TRUE(Click("Play"));
    ScoreManager::SetCoins(ScoreManager::Coins() + 9);
    ASSERT_EQ(ScoreManager::CoinsEarnedBeforeLevelEnd, 9);
    GameController::Instance->LevelComplete();
    // The wait is capped at 360 frames, so a reload that never comes fails the next assertion
    // instead of hanging the test.
    for (int i = 0; i < 6 * 60 && loaded.count < 2; ++i) Frames(1);
    ASSERT_EQ(loaded.count, 2);
    EXPECT_EQ(ScoreManager::CoinsEarnedThisRound, 0);
    // ResetLevelValues clears the round's other coin numbers but not this one. It holds the 9
    // until the next SetCoins works it out again.
    EXPECT_EQ(ScoreManager::CoinsEarnedBeforeLevelEnd, 9);
}

struct RequirementCase {
    int level;
    int required;
};

class RequirementTest : public ScoreManagerTest, public ::testing::WithParamInterface<RequirementCase> {};

TEST_P(RequirementTest, TheRequirementGrowsByFivePerLevelUpTo130) {
    Launch(GameSettingsData{});
    // Level is set after the launch because Awake would replace it with the stored level.
    ScoreManager::Level = GetParam().level;
    Score().ResetLevelProgress();
    EXPECT_EQ(Score().levelScoreRequired, GetParam().required);
    EXPECT_EQ(Score().levelScore, 0);
}

// The requirement is the level times 5 plus 35, held between 0 and 130: level 18 gives 90 + 35 =
// 125, level 19 exactly 130, and level -7 gives 0. The largest int would overflow in 32 bits.
INSTANTIATE_TEST_SUITE_P(Levels, RequirementTest,
                         ::testing::Values(RequirementCase{1, 40}, RequirementCase{18, 125},
                                           RequirementCase{19, 130}, RequirementCase{500, 130},
                                           RequirementCase{2147483647, 130}, RequirementCase{-7, 0}));

TEST_F(ScoreManagerTest, ScoreFillsTheBarAndMeetingTheRequirementAdvancesTheLevel) {
    Launch(GameSettingsData{});
    Score().ResetLevelProgress();
    Score().AddScore(10);
    EXPECT_EQ(ScoreManager::Score, 10);
    EXPECT_FLOAT_EQ(Score().levelPercentComplete, 0.25f);
    EXPECT_FLOAT_EQ(ProgressManager::Instance->percentComplete, 0.25f);
    // Level 1 requires 40 points, so the first 10 filled a quarter. These 30 bring the sum to
    // exactly 40, and reaching the requirement is enough.
    Score().AddScore(30);
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
}

TEST_F(ScoreManagerTest, ScoreBeforeAnyRequirementCompletesAtOnceAndShowsAFullBar) {
    Launch(GameSettingsData{});
    Score().AddScore(1);
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_FLOAT_EQ(ProgressManager::Instance->percentComplete, 1.0f);
}

struct MultiplierCase {
    const char* name;
    int startCoins;
    int collected;
    std::vector<float> multipliers;
    int balance;
    int earnedThisRound;
    // Holds the latest bonus alone, not the sum of several.
    int atLevelEnd;
    int beforeLevelEnd;
};

class MultiplierTest : public ScoreManagerTest, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(MultiplierTest, TheBonusIsTheRoundsCoinsTimesTheMultiplierLessOneRoundedUp) {
    const MultiplierCase& c = GetParam();
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Coins", c.startCoins);
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Play"));
    ScoreManager::SetCoins(ScoreManager::Coins() + c.collected);
    // For 7 coins and 1.5 the bonus is 0.5 * 7 = 3.5, rounded up to 4. With 2.0 twice on 10 coins,
    // the first bonus is 10 and the second 20, since the round then stands at 20; the balance is
    // 40 and the part before the level end reads 40 - 20 = 20.
    for (float m : c.multipliers) Score().AddLevelEndCoinsMultiplier(m);
    EXPECT_EQ(ScoreManager::Coins(), c.balance);
    EXPECT_EQ(ScoreManager::CoinsEarnedThisRound, c.earnedThisRound);
    EXPECT_EQ(ScoreManager::CoinsEarnedAtLevelEnd, c.atLevelEnd);
    EXPECT_EQ(ScoreManager::CoinsEarnedBeforeLevelEnd, c.beforeLevelEnd);
    EXPECT_EQ(CoinMenu::Instance->coinText->text, std::to_string(c.balance));
}

INSTANTIATE_TEST_SUITE_P(Examples, MultiplierTest,
                         ::testing::Values(MultiplierCase{"TimesThree", 100, 20, {3.0f}, 160, 60, 40, 20},
                                           MultiplierCase{"OneAndAHalfOnSeven", 0, 7, {1.5f}, 11, 11, 4, 7},
                                           MultiplierCase{
                                               "TimesOneAddsNothing", 5, 10, {1.0f}, 15, 10, 0, 10},
                                           // The second bonus counts the first one in.
                                           MultiplierCase{"Twice", 0, 10, {2.0f, 2.0f}, 40, 40, 20, 20}),
                         CaseName{});

TEST_F(ScoreManagerTest, CoinsReachTheStoreOnAWinOnALossAndWhenTheSceneGoes) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{});
    ScoreManager::SetCoins(9);
    // SetCoins changes only the balance in memory and the counter, so the store still reads 0.
    EXPECT_EQ(Prefs().GetInt("Coins"), 0);
    Score().GameOver();
    EXPECT_EQ(Prefs().GetInt("Coins"), 9);
    ScoreManager::SetCoins(12);
    Score().LevelComplete();
    EXPECT_EQ(Prefs().GetInt("Coins"), 12);
    ScoreManager::SetCoins(15);
    // Neither a win nor a loss stores the 15. The old scene's service writes it in OnDestroy,
    // which has to happen before the new scene's Awake reads the balance.
    GameController::Instance->Restart();
    while (loaded.count < 2) Frames(1);
    EXPECT_EQ(Prefs().GetInt("Coins"), 15);
    EXPECT_EQ(ScoreManager::Coins(), 15);
    // A new scene reloads what was stored, whatever was in memory.
    EXPECT_EQ(ScoreManager::Level, 2);
}

TEST_F(ScoreManagerTest, TheRoundsAccountOpensWhenTheRoundStarts) {
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Coins", 30);
    Launch(GameSettingsData{});
    ScoreManager::SetCoins(35);
    EXPECT_EQ(ScoreManager::CoinsEarnedThisRound, 5);
    // Before Play the account was measured from the 30 read at creation. Starting the round moves
    // its base to 35, so the next coin counts as 1 and not as 6.
    ASSERT_TRUE(Click("Play"));
    EXPECT_EQ(ScoreManager::CoinsAtStartOfRound, 35);
    ScoreManager::SetCoins(36);
    EXPECT_EQ(ScoreManager::CoinsEarnedThisRound, 1);
}

TEST_F(ScoreManagerTest, ANewHighScoreIsStored) {
    Launch(GameSettingsData{});
    Score().AddScore(0);
    // NewHighScore copies the score without comparing it with the old best, so deciding whether it
    // is a record is left to its caller.
    ScoreManager::Score = 33;
    Score().NewHighScore();
    EXPECT_EQ(ScoreManager::HighScore, 33);
    EXPECT_EQ(Prefs().GetInt("High Score"), 33);
}

}  // namespace
}  // namespace crease::test
