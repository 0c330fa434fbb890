// The game controller through the real scenes: starting a round, the pop-up chains, the win and
// loss sequences with their timing, the revive handshake and the guards against repeated calls.
#include <gtest/gtest.h>

#include <limits>
#include "consent/AdManager.h"
#include "consent/AnalyticsManager.h"

#include "engine/app/RecordingHaptics.h"
#include "engine/core/Time.h"
#include "flow/ScoreManager.h"
#include "tests/FlowFixture.h"
#include "ui/ConnectingToOpponentPopUp.h"
#include "ui/GameMenu.h"
#include "ui/GameOverMenu.h"
#include "ui/RaceCountdownPopUp.h"
#include "ui/ReviveMenu.h"
#include "ui/StartMenu.h"

namespace crease::test {
namespace {

using Lines = std::vector<std::string>;

class GameControllerTest : public FlowTest {
  protected:
    // Looked up on every call, because a scene reload replaces the controller and a stored
    // reference would go stale. It needs a launched scene.
    GameController& Controller() { return *GameController::Instance; }

    // Runs frames until `done` holds (at most `limit` seconds); the virtual seconds it took.
    float SecondsUntil(const std::function<bool()>& done, float limit = 20.0f) {
        // Measured on the real-time clock, which keeps running at time scale 0, so frozen-clock
        // tests can use it too. When the condition never holds, the result is about the limit, and
        // the caller's range check then fails.
        const float start = engine::Time::RealtimeSinceStartup();
        while (!done() && engine::Time::RealtimeSinceStartup() - start < limit) Frames(1);
        return engine::Time::RealtimeSinceStartup() - start;
    }

