// The settings screen's operations through the real menus: the toggles and their stored values,
// erasing progress, the settings menu's lifetime, and the outside links with their fallback.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "flow/ScoreManager.h"
#include "flow/ToggleButton.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "tests/FlowFixture.h"
#include "ui/ProgressManager.h"

namespace crease::test {
namespace {

using Lines = std::vector<std::string>;

// Opens the settings menu in a launched game scene, presses its buttons by object name, and checks
// what reaches the store, the sound and vibration services, the world's objects and the recording
// platform. A toggle's object name is also its preference key, which lets one parameterised test
// serve both sound and vibration. The erase tests follow the path from the question through the
// reload to the state of the new scene. The link tests look at the order of opened addresses and
// at whether the game was paused in between.
struct ToggleCase {
    const char* name;
    const char* key;
    std::optional<int> stored;
    int expected;
};

class ToggleTest : public FlowTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTest, AToggleFlipsZeroToOneAndEverythingElseToZero) {
    const ToggleCase& c = GetParam();
    platform->SetSupportsVibration(true);
    GameSettingsData settings;
    settings.allowSound = true;
    Launch(settings);
    // The store is changed after the launch because a first start fills in missing settings
    // itself. Set earlier, the missing-key cases would no longer find their key missing.
    if (c.stored)
        Prefs().SetInt(c.key, *c.stored);
    else
        Prefs().DeleteKey(c.key);
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    auto* toggle = World().Find(c.key)->GetComponent<ToggleButton>();
    ASSERT_NE(toggle, nullptr);
    // Whatever was recorded while the menu opened is dropped, so the checks below see only the
    // effects of the toggle's own click.
    engine::AudioSystem::Current().Recording()->ClearPlays();
    haptics->ClearRequests();
    ASSERT_TRUE(Click(c.key));
    // The default of -1 keeps a key that was never written from passing for a stored 0.
    EXPECT_EQ(Prefs().GetInt(c.key, -1), c.expected);
    const bool on = c.expected == 1;
    // The pictures show what was stored.
    EXPECT_EQ(toggle->active, on);
    EXPECT_EQ(toggle->onImage->ActiveSelf(), on);
    EXPECT_EQ(toggle->offImage->ActiveSelf(), !on);
    if (std::string(c.key) == "Sound") {
        EXPECT_EQ(SoundManager::SoundOn, on);
        EXPECT_EQ(engine::AudioListener::Volume(), on ? 1.0f : 0.0f);
        EXPECT_EQ(SoundManager::Instance->gameObject()->ActiveSelf(), on);
        // Switching on plays the click; switching off is silent.
        EXPECT_EQ(PlayedClips(), on ? Lines{"click"} : Lines{});
    } else {
        EXPECT_EQ(VibrationManager::VibrateOn, on);
        EXPECT_EQ(VibrationManager::Instance->gameObject()->ActiveSelf(), on);
        // The emptiness check must come first, since asking an empty list for its last request is
        // undefined.
        const bool tapped = !haptics->Requests().empty() &&
                            haptics->Requests().back().kind == engine::HapticsRequestKind::Peek;
        EXPECT_EQ(tapped, on);
    }
}

// The values 2 and -1 show that anything but 0 counts as on and is switched to 0, while a missing
// key counts as off and becomes 1.
INSTANTIATE_TEST_SUITE_P(Stored, ToggleTest,
                         ::testing::Values(ToggleCase{"SoundOnToOff", "Sound", 1, 0},
                                           ToggleCase{"SoundOffToOn", "Sound", 0, 1},
                                           ToggleCase{"SoundMissingToOn", "Sound", std::nullopt, 1},
                                           ToggleCase{"SoundTwoToOff", "Sound", 2, 0},
                                           ToggleCase{"VibrateOnToOff", "Vibrate", 1, 0},
                                           ToggleCase{"VibrateMissingToOn", "Vibrate", std::nullopt, 1},
                                           ToggleCase{"VibrateMinusOneToOff", "Vibrate", -1, 0}),
                         CaseName{});

TEST_F(FlowTest, AToggleOfAnyOtherKeyOnlyStoresIt) {
    Launch(GameSettingsData{});
    const bool soundBefore = SoundManager::SoundOn;
    const bool vibrateBefore = VibrationManager::VibrateOn;
    engine::GameObject* button = World().CreateObject("Music");
    // The button has no ToggleButton component, only a name, and that name is the key that gets
    // stored. The missing key becomes 1 at the first call and 0 at the second.
    GameController::Instance->ToggleSettings(button);
    EXPECT_EQ(Prefs().GetInt("Music"), 1);
    GameController::Instance->ToggleSettings(button);
    EXPECT_EQ(Prefs().GetInt("Music", -1), 0);
    EXPECT_EQ(SoundManager::SoundOn, soundBefore);
    EXPECT_EQ(VibrationManager::VibrateOn, vibrateBefore);
}

TEST_F(FlowTest, AToggleAuthoredOnStartsOnWhateverIsStored) {
    Launch(GameSettingsData{});
    // The stored 0 contradicts the authored active state set below, so the checks can tell which
    // of the two wins.
    Prefs().SetInt("Extra", 0);
    engine::GameObject* button = nullptr;
    ToggleButton* toggle = nullptr;
    {
        // The pictures and the active flag are set within the batch's scope, which closes before
        // the first frame runs, so the toggle is fully wired by then.
        engine::World::CreationBatch batch(World());
        button = World().CreateObject("Extra");
        toggle = button->AddComponent<ToggleButton>();
        toggle->onImage = World().CreateObject("On", &button->transform);
        toggle->offImage = World().CreateObject("Off", &button->transform);
        toggle->active = true;
    }
    Frames(1);
    EXPECT_TRUE(toggle->active);
    EXPECT_TRUE(toggle->onImage->ActiveSelf());
    EXPECT_FALSE(toggle->offImage->ActiveSelf());
    toggle->Toggle();
    EXPECT_FALSE(toggle->onImage->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("Extra"), 0);  // the pictures store nothing
}

TEST_F(FlowTest, ErasingProgressDuringPlayKeepsTheCoinsAndTheServicesState) {
    platform->SetSupportsVibration(true);
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Level", 3);
    Prefs().SetInt("Coins", 50);
    Prefs().SetInt("High Score", 12);
    Prefs().SetInt("Sound", 1);
    GameSettingsData settings;
    settings.allowSound = true;
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(settings, {"2 2\n", "2 2 2 2\n", "2 2\n2 2\n"});
    EXPECT_EQ(ScoreManager::Level, 3);
    ASSERT_TRUE(Click("Play"));
    // The 70 is in memory only, as SetCoins stores nothing. It reaches the erased store when the
    // old scene's service is destroyed, which is why the new scene finds neither the stored 50 nor
    // 0.
    ScoreManager::SetCoins(70);
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    ASSERT_TRUE(Click("Reset"));
    Frames(2);
    EXPECT_EQ(loaded.count, 1) << "the question comes first";
    ASSERT_TRUE(Click("Confirm"));
    while (loaded.count < 2) Frames(1);
    EXPECT_EQ(ScoreManager::Level, 1);
    EXPECT_EQ(ScoreManager::HighScore, 0);
    EXPECT_EQ(ScoreManager::Coins(), 70);
    EXPECT_EQ(Prefs().GetInt("Coins"), 70);
    EXPECT_EQ(ProgressManager::Instance->level, 1);
    EXPECT_EQ(ProgressManager::Instance->levelText->text, "level 1");
    // The store reads as a first run just completed, with sound and vibration stored as they play:
    // nothing is left for the next start to write over.
    EXPECT_TRUE(SoundManager::SoundOn);
    // No "Vibrate" was stored, and "First Time" kept the start from filling it in. The erase
    // therefore writes 0, where a fresh installation on a device that vibrates would get 1.
    EXPECT_FALSE(VibrationManager::VibrateOn);
    // The whole dump is compared, so a leftover key fails the test. "High Score" is absent: it was
    // erased and not written back, and the 0 above is its default.
    EXPECT_EQ(Prefs().DumpLines(),
              (Lines{"pref \"0.1.0\" int 1", "pref \"Allow Vibration\" int 1", "pref \"Coins\" int 70",
                     "pref \"First Time\" int 1", "pref \"Level\" int 1", "pref \"Sound\" int 1",
                     "pref \"Vibrate\" int 0",
                     // The skin store starts again from its first run too: Classic selected.
                     "pref \"store.item.status.classic\" text \"selected\"",
                     "pref \"store.selected\" text \"classic\""}));
    // The settings toggles show what plays.
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    EXPECT_TRUE(World().Find("Sound")->GetComponent<ToggleButton>()->active);
    EXPECT_FALSE(World().Find("Vibrate")->GetComponent<ToggleButton>()->active);
}

// The erase asks first: Cancel leaves every saved key as it was and the question gone.
TEST_F(FlowTest, ErasingProgressAsksFirstAndCancelKeepsEverything) {
    Prefs().SetInt("First Time", 1);
    // Level 4 is higher than the number of boards given below, and the level number is still kept
    // as stored.
    Prefs().SetInt("Level", 4);
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{}, {"2 2\n", "2 2 2 2\n"});
    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    EXPECT_FALSE(Clickable("Confirm")) << "no question before the button is pressed";
    ASSERT_TRUE(Click("Reset"));
    Frames(2);
    EXPECT_TRUE(Clickable("Confirm"));
    // The question covers the settings: a tap on Close lands on its backdrop.
    ASSERT_TRUE(Click("Close"));
    Frames(30);
    EXPECT_TRUE(Clickable("Confirm"));
    ASSERT_TRUE(Click("Cancel"));
    Frames(30);
    EXPECT_FALSE(Clickable("Confirm"));
    EXPECT_TRUE(Clickable("Close"));
    // The count is still 1 from the launch, so cancelling caused no reload.
    EXPECT_EQ(loaded.count, 1);
    EXPECT_EQ(Prefs().GetInt("Level"), 4);
    EXPECT_EQ(ScoreManager::Level, 4);
}

