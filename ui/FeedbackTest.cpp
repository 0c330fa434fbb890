// Praise, the coin pop-up's arithmetic, the transaction text, the level strip's cells, and what a
// win pays and shows in the real game scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "flow/LevelReward.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "tests/FlowFixture.h"
#include "ui/CoinMenu.h"
#include "ui/CoinPopUpMenu.h"
#include "ui/LevelCompleteBanner.h"
#include "ui/LevelProgressTemplate.h"
#include "ui/LevelStrip.h"
#include "ui/PopUpCoin.h"
#include "ui/UIBuild.h"
#include "ui/UIFeedback.h"

namespace crease::test {
namespace {

// Drives the feedback services through their static calls, steps the simulated clock, then reads
// the results back through the singletons and the log. Two fixtures launch a game: this one with
// the default settings and one small board, and RewardTest with stored coins, a level and a par
// chosen per test. StripTest builds its cell by hand without a launch, and the Praise test calls
// plain static functions with no fixture. Helpers that return the newest text or pop-up rely on
// new objects being listed last.
class FeedbackTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        GameSettingsData settings;
        Launch(settings, {"2 2\n2 2\n"});
    }
    static std::string Counter() { return CoinMenu::Instance->coinText->text; }
    // The texts created under the service, newest last.
    std::vector<std::string> FeedbackTexts() {
        // Inactive texts are included, and children without a text are skipped, so the result can
        // be shorter than the child list.
        std::vector<std::string> texts;
        for (engine::Transform* child : UIFeedback::Instance->transform().Children())
            if (auto* t = child->gameObject()->GetComponentInChildren<engine::Text>(true))
                texts.push_back(t->text);
        return texts;
    }
    // Inactive pop-ups are searched too, because an award of nothing leaves one that is switched
    // off. Null means none was created.
    CoinPopUpMenu* PopUp() {
        std::vector<CoinPopUpMenu*> all = World().FindObjectsOfType<CoinPopUpMenu>(true);
        return all.empty() ? nullptr : all.back();
    }
};

// The expected image count is the amount times the multiplier with the fraction dropped: 9 × 0.5 =
// 4.5 gives 4, and 1 × 0.5 gives 0.
struct PopUpCase {
    std::string name;
    int amount;
    float multiplier;
    int images;
};

class CoinPopUp : public FeedbackTest, public ::testing::WithParamInterface<PopUpCase> {};

// Follows one pop-up frame by frame from its creation to its removal, for each amount and
// multiplier in the table.
TEST_P(CoinPopUp, TheCounterStartsBelowTheTotalByTheAmountAndReachesItWithTheLastCoin) {
    const PopUpCase& c = GetParam();
    // The total already includes the award when the pop-up opens, so the counter has to step back
    // to 100 and climb again.
    ScoreManager::SetCoins(100 + c.amount);
    // Set on the prefab before the call, so that the pop-up made from it carries the case's
    // multiplier.
    UIFeedback::Instance->coinPopUpPrefab->GetComponent<CoinPopUpMenu>()->coinAmountMultiplier = c.multiplier;
    UIFeedback::ShowCoinPopUp(c.amount);
    CoinPopUpMenu* popUp = PopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(static_cast<int>(popUp->coins.size()), c.images);
    // Without images no coin could ever raise the counter, so it must show the full total at once:
    // 101 for an award of 1.
    EXPECT_EQ(Counter(), std::to_string(c.images > 0 ? 100 : 100 + c.amount));
    // The counter climbs as each coin lands, never past the total, and ends on it; the pop-up
    // removes itself once it is over.
    engine::Ref<CoinPopUpMenu> live(popUp);
    // Holds the starting value and then each new value; a frame that changes nothing adds no
    // entry.
    std::vector<int> seen{std::stoi(Counter())};
    int amountShown = 0;
    int collected = 0;
    // The 240 frames are only an upper limit; the loop ends as soon as the reference finds the
    // pop-up gone.
    for (int frame = 0; frame < 240 && live; ++frame) {
        // The first character is cut off before parsing. Keeping the maximum means that a count
        // that overshoots the award, even for one frame, fails the check below.
        if (live->coinText) amountShown = std::max(amountShown, std::stoi(live->coinText->text.substr(1)));
        // Read before the frame is stepped, because the pop-up may be gone afterwards. The value
        // kept is the last one seen while it was alive.
        collected = live->coinsImagesCollected;
        Frames(1);
        if (int v = std::stoi(Counter()); v != seen.back()) seen.push_back(v);
    }
    EXPECT_FALSE(live) << "the pop-up is gone";
    EXPECT_EQ(seen.back(), 100 + c.amount);
    // Strictly rising values that end on the total also prove that the counter never went past it.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    // At most one change per coin. Fewer are allowed, since several coins can land within one
    // frame and a landing need not change the whole number.
    EXPECT_LE(static_cast<int>(seen.size()) - 1, c.images);
    if (c.images > 0) {
        EXPECT_EQ(collected, c.images);
        EXPECT_EQ(amountShown, c.amount) << "the counting amount reaches the award and never passes it";
    }
}