    // A loss-ready configuration: the revive menu offered whenever it is asked for.
    static GameSettingsData ReviveAlways() {
        // A cool-down of 0 rounds is met at once and a show percentage of 1.0 lets the draw pass.
        // With no high score recorded, the score condition is skipped as well.
        GameSettingsData s;
        s.enableReviveMenu = true;
        s.reviveMenuCoolDownRounds = 0;
        s.reviveMenuRandomShowPercent = 1.0f;
        return s;
    }
};

TEST_F(GameControllerTest, WithoutAutoStartTheRoundWaitsForThePlayButton) {
    EventCounter started(GameController::OnStartGameEvent);
    Launch(GameSettingsData{});
    // Two idle seconds show that no timer starts the round by itself; the event and the analytics
    // line both depend on the press.
    Seconds(2.0f);
    EXPECT_EQ(started.count, 0);
    EXPECT_TRUE(AnalyticsManager::DumpLines().empty());
    ASSERT_TRUE(Click("Play"));
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(AnalyticsManager::DumpLines(), Lines{"analytics start level=1"});
}

TEST_F(GameControllerTest, AutoStartBeginsTheRoundWhenTheSceneStarts) {
    // The counters must exist before Launch, since both events are raised from the controller's
    // Start while the scene is coming up.
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    EventCounter started(GameController::OnStartGameEvent);
    GameSettingsData settings;
    settings.autoStart = true;
    Launch(settings);
    EXPECT_EQ(loaded.count, 1);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(AnalyticsManager::DumpLines(), Lines{"analytics start level=1"});
}

TEST_F(GameControllerTest, ManyQuickTapsOnPlayStartOneRound) {
    EventCounter started(GameController::OnStartGameEvent);
    Launch(GameSettingsData{});
    // The position is taken once, before the first tap. Looking the button up again for each tap
    // could fail as soon as the start screen begins to hide, and the test wants the later taps to
    // land on the same spot.
    const auto at = engine::UISystem::FindClickable(World(), "Play");
    ASSERT_TRUE(at);
    for (int i = 0; i < 6; ++i) runtime->PerformTap(*at);
    // A press held long enough for the drag-or-hold listener as well.
    runtime->input().QueuePointerDown(*at);
    Seconds(1.0f);
    runtime->input().QueuePointerUp(*at);
    Frames(2);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(AnalyticsManager::DumpLines(), Lines{"analytics start level=1"});
}

// One combination of the two pop-up settings, with the window in which the round must start. A
// range is used because the connecting pop-up has no single fixed duration.
struct PopUpCase {
    const char* name;
    bool connecting;
    bool countdown;
    float earliest;  // real seconds after the press
    float latest;
    bool countdownShown;
};

class PopUpChainTest : public GameControllerTest, public ::testing::WithParamInterface<PopUpCase> {};

TEST_P(PopUpChainTest, TheRoundStartsWhenTheChainEndsWhateverTheTimeScale) {
    const PopUpCase& c = GetParam();
    GameSettingsData settings;
    settings.showConnectingToOpponent = c.connecting;
    settings.showRaceCountdown = c.countdown;
    EventCounter started(GameController::OnStartGameEvent);
    Launch(settings);
    bool countdownSeen = false;
    ASSERT_TRUE(Click("Play"));
    // Pop-up waits are in real time: a frozen game clock must not hold the round back.
    engine::Time::SetTimeScale(0.0f);
    const float took = SecondsUntil([&] {
        // Remembered from frame to frame, because the countdown removes itself and may be gone
        // when the loop ends.
        countdownSeen = countdownSeen || World().FindObjectOfType<RaceCountdownPopUp>() != nullptr;
        return started.count > 0;
    });
    EXPECT_EQ(started.count, 1);
    // The lower bound allows for float rounding only, while the upper one leaves room for the few
    // frames in which finished waits are noticed.
    EXPECT_GE(took, c.earliest - 0.001f);
    EXPECT_LE(took, c.latest + 0.05f);
    EXPECT_EQ(countdownSeen, c.countdownShown);
    EXPECT_EQ(AnalyticsManager::DumpLines(), Lines{"analytics start level=1"});
    if (c.connecting) {
        // The connecting pop-up stays, its screen hidden; the countdown removes itself.
        auto* connecting = World().FindObjectOfType<ConnectingToOpponentPopUp>();
        ASSERT_NE(connecting, nullptr);
        EXPECT_FALSE(connecting->connectingCanvas->ActiveSelf());
        // One more frame lets the countdown's removal take effect before the world is searched.
        Frames(1);
        EXPECT_EQ(World().FindObjectOfType<RaceCountdownPopUp>(), nullptr);
    }
}

// The countdown adds 1.6 s to both ends of the connecting range: 0.2 + 1.6 = 1.8 and 1.5 + 1.6 =
// 3.1. Alone it adds nothing, because StartGame reads its setting only after deciding to show the
// connecting pop-up.
INSTANTIATE_TEST_SUITE_P(
    Chains, PopUpChainTest,
    ::testing::Values(PopUpCase{"None", false, false, 0.0f, 0.0f, false},
                      PopUpCase{"CountdownAloneHasNoEffect", false, true, 0.0f, 0.0f, false},
                      PopUpCase{"Connecting", true, false, 0.2f, 1.5f, false},
                      PopUpCase{"ConnectingThenCountdown", true, true, 1.8f, 3.1f, true}),
    CaseName{});

TEST_F(GameControllerTest, AWinStoresTheNextLevelAtOnceAndReloadsAfterThreeSecondsOfGameTimeAndAFade) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    EventCounter completed(GameController::OnLevelCompleteEvent);
    EventCounter roundEnded(GameController::OnRoundEndedEvent);
    // The level-complete event comes first: the round's end is what follows from it.
    Lines order;
    const auto onComplete =
        GameController::OnLevelCompleteEvent.Add([&] { order.push_back("level complete"); });
    const auto onRoundEnd = GameController::OnRoundEndedEvent.Add([&] { order.push_back("round ended"); });
    platform->SetSupportsVibration(true);
    Launch(GameSettingsData{});
    // The win's coin reward, with a buzz for every coin that lands, is the reward's own.
    if (engine::GameObject* reward = World().Find("LevelReward")) World().Destroy(reward);
    ASSERT_TRUE(Click("Play"));
    // Taken after the press on Play, so that the button's own haptic is not counted as part of the
    // win.
    const std::size_t hapticsBefore = haptics->Requests().size();
    Controller().LevelComplete();
    Controller().LevelComplete();  // the board's win check keeps calling; only the first counts
    // Checked before any frame has run: the next level is stored inside LevelComplete itself, not
    // at the end of the sequence.
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_EQ(AnalyticsManager::DumpLines(),
              (Lines{"analytics start level=1", "analytics finish complete=true score=0 level=1"}));
    // The first load was the launch, so a count of 2 means that the win has reloaded the scene.
    const float took = SecondsUntil([&] { return loaded.count == 2; });
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(roundEnded.count, 1);
    // The default delays add up to 3 s of game time, and Restart's 0.3 s of real time follows,
    // which makes 3.3 s; the other 0.1 s is room for frame rounding.
    EXPECT_GE(took, 3.3f);
    EXPECT_LE(took, 3.4f);
    const Lines clips = PlayedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "levelComplete"), clips.end());
    EXPECT_EQ(order, (Lines{"level complete", "round ended"}));
    // The events are static and outlive the test, while these handlers capture the local list.
    // Left in place, they would write to a vector that no longer exists.
    GameController::OnLevelCompleteEvent.Remove(onComplete);
    GameController::OnRoundEndedEvent.Remove(onRoundEnd);
    // The win's one haptic: the success peek (vibration is on after a first run on this device).
    const std::vector<engine::HapticsRequest> requests = haptics->Requests();
    // Guards the iterator range below, which would start past the end if there were fewer requests
    // than before.
    ASSERT_GE(requests.size(), hapticsBefore);
    EXPECT_EQ(std::vector<engine::HapticsRequest>(
                  requests.begin() + static_cast<std::ptrdiff_t>(hapticsBefore), requests.end()),
              (std::vector<engine::HapticsRequest>{{engine::HapticsRequestKind::Peek, 0}}));
}