TEST_F(FlowTest, TheSettingsMenuOpensOnceAndClosesCleanly) {
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Settings"));
    // Called directly while the menu from the click is already open, so the controller itself has
    // to refuse the second one.
    GameController::Instance->OpenSettings();
    Frames(20);
    engine::GameObject* menu = GameController::Instance->settingsMenu.Get();
    ASSERT_NE(menu, nullptr);
    int menus = 0;
    // Counts by name and leaves out templates and objects being destroyed, so only menus really
    // open are counted.
    for (const auto& o : World().Objects())
        if (o->name == "Settings Menu" && !o->IsTemplate() && !o->IsDestroying()) ++menus;
    EXPECT_EQ(menus, 1);
    ASSERT_TRUE(Click("Close"));
    Frames(1);
    // The controller's reference must read as empty one frame after the click, or a later opening
    // could take the closed menu for an open one.
    EXPECT_FALSE(GameController::Instance->settingsMenu);
    EXPECT_FALSE(Clickable("Close"));
    // Closing again, with nothing open, is harmless.
    GameController::Instance->CloseSettings();
    EXPECT_TRUE(Clickable("Play"));
}

struct LinkCase {
    const char* name;
    bool appTakesTheLink;  // the social app starts and sends the game to the background
    // Sets the time scale to 0 before the click, so waiting on game time makes no progress.
    bool frozen;
    Lines opened;
};