// Three coins at 2.0 give six images, more than there are coins to count, so some landings cannot
// move the number.
INSTANTIATE_TEST_SUITE_P(Amounts, CoinPopUp,
                         ::testing::Values(PopUpCase{"NineGiveFour", 9, 0.5f, 4},
                                           PopUpCase{"TenGiveFive", 10, 0.5f, 5},
                                           PopUpCase{"ThreeAtTwoPerCoin", 3, 2.0f, 6},
                                           PopUpCase{"OneGivesNoImage", 1, 0.5f, 0},
                                           PopUpCase{"FiftyGiveTwentyFive", 50, 0.5f, 25}),
                         CaseName{});

// Half of an award of 9 is 4.5, and the counter may show only the whole part: 100 + 4 = 104.
TEST_F(FeedbackTest, AfterTheSecondOfFourCoinsTheCounterShowsTheStartPlusFour) {
    ScoreManager::SetCoins(109);
    UIFeedback::ShowCoinPopUp(9);
    CoinPopUpMenu* popUp = PopUp();
    ASSERT_EQ(popUp->coins.size(), 4u);
    // Called directly, with no frame in between, so the result does not depend on how the coins
    // fly.
    popUp->CoinCollected();
    popUp->CoinCollected();
    EXPECT_EQ(Counter(), "104");
}

// The pop-up object is still created for an award of 0, but it is inactive and holds no coins.
TEST_F(FeedbackTest, AnAwardOfNothingShowsNoPopUp) {
    UIFeedback::ShowCoinPopUp(0);
    CoinPopUpMenu* popUp = PopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_FALSE(popUp->gameObject()->ActiveSelf());
    EXPECT_TRUE(popUp->coins.empty());
}

// Holds a coin still on its target and checks that time alone decides when it counts as arrived.
TEST_F(FeedbackTest, ACoinIsNotCollectedInItsFirstHalfSecondEvenAtTheCounter) {
    ScoreManager::SetCoins(110);
    UIFeedback::ShowCoinPopUp(10);
    CoinPopUpMenu* popUp = PopUp();
    PopUpCoin* coin = popUp->coins[0]->GetComponent<PopUpCoin>();
    // Put it on the counter with a clock that has not run half a second yet.
    coin->movementTime = 0.0f;
    // Zero velocities and an empty curve keep the coin from being carried off the counter while
    // the clock runs.
    coin->minStartVelocity = coin->maxStartVelocity = {};
    coin->movementVelocity = {};
    coin->accelerationCurve = engine::AnimationCurve();
    coin->rect->transform().SetPosition({coin->targetPosition.x, coin->targetPosition.y, 0.0f});
    // The other coins are destroyed, which leaves this one as the only coin in play during the
    // wait.
    for (auto& other : popUp->coins)
        if (other.Get() != coin->gameObject()) World().Destroy(other.Get());
    // 0.4 s is short of the half second; the further 0.2 s below brings the coin to 0.6 s.
    Seconds(0.4f);
    EXPECT_FALSE(coin->targetReached);
    Seconds(0.2f);
    EXPECT_TRUE(coin->targetReached);
}

// Words are picked at random, so the test draws many and collects them in a set, which drops
// repeats.
TEST_F(FeedbackTest, PraiseWordsComeFromTheirStrengthsListAndEveryPerfectWordShows) {
    std::set<std::string> perfect;
    // If the 21 words are equally likely, the chance that 400 draws miss one is below one in a
    // million.
    for (int i = 0; i < 400; ++i) {
        UIFeedback::ShowReinforcementText(UIFeedback::ReinforcementMagnitude::Perfect);
        perfect.insert(FeedbackTexts().back());
    }
    EXPECT_EQ(perfect.size(), 21u);
    for (const std::string& w : perfect) EXPECT_EQ(w.back(), '!') << w;
    // The overload taking a number uses 0 for the weakest list, the good words.
    UIFeedback::ShowReinforcementText(0);
    const std::vector<std::string>& good = UIFeedback::Instance->goodReinforcementStrings;
    EXPECT_NE(std::find(good.begin(), good.end(), FeedbackTexts().back()), good.end());
    // No frame runs between the two counts, so no text can expire and hide one that was wrongly
    // added.
    const std::size_t before = FeedbackTexts().size();
    UIFeedback::ShowReinforcementText(3);
    UIFeedback::ShowReinforcementText(-1);
    EXPECT_EQ(FeedbackTexts().size(), before) << "no such strength";
}