// The authored delays are the ones waited: 1.5 s before the level-complete events, 0.5 s more
// before the fade; and with the automatic restart off, a loss stays on its screen.
TEST_F(GameControllerTest, TheSequencesWaitTheAuthoredDelays) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    EventCounter completed(GameController::OnLevelCompleteEvent);
    GameSettingsData settings;
    // Both values differ from the defaults, so a sequence that ignored the record would miss the
    // times checked below.
    settings.levelCompleteCoroutineDelay = 1.5f;
    settings.levelCompleteRestartDelay = 0.5f;
    settings.autoRestartOnGameOver = false;
    Launch(settings);
    // The skin unlock's window, which holds the restart while it shows, is the store's own timing.
    if (engine::GameObject* unlock = World().Find("UnlockAfterWin")) World().Destroy(unlock);
    ASSERT_TRUE(Click("Play"));
    Controller().LevelComplete();
    EXPECT_NEAR(SecondsUntil([&] { return completed.count == 1; }), 1.5f, 0.05f);
    // Counted from the level-complete event: the authored 0.5 s plus the 0.3 s before the scene is
    // loaded.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 2; }), 0.8f, 0.1f);

    EventCounter gameOvers(GameController::OnGameOverEvent);
    // The reloaded scene waits on its start screen again, so the second round needs its own press.
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    // Far longer than the 3.3 s after which a default loss would have reloaded the scene, so a
    // load count still at 2 shows that no restart is on its way.
    Seconds(10.0f);
    EXPECT_EQ(gameOvers.count, 1);
    EXPECT_EQ(loaded.count, 2) << "no restart without autoRestartOnGameOver";
}

struct BadDelayCase {
    const char* name;
    float delay;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadDelayCase& c, std::ostream* out) {
    *out << c.name;
}

