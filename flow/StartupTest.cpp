// Start-up and first run through the real start-up scene: the defaults stored on a fresh
// installation, with and without a vibrator, the sound setting across runs, and the device facts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "consent/AdManager.h"
#include "engine/audio/AudioListener.h"
#include "flow/DeviceInfo.h"
#include "flow/ScoreManager.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "tests/FlowFixture.h"
#include "ui/ReviveMenu.h"

namespace crease::test {
namespace {

using Lines = std::vector<std::string>;

// Starts the application on an empty, partly filled or previously used store and checks which
// defaults are written and which services come up switched on. The first-run test drives the
// start-up scene by hand to see the store before the game scene loads, while the others go through
// Launch into the game. A later run is imitated by replacing the runtime and the static state
// while the store stays. Together the tests separate three sources of the sound setting: the
// first-run default, the stored value and the settings record.
struct FirstRunCase {
    const char* name;
    bool deviceVibrates;
    Lines stored;
};

class FirstRunTest : public FlowTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunTest, AFreshInstallationStoresItsDefaultsBeforeTheGameSceneLoads) {
    const FirstRunCase& c = GetParam();
    platform->SetSupportsVibration(c.deviceVibrates);
    // allowSound off: the first run switches sound on all the same.
    GameSettingsData settings;
    settings.allowSound = false;
    // The two scenes are registered here instead of through Launch so that scene 0 can be loaded
    // alone. The dump is then taken before the game scene's services have read or written
    // anything.
    auto content = MakeContent(settings);
    World().RegisterScene("Startup", [content](engine::World& w) { BuildStartupScene(w, content); });
    World().RegisterScene("Game", [content](engine::World& w) { BuildGameScene(w, content); });
    World().LoadSceneNow(0);
    EXPECT_EQ(Prefs().DumpLines(), c.stored);
    EXPECT_TRUE(SoundManager::SoundOn);
    // Without a vibrator the setting is off and its keys are left out of the store altogether, not
    // stored as 0.
    EXPECT_EQ(VibrationManager::VibrateOn, c.deviceVibrates);
    EXPECT_EQ(VibrationManager::Instance->gameObject()->ActiveSelf(), c.deviceVibrates);
    // On a first run the advert facade is left as authored, for the consent screen to enable.
    EXPECT_FALSE(AdManager::Instance->enabled());
    Frames(3);
    EXPECT_EQ(World().ActiveSceneIndex(), 1);
    // The services survive the change of scene.
    EXPECT_TRUE(SoundManager::Instance);
    EXPECT_TRUE(VibrationManager::Instance);
    EXPECT_TRUE(AdManager::Instance);
}

INSTANTIATE_TEST_SUITE_P(Devices, FirstRunTest,
                         ::testing::Values(FirstRunCase{"WithVibration",
                                                        true,
                                                        {"pref \"0.1.0\" int 1",
                                                         "pref \"Allow Vibration\" int 1",
                                                         "pref \"First Time\" int 1", "pref \"Level\" int 1",
                                                         "pref \"Sound\" int 1", "pref \"Vibrate\" int 1"}},
                                           FirstRunCase{"WithoutVibration",
                                                        false,
                                                        {"pref \"0.1.0\" int 1", "pref \"First Time\" int 1",
                                                         "pref \"Level\" int 1", "pref \"Sound\" int 1"}}),
                         CaseName{});

struct PartialStoreCase {
    const char* name;
    std::function<void(engine::PreferenceStore&)> stored;
    Lines kept;  // lines that must be in the dump after the start-up
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. It makes a failure report show the name instead of the raw bytes of the struct.
void PrintTo(const PartialStoreCase& c, std::ostream* out) {
    *out << c.name;
}

class PartialStoreTest : public FlowTest, public ::testing::WithParamInterface<PartialStoreCase> {};

// A store that lost its "First Time" (or holds it damaged) still holds the player's settings and
// progress: the first run fills in only what is missing.
TEST_P(PartialStoreTest, TheFirstRunFillsOnlyTheMissingKeys) {
    // Vibration has to be supported here, or the first run would not fill in "Vibrate" and the
    // first case would miss one of its lines.
    platform->SetSupportsVibration(true);
    GetParam().stored(Prefs());
    Launch(GameSettingsData{});
    const Lines dump = Prefs().DumpLines();
    // Only the listed lines are looked for, so other keys may be in the store as well.
    for (const std::string& line : GetParam().kept)
        EXPECT_NE(std::find(dump.begin(), dump.end(), line), dump.end()) << line;
    EXPECT_EQ(Prefs().GetInt("First Time"), 1);
}

// A "First Time" of the wrong type counts as missing and is replaced by 1, but the settings beside
// it stay at 0. A "Level" stored as text counts as present and keeps its text.
INSTANTIATE_TEST_SUITE_P(
    Stores, PartialStoreTest,
    ::testing::Values(
        PartialStoreCase{"LevelWithoutFirstTime",
                         [](engine::PreferenceStore& p) { p.SetInt("Level", 11); },
                         {"pref \"Level\" int 11", "pref \"Sound\" int 1", "pref \"Vibrate\" int 1"}},
        PartialStoreCase{"FirstTimeOfTheWrongType",
                         [](engine::PreferenceStore& p) {
                             p.SetString("First Time", "yes");
                             p.SetInt("Level", 11);
                             p.SetInt("Sound", 0);
                             p.SetInt("Vibrate", 0);
                         },
                         {"pref \"Level\" int 11", "pref \"Sound\" int 0", "pref \"Vibrate\" int 0"}},
        PartialStoreCase{"LevelAsText",
                         [](engine::PreferenceStore& p) { p.SetString("Level", "11"); },
                         {"pref \"Level\" text \"11\""}}),
    CaseName{});

TEST_F(FlowTest, ALevelWithoutFirstTimeIsPlayedAndSoundStaysOffWhenStoredOff) {
    Prefs().SetInt("Level", 2);
    Prefs().SetInt("Sound", 0);
    GameSettingsData settings;
    // The record allows sound and a first run would switch it on, so only the stored 0 can be what
    // keeps it off.
    settings.allowSound = true;
    Launch(settings, {"2 2\n", "2 2 2 2\n"});
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_FALSE(SoundManager::SoundOn);
}

class LaterRunTest : public FlowTest {
  protected:
    // A second application start on the same store: statics back to a new process, a new world.
    void Relaunch(const GameSettingsData& settings) {
        // The old runtime goes first, so whatever its teardown still writes to static fields is
        // wiped by the reset. Assigning the new one directly would also build it while the old one
        // was still alive.
        runtime.reset();
        ResetRunState();
        runtime = std::make_unique<engine::Runtime>();
        Launch(settings);
    }
};

TEST_F(LaterRunTest, FromTheSecondRunOnSoundFollowsTheStoreOnlyWhenTheRecordAllowsIt) {
    GameSettingsData allowed;
    allowed.allowSound = true;
    GameSettingsData forbidden;
    Launch(forbidden);
    // Sound is on although the record forbids it, because this is the first run, which stores it
    // as 1.
    EXPECT_TRUE(SoundManager::SoundOn);
    Relaunch(forbidden);
    EXPECT_FALSE(SoundManager::SoundOn);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
    EXPECT_TRUE(AdManager::Instance->enabled());
    // Sound comes back with no change to the store in between, so the forbidden run silenced it
    // without overwriting the stored 1.
    Relaunch(allowed);
    EXPECT_TRUE(SoundManager::SoundOn);
    EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
}

TEST_F(LaterRunTest, TheRoundCounterIsHookedOnceForTheWholeRun) {
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{});
    // Taken after the launch, when the counter is already hooked. Each of the three reloads below
    // could hook it again, which would raise this number and count later rounds more than once.
    const std::size_t subscribers = GameController::OnRoundEndedEvent.Count();
    // The launch leaves the load count at 1, and each win adds one reload. The count therefore
    // equals the round number until that round's new scene is up.
    for (int round = 1; round <= 3; ++round) {
        GameController::Instance->LevelComplete();
        while (loaded.count == round) Frames(1);
    }
    EXPECT_EQ(GameController::OnRoundEndedEvent.Count(), subscribers);
    EXPECT_EQ(ReviveMenu::RoundsSinceLastShown, 3);
}

TEST_F(FlowTest, DeviceFactsComeFromTheStartUpCameraAndTheScreen) {
    platform->SetScreen(540, 960, 320.0f);
    Launch(GameSettingsData{});
    // The expected ratio is 0.5625. It is compared with a tolerance because it comes by way of the
    // camera, while the width below is a plain division, 540 / 320 = 1.6875.
    EXPECT_NEAR(DeviceInfo::AspectRatio, 540.0f / 960.0f, 1e-4f);
    EXPECT_FLOAT_EQ(DeviceInfo::DeviceWidth, 540.0f / 320.0f);
    // Changed after the start-up on purpose: the connection is asked for at each call and not
    // remembered like the two numbers above.
    platform->SetInternetReachable(false);
    EXPECT_FALSE(DeviceInfo::ConnectedToInternet());
}

}  // namespace
}  // namespace crease::test