// Zero takes the gain colour but no plus sign, so sign and colour are separate choices.
TEST_F(FeedbackTest, TransactionTextsAreSignedAndColouredByGainOrLoss) {
    struct Case {
        int amount;
        const char* text;
        bool gain;
    };
    for (Case c : {Case{0, "0", true}, Case{-5, "-5", false}, Case{12, "+12", true}}) {
        UIFeedback::ShowCoinTransactionText(c.amount);
        engine::Transform* last = UIFeedback::Instance->transform().Children().back();
        auto* text = last->gameObject()->GetComponentInChildren<engine::Text>(true);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.gain ? UIFeedback::Instance->addTransactionColor
                                      : UIFeedback::Instance->subtractTransactionColor);
        // The text has to appear 120 units below the counter's own text, wherever the layout puts
        // that.
        const engine::Vec3 counter = CoinMenu::Instance->coinText->transform().Position();
        EXPECT_NEAR(text->transform().Position().y, counter.y - 120.0f, 0.01f);
    }
}

// The last argument, 2, is the width of the Great band above par: with par 3, 4 and 5 folds are
// Great and 6 is Good. Fewer folds than par is still Perfect, and a par of 0 gives Good.
TEST(Praise, PerfectAtParGreatWithinTwoFoldsGoodBeyond) {
    struct Case {
        int folds, par, expected;
    };
    for (Case c : {Case{3, 3, WinReward::Perfect}, Case{2, 3, WinReward::Perfect},
                   Case{4, 3, WinReward::Great}, Case{5, 3, WinReward::Great}, Case{6, 3, WinReward::Good},
                   Case{40, 3, WinReward::Good}, Case{7, 0, WinReward::Good}})
        EXPECT_EQ(LevelReward::PraiseFor(c.folds, c.par, 2), c.expected)
            << c.folds << " folds, par " << c.par;
    EXPECT_EQ(LevelCompleteBanner::Words(WinReward::Perfect, 3), "Folded in par");
    EXPECT_EQ(LevelCompleteBanner::Words(WinReward::Good, 3), "Par is 3: fewer folds pay more");
    EXPECT_EQ(LevelCompleteBanner::Words(WinReward::Great, 0), "");
}

class StripTest : public FlowTest {};