class BadRestartDelayTest : public GameControllerTest, public ::testing::WithParamInterface<BadDelayCase> {};

// A delay no record should hold (from code, since the file refuses them) waits the default instead.
TEST_P(BadRestartDelayTest, StillLoadsTheNextLevel) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    GameSettingsData settings;
    settings.levelCompleteRestartDelay = GetParam().delay;
    Launch(settings);
    ASSERT_TRUE(Click("Play"));
    Controller().LevelComplete();
    // The same 3.3 s as with default settings, which shows that the refused value was replaced by
    // the default delay rather than by no delay at all. A zero delay would arrive early and fail
    // the check.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 2; }), 3.3f, 0.1f);
    EXPECT_EQ(ScoreManager::Level, 2);
}

// The values go wrong in different ways: ordered comparisons with NaN are false, a negative wait
// lies in the past, 1e30 is finite but would never run out in practice, and infinity has no end at
// all. A check for one of them need not catch the others.
INSTANTIATE_TEST_SUITE_P(Delays, BadRestartDelayTest,
                         ::testing::Values(BadDelayCase{"NaN", std::numeric_limits<float>::quiet_NaN()},
                                           BadDelayCase{"Negative", -1.0f}, BadDelayCase{"Huge", 1e30f},
                                           BadDelayCase{"Infinite", std::numeric_limits<float>::infinity()}),
                         CaseName{});

TEST_F(GameControllerTest, AFrozenClockHoldsTheWinSequenceButNotTheFinalRealTimeWait) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Play"));
    Controller().LevelComplete();
    // Frozen after the win is reported but before its first wait can finish, so the whole sequence
    // is still to come.
    engine::Time::SetTimeScale(0.0f);
    Seconds(10.0f);
    EXPECT_EQ(loaded.count, 1);
    engine::Time::SetTimeScale(1.0f);
    // The full 3.3 s is still needed after ten frozen seconds, so none of that time was counted
    // towards the delays.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 2; }), 3.3f, 0.1f);

    // A restart asked for while the clock is frozen completes in 0.3 s of real time.
    engine::Time::SetTimeScale(0.0f);
    // Restart waits in real time, so it finishes although the scale is still 0.
    Controller().Restart();
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 3; }), 0.3f, 0.05f);
    // The new scene puts the clock back to normal.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameControllerTest, PauseAndResumeDuringTheSequencesChangeNothingButTheLaunchedAppFlag) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    EventCounter gameOvers(GameController::OnGameOverEvent);
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Play"));
    Controller().LevelComplete();
    Seconds(1.0f);
    // One second into the win sequence. The notification reaches the controller through the
    // listener added in Awake, which sets launchedApp and touches neither the clock nor the
    // routine.
    engine::Application::Current().NotifyPause(true);
    EXPECT_TRUE(Controller().launchedApp);
    Seconds(0.5f);
    engine::Application::Current().NotifyPause(false);
    // 1.0 s and 0.5 s of the 3.3 s have already passed, which leaves 1.8 s; the half second
    // between pause and resume counts like any other.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 2; }), 1.8f, 0.1f);

    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    engine::Application::Current().NotifyPause(true);
    engine::Application::Current().NotifyPause(false);
    // 1 s before the game-over events, 2 s more before the restart, plus the fade.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 3; }), 3.3f, 0.1f);
    EXPECT_EQ(gameOvers.count, 1);
}

// Pairs the hide setting with a win or a loss, and says whether the HUD should be gone between the
// end of the round and the reload.
struct MenuHideCase {
    const char* name;
    bool hideGameMenuOnRoundEnded;
    bool win;
    bool hidden;
};

class HudOnRoundEndTest : public GameControllerTest, public ::testing::WithParamInterface<MenuHideCase> {};