class SocialLinkTest : public FlowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SocialLinkTest, TheWebPageOpensOnlyWhenNoAppTookTheLink) {
    const LinkCase& c = GetParam();
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    platform->ClearOpenedUrls();
    if (c.frozen) engine::Time::SetTimeScale(0.0f);
    ASSERT_TRUE(Click("Facebook"));
    // The game is paused and back again before the wait ends. The web page must stay closed
    // because a pause happened at all, not because the game is still paused.
    if (c.appTakesTheLink) {
        engine::Application::Current().NotifyPause(true);
        Frames(1);
        engine::Application::Current().NotifyPause(false);
    }
    // Half a second is long enough for the fallback to open in the plain case without an app. In
    // the frozen case it has not opened by then, so its delay follows the scaled time.
    Seconds(0.5f);
    EXPECT_EQ(platform->OpenedUrls(), c.opened);
    // The key is stored in all three cases, whichever page was opened and even while time stands
    // still.
    EXPECT_EQ(Prefs().GetInt("Facebook"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SocialLinkTest,
    ::testing::Values(LinkCase{"AppInstalled",
                               true,
                               false,
                               {"fb://facewebmodal/f?href=https://www.facebook.com/creasegame"}},
                      LinkCase{"NoApp",
                               false,
                               false,
                               {"fb://facewebmodal/f?href=https://www.facebook.com/creasegame",
                                "https://www.facebook.com/creasegame"}},
                      LinkCase{"NoAppWhileFrozen",
                               false,
                               true,
                               {"fb://facewebmodal/f?href=https://www.facebook.com/creasegame"}}),
    CaseName{});

TEST_F(FlowTest, RateOpensTheStorePageAfterTheClick) {
    Launch(GameSettingsData{});
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    platform->ClearOpenedUrls();
    GameController::Instance->Rate();
    EXPECT_EQ(platform->OpenedUrls(),
              Lines{"https://play.google.com/store/apps/details?id=com.creasegame.crease"});
    // Links outside the allowed schemes never reach the platform.
    GameController::Instance->OpenLink("file:///etc/passwd");
    GameController::Instance->OpenLink("javascript:alert(1)");
    // The one entry is the store page opened above, so neither of the two calls added anything.
    EXPECT_EQ(platform->OpenedUrls().size(), 1u);
}

}  // namespace
}  // namespace crease::test