// Builds a cell with all four parts wired, then switches it between boss and number looks to see
// what each call changes and what it leaves.
TEST_F(StripTest, TheCellsTakeTheirLooksAndTheBossIconShrinksOnEveryDefaultCall) {
    engine::Canvas* canvas = ui::MakeCanvas(World(), "Strip", 0, false);
    engine::RectTransform* cell =
        ui::MakeRect(World(), "Cell", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* t = cell->gameObject()->AddComponent<LevelProgressTemplate>();
    t->border = ui::AddImage(cell, {});
    t->background = ui::AddImage(ui::MakeStretch(World(), "Fill", &cell->transform()), {});
    t->text = ui::AddText(ui::MakeStretch(World(), "Number", &cell->transform()), "", 40.0f);
    engine::RectTransform* icon =
        ui::MakeRect(World(), "Icon", &cell->transform(), {0.5f, 0.5f}, {0, 0}, {80, 60});
    t->bossIcon = ui::AddImage(icon, {});

    t->Initialize(7, LevelProgressTemplate::LevelType::Boss);
    EXPECT_EQ(t->text->text, "7");
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    t->BossCurrent(red, green, blue);
    EXPECT_FALSE(t->text->gameObject()->ActiveSelf());
    EXPECT_TRUE(icon->gameObject()->ActiveSelf());
    EXPECT_EQ(t->bossIcon->color, blue);
    EXPECT_EQ(icon->SizeDelta(), (engine::Vec2{80, 60})) << "BossCurrent keeps the size";
    // Each call scales the current size by 0.85, so the two together give 0.7225: the width goes
    // 80, 68, 57.8.
    t->BossDefault(red, green, blue);
    t->BossDefault(red, green, blue);
    EXPECT_NEAR(icon->SizeDelta().x, 80 * 0.7225f, 1e-3f);
    EXPECT_NEAR(icon->SizeDelta().y, 60 * 0.7225f, 1e-3f);
    // The colours are passed in a different order from before, so a mix-up of border, background
    // and text would show.
    t->Default(blue, red, green);
    EXPECT_TRUE(t->text->gameObject()->ActiveSelf());
    EXPECT_FALSE(icon->gameObject()->ActiveSelf());
    EXPECT_EQ(t->border->color, blue);
    EXPECT_EQ(t->background->color, red);
    EXPECT_EQ(t->text->color, green);
    EXPECT_NEAR(icon->SizeDelta().x, 80 * 0.7225f, 1e-3f) << "the icon keeps its last size";

    // Boss levels are the multiples of the second argument; 0 there means that no level is one.
    EXPECT_TRUE(LevelStrip::IsBoss(10, 10));
    EXPECT_TRUE(LevelStrip::IsBoss(30, 10));
    EXPECT_FALSE(LevelStrip::IsBoss(11, 10));
    EXPECT_FALSE(LevelStrip::IsBoss(10, 0));
}

class RewardTest : public FlowTest {
  protected:
    // A catalogue of one board with its par; the win takes one fold.
    void LaunchPair(int par, int storedCoins, int level = 1) {
        // The stored values and the par are set before Launch, so that the game starts with them.
        Prefs().SetInt(std::string(PreferenceKeys::Coins), storedCoins);
        Prefs().SetInt(std::string(PreferenceKeys::Level), level);
        GameSettingsData settings;
        auto content = MakeContent(settings, {"2 2\n"});
        content->levels[0].par = par;
        Launch(content);
    }
    // A failed assertion here leaves only this helper, not the calling test, whose later checks
    // still run.
    void FoldAndWin() {
        ASSERT_TRUE(Click("Play"));
        engine::Camera* camera = engine::Camera::Main();
        // The swipe begins at a world point half a unit left of the origin, projected to the
        // screen, and runs 200 pixels along x.
        const engine::Vec3 from = camera->WorldToScreenPoint({-0.5f, 0.0f, 0.0f});
        runtime->PerformSwipe({from.x, from.y}, {200.0f, 0.0f});
        Seconds(1.6f);
    }
    // Returns the first matching line, or an empty string. Searching backwards from position 0 can
    // only match at the very start of the line.
    std::string LoggedStartingWith(const std::string& prefix) const {
        for (const auto& line : engine::Log::Lines())
            if (line.text.rfind(prefix, 0) == 0) return line.text;
        return {};
    }
};

// One fold on a board with par 1 is Perfect and pays 25, so the stored 40 becomes 65.
TEST_F(RewardTest, AWinAtParPaysTheMostIntoTheStoredBalancePraisesPerfectAndSaysTheFoldsOnTheBanner) {
    LaunchPair(1, 40);
    FoldAndWin();
    EXPECT_EQ(ScoreManager::Coins(), 65);
    EXPECT_EQ(Prefs().GetInt(std::string(PreferenceKeys::Coins)), 65) << "stored at once";
    EXPECT_EQ(LoggedStartingWith("Level 1 won"), "Level 1 won in 1 fold \xC2\xB7 par 1: Perfect, +25 coins");
    EXPECT_EQ(LoggedStartingWith("Praise: Perfect").empty(), false);
    bool bannerSaysIt = false;
    for (engine::Text* t : World().FindObjectsOfType<engine::Text>())
        bannerSaysIt |= t->text == "Folded in par";
    EXPECT_TRUE(bannerSaysIt);
    // The balance is stored straight away, but the visible counter needs this extra time to catch
    // up with it.
    Seconds(1.5f);
    EXPECT_EQ(CoinMenu::Instance->coinText->text, "65") << "the counter ends on the new balance";
}

// Both cases start from 0 coins, so the balance equals the payout: 10 without a par, and 2 × 25 =
// 50 for a Perfect win on level 10.
TEST_F(RewardTest, AWinWithoutAParPaysAPlainWinAndABossLevelPaysDouble) {
    struct Case {
        int par, level, coins;
        const char* praise;
    };
    for (Case c : {Case{0, 1, 10, "Good"}, Case{1, 10, 50, "Perfect"}}) {
        LaunchPair(c.par, 0, c.level);
        FoldAndWin();
        EXPECT_EQ(ScoreManager::Coins(), c.coins) << c.level;
        EXPECT_NE(LoggedStartingWith("Level " + std::to_string(c.level) + " won").find(c.praise),
                  std::string::npos);
        // The old runtime is destroyed before the new one is built, so the two never exist
        // together. Clearing the log keeps one case's lines out of the next case's search.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        ResetRunState();
        engine::Log::Clear();
    }
}

}  // namespace
}  // namespace crease::test