TEST_P(HudOnRoundEndTest, TheHudHidesAfterAWinOnly) {
    const MenuHideCase& c = GetParam();
    GameSettingsData settings;
    settings.hideGameMenuOnRoundEnded = c.hideGameMenuOnRoundEnded;
    Launch(settings);
    ASSERT_TRUE(Click("Play"));
    if (c.win)
        Controller().LevelComplete();
    else
        Controller().GameOver();
    // By now both sequences are past their first delay and have raised their events, while the
    // reload at about 3.3 s is still ahead. The HUD examined here is therefore the one of the
    // finished round.
    Seconds(1.5f);
    ASSERT_TRUE(GameMenu::Instance);
    EXPECT_EQ(GameMenu::Instance->animator->IsInState("Hide"), c.hidden);
    // Checked apart from the animation state: a hidden HUD must also stop taking taps, and a
    // visible one must still take them.
    EXPECT_EQ(Clickable("Undo"), !c.hidden);
}

// The loss keeps the setting switched on, so its visible HUD shows that the game-over sequence
// does not hide it, rather than that hiding was disabled.
INSTANTIATE_TEST_SUITE_P(Rounds, HudOnRoundEndTest,
                         ::testing::Values(MenuHideCase{"Win", true, true, true},
                                           MenuHideCase{"Loss", true, false, false},
                                           MenuHideCase{"WinWithHidingOff", false, true, false}),
                         CaseName{});

TEST_F(GameControllerTest, ALossRunsItsSequenceOnceAndRestartsByItself) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    EventCounter gameOvers(GameController::OnGameOverEvent);
    EventCounter roundEnded(GameController::OnRoundEndedEvent);
    GameSettingsData settings;
    settings.showGameOverMenu = true;
    Launch(settings);
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    // The second call meets the gameOver flag and returns, so the counts below stay at 1 and only
    // one failure line is logged.
    Controller().GameOver();
    // Just past the 1 s that precedes the game-over events, and well before the restart.
    Seconds(1.1f);
    EXPECT_EQ(gameOvers.count, 1);
    EXPECT_EQ(roundEnded.count, 1);
    EXPECT_NE(World().FindObjectOfType<GameOverMenu>(), nullptr);
    EXPECT_EQ(AnalyticsManager::DumpLines(),
              (Lines{"analytics start level=1", "analytics finish complete=false score=0 level=1"}));
    const Lines clips = PlayedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "gameOver"), clips.end());
    // 1.1 s of the 3.3 s have gone, so a little over 2.2 s is left until the reload.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 2; }), 2.3f, 0.1f);
    EXPECT_EQ(Prefs().GetInt("Level"), 1);  // a loss does not advance the level
}

// The gameOver and levelComplete guards are separate flags, so neither call blocks the other. Each
// sequence raises the round-ended event itself, which gives two of them, and the check at 1.5 s
// comes before a restart can end either routine.
TEST_F(GameControllerTest, AWinAndALossInTheSameRoundEachRunTheirOwnSequence) {
    EventCounter completed(GameController::OnLevelCompleteEvent);
    EventCounter gameOvers(GameController::OnGameOverEvent);
    EventCounter roundEnded(GameController::OnRoundEndedEvent);
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    Controller().LevelComplete();
    Seconds(1.5f);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(gameOvers.count, 1);
    EXPECT_EQ(roundEnded.count, 2);
}

// One row of inputs for ReviveMenu::ShowConditionsMet: the settings, the rounds since the last
// offer, the scores, and whether the menu should be offered.
struct ReviveConditionCase {
    const char* name;
    bool enabled;
    int coolDown;
    int roundsSince;
    int score;
    int highScore;
    float randomShowPercent;
    bool offered;
};

class ReviveConditionTest : public GameControllerTest,
                            public ::testing::WithParamInterface<ReviveConditionCase> {};

TEST_P(ReviveConditionTest, TheOfferFollowsTheSettingsInOrder) {
    const ReviveConditionCase& c = GetParam();
    GameSettingsData settings;
    settings.enableReviveMenu = c.enabled;
    settings.reviveMenuCoolDownRounds = c.coolDown;
    settings.reviveMenuRandomShowPercent = c.randomShowPercent;
    Launch(settings);
    // The static values are set after Launch, so that nothing written while the scene starts can
    // replace them before the check.
    ReviveMenu::RoundsSinceLastShown = c.roundsSince;
    ScoreManager::Score = c.score;
    ScoreManager::HighScore = c.highScore;
    EXPECT_EQ(ReviveMenu::ShowConditionsMet(), c.offered);
}

// Neighbouring rows change one input to pin down a limit: with a cool-down of 2, one round since
// the last offer is too few and two are enough; with a high score of 100, a score of 59 fails and
// 60 passes. A percentage of -0.01 lies below what a draw from zero upwards can give, so that row
// fails without depending on chance.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ReviveConditionTest,
    ::testing::Values(ReviveConditionCase{"Disabled", false, 0, 9, 0, 0, 1.0f, false},
                      ReviveConditionCase{"CoolingDown", true, 2, 1, 0, 0, 1.0f, false},
                      ReviveConditionCase{"CooledDown", true, 2, 2, 0, 0, 1.0f, true},
                      ReviveConditionCase{"NoHighScoreSkipsTheScoreTest", true, 2, 2, 0, 0, 1.0f, true},
                      ReviveConditionCase{"BelowSixtyPercent", true, 2, 2, 59, 100, 1.0f, false},
                      ReviveConditionCase{"AtSixtyPercent", true, 2, 2, 60, 100, 1.0f, true},
                      ReviveConditionCase{"TheDrawFails", true, 2, 2, 60, 100, -0.01f, false}),
    CaseName{});

TEST_F(GameControllerTest, TheFirstTwoRoundsOfARunNeverOfferARevive) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    GameSettingsData settings = ReviveAlways();
    settings.reviveMenuCoolDownRounds = 2;
    Launch(settings);
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(Click("Play"));
        Controller().GameOver();
        // Past the 1 s delay after which the sequence asks whether to offer a revive, and before
        // the reload.
        Seconds(1.2f);
        const bool offered = World().FindObjectOfType<ReviveMenu>() != nullptr;
        EXPECT_EQ(offered, round == 3) << "round " << round;
        // An open menu holds the game-over sequence, so waiting here for the next reload would
        // only measure the menu's own timeout.
        if (offered) break;
        // The launch counts as the first load, so round 1 ends when the count reaches 2 and round
        // 2 when it reaches 3.
        SecondsUntil([&] { return loaded.count == round + 1; });
    }
    // Creating the menu starts the count again.
    EXPECT_EQ(ReviveMenu::RoundsSinceLastShown, 0);
}

TEST_F(GameControllerTest, ARewardDuringTheReviveMenuCancelsTheGameOverAndTheRoundGoesOn) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    EventCounter gameOvers(GameController::OnGameOverEvent);
    EventCounter roundEnded(GameController::OnRoundEndedEvent);
    EventCounter revived(GameController::OnRevivedEvent);
    GameSettingsData settings = ReviveAlways();
    settings.showGameOverMenu = true;
    Launch(settings);
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    // The menu appears after the 1 s delay and now holds the sequence, with the game-over events
    // not yet raised.
    Seconds(1.1f);
    ASSERT_NE(World().FindObjectOfType<ReviveMenu>(), nullptr);
    // In this build the revive button grants the reward at once.
    ASSERT_TRUE(Click("Revive"));
    EXPECT_EQ(revived.count, 1);
    EXPECT_FALSE(GameController::gameOver);
    EXPECT_TRUE(Logged("Revive"));
    EXPECT_TRUE(Logged("Revive Completed"));
    // The menu's removal takes effect by the next frame, so the world is searched only after one
    // has run.
    Frames(1);
    EXPECT_EQ(World().FindObjectOfType<ReviveMenu>(), nullptr);
    // A second reward signal for the same revive changes nothing.
    Controller().InvokeRewardedAdComplete();
    EXPECT_EQ(revived.count, 1);
    // Longer than what would remain of the loss sequence, and also past the menu's 0.5 s start
    // delay and 5 s countdown. A routine that had survived the revive would have raised its events
    // and reloaded the scene by now.
    Seconds(6.0f);
    EXPECT_EQ(gameOvers.count, 0);
    EXPECT_EQ(roundEnded.count, 0);
    EXPECT_EQ(loaded.count, 1);
    EXPECT_EQ(World().FindObjectOfType<GameOverMenu>(), nullptr);

    // The next loss runs the whole sequence again; declining lets it finish.
    Controller().GameOver();
    Seconds(1.1f);
    ASSERT_NE(World().FindObjectOfType<ReviveMenu>(), nullptr);
    ASSERT_TRUE(Click("Decline"));
    Seconds(0.5f);
    EXPECT_EQ(World().FindObjectOfType<ReviveMenu>(), nullptr);
    EXPECT_EQ(gameOvers.count, 1);
    EXPECT_EQ(roundEnded.count, 1);
    EXPECT_NE(World().FindObjectOfType<GameOverMenu>(), nullptr);
    // The 2 s restart delay and the 0.3 s before loading began somewhere inside the half second
    // just spent, once the declined menu was gone. The exact start is not known here, hence the
    // wider tolerance.
    EXPECT_NEAR(SecondsUntil([&] { return loaded.count == 2; }), 2.0f, 0.2f);
}

TEST_F(GameControllerTest, AStrayRewardDoesNotCancelALossThatOfferedNoRevive) {
    EventCounter gameOvers(GameController::OnGameOverEvent);
    EventCounter revived(GameController::OnRevivedEvent);
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    // Revive was not called, so the controller has no listener on the reward hook and
    // revivePending is false; the signal must leave the running sequence alone.
    Controller().InvokeRewardedAdComplete();
    Seconds(1.2f);
    EXPECT_EQ(revived.count, 0);
    EXPECT_EQ(gameOvers.count, 1);
}

TEST_F(GameControllerTest, ARevivePressedTwiceLeavesOneListenerEachAndShowsTheLoadingStateOnce) {
    Launch(ReviveAlways());
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    Seconds(1.1f);
    ReviveMenu* menu = World().FindObjectOfType<ReviveMenu>();
    ASSERT_NE(menu, nullptr);
    // Called directly, so that both presses reach the menu whatever its button does after the
    // first.
    menu->Revive();
    menu->Revive();
    // The two listeners are the controller's and the menu's own. A press that added a duplicate
    // would raise the count to 4.
    EXPECT_EQ(AdManager::Instance->OnUserEarnedRewardEvent.Count(), 2u);
    EXPECT_TRUE(menu->pressedRevive);
    EXPECT_TRUE(menu->loadingIcon->ActiveSelf());
    EXPECT_FALSE(menu->reviveText->ActiveSelf());
    EXPECT_FALSE(menu->countdown->enabled());
    // Disabling the menu takes its own listener off the hook.
    menu->gameObject()->SetActive(false);
    // The one left is the controller's, which stays on the hook so that a reward arriving after
    // the menu has closed can still complete the revive.
    EXPECT_EQ(AdManager::Instance->OnUserEarnedRewardEvent.Count(), 1u);
}

TEST_F(GameControllerTest, AReviveMenuThatTimesOutLetsTheLossFinish) {
    EventCounter gameOvers(GameController::OnGameOverEvent);
    Launch(ReviveAlways());
    ASSERT_TRUE(Click("Play"));
    Controller().GameOver();
    Seconds(1.1f);
    ASSERT_NE(World().FindObjectOfType<ReviveMenu>(), nullptr);
    // The menu opened about 1 s after the loss, so at 6.1 s its 0.5 s start delay and 5 s
    // countdown have not both run out, and the game-over events are still held back.
    Seconds(5.0f);
    EXPECT_EQ(gameOvers.count, 0);
    Seconds(1.0f);  // 0.5 s start delay, 5 s countdown, the hide animation
    EXPECT_EQ(World().FindObjectOfType<ReviveMenu>(), nullptr);
    EXPECT_EQ(gameOvers.count, 1);
}

TEST_F(GameControllerTest, TheLevelEndHandshakeCompletesTheLevelOnce) {
    EventCounter endStarted(GameController::OnLevelEndStartEvent);
    EventCounter completed(GameController::OnLevelCompleteEvent);
    GameSettingsData settings;
    settings.enableLevelEnd = true;
    Launch(settings);
    ASSERT_TRUE(Click("Play"));
    // This first call only announces the level end and parks the completion, which is why
    // levelComplete is still false two lines further down.
    Controller().LevelComplete();
    EXPECT_EQ(endStarted.count, 1);
    EXPECT_FALSE(GameController::levelComplete);
    // Runs the parked callback, which calls LevelComplete a second time. That call passes the
    // level-end branch because levelEndStarted is set, and the list is emptied afterwards.
    Controller().LevelEndComplete(true);
    EXPECT_TRUE(GameController::levelComplete);
    EXPECT_EQ(GameController::OnLevelEndCompleteEvent.Count(), 0u);
    Controller().LevelEndComplete(false);  // nothing parked: only empties the list
    // With the level end already used, this call reaches the levelComplete guard and stops there.
    Controller().LevelComplete();
    Seconds(0.5f);
    EXPECT_EQ(completed.count, 1);
    // Level 2 rather than 3: the extra calls did not advance the stored level again.
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
}

TEST_F(GameControllerTest, ALevelEndLeftOpenDoesNotCompleteALevelOfTheNextScene) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    GameSettingsData settings;
    settings.enableLevelEnd = true;
    Launch(settings);
    Controller().LevelComplete();
    // The parked completion captures the controller that is about to be destroyed, while the event
    // holding it is static and outlives the scene.
    EXPECT_EQ(GameController::OnLevelEndCompleteEvent.Count(), 1u);
    Controller().Restart();
    SecondsUntil([&] { return loaded.count == 2; });
    EXPECT_EQ(GameController::OnLevelEndCompleteEvent.Count(), 0u);
    // This is the new scene's controller. OnDestroy removed the old callback by its owner, so
    // raising the event reaches nothing and the new level stays open.
    Controller().LevelEndComplete(true);
    EXPECT_FALSE(GameController::levelComplete);
}

TEST_F(GameControllerTest, DelayedCreationAndDestructionFollowGameTime) {
    Launch(GameSettingsData{});
    // A template is not part of the running scene: the search for its name below finds nothing
    // until the delayed copy has been created.
    engine::GameObject* prefab = World().CreateTemplate("Marker");
    Controller().InstantiateWithDelay(prefab, 0.5f);
    engine::GameObject* doomed = World().CreateObject("Doomed");
    Controller().StartRoutine(Controller().DestroyWithDelay(doomed, 0.5f));
    engine::Time::SetTimeScale(0.0f);
    // Twice the 0.5 s delay in real time, but none of it in game time, so neither action may have
    // happened yet.
    Seconds(1.0f);
    EXPECT_EQ(World().Find("Marker"), nullptr);
    EXPECT_NE(World().Find("Doomed"), nullptr);
    engine::Time::SetTimeScale(1.0f);
    // The whole 0.5 s still has to pass once the clock runs again; the extra 0.1 s covers the
    // frames in which the waits end and the destruction takes effect.
    Seconds(0.6f);
    EXPECT_NE(World().Find("Marker"), nullptr);
    EXPECT_EQ(World().Find("Doomed"), nullptr);
}

}  // namespace
}  // namespace crease::test
