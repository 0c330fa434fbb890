// The menu base, the plain screens, the start listeners, the revive countdown and the level picker,
// through the real input and UI systems.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "flow/LevelPickerMenu.h"
#include "flow/PreferenceText.h"
#include "flow/ReplaceButtonBasedOnPreference.h"
#include "flow/ScoreManager.h"
#include "services/VibrationManager.h"
#include "tests/FlowFixture.h"
#include "ui/CoinMenu.h"
#include "ui/Countdown.h"
#include "ui/DragStartListener.h"
#include "ui/GameMenu.h"
#include "ui/HoldStartListener.h"
#include "ui/InstantiatePrefabOnButtonHold.h"
#include "ui/MenuAnimations.h"
#include "ui/StartMenu.h"
#include "ui/UIBuild.h"

namespace crease::test {
namespace {

// Drives the screens with a simulated pointer and checks clicks, animation states, texts, stored
// preferences and the objects created or removed. Tests build a small scene by hand or start the
// game through Launch, with preferences stored beforehand so that start-up reads them. Pointer
// events are queued and take effect in a later tick, so a test queues first and then advances
// time.
class MenuTest : public FlowTest {
  protected:
    // A canvas with a 300 x 300 button in the middle of the screen, counting its clicks.
    engine::Button* MakePlayButton() {
        engine::Canvas* canvas = ui::MakeCanvas(World(), "Start", 0, false);
        engine::Button* button =
            ui::MakeButton(World(), "Play", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {300, 300}, "Play");
        button->onClick.AddListener([this] { ++clicks; });
        return button;
    }
    void Press(engine::Vec2 p) { runtime->input().QueuePointerDown(p); }
    void Move(engine::Vec2 p) { runtime->input().QueuePointerMove(p); }
    void Release(engine::Vec2 p) { runtime->input().QueuePointerUp(p); }
    void Tick(float seconds) { runtime->Tick(seconds); }

    int clicks = 0;
    static constexpr engine::Vec2 Middle{270.0f, 480.0f};
};

TEST_F(MenuTest, ShowActivatesTheScreenBeforePlayingShowAndHideAloneKeepsItActive) {
    StartMenu* menu = nullptr;
    engine::GameObject* bare = nullptr;
    {
        // The batch holds back Awake until the block ends, so the fields set inside are in place
        // by then. The countdown test relies on the same order.
        engine::World::CreationBatch batch(World());
        engine::Canvas* canvas = ui::MakeCanvas(World(), "Screen", 0, false);
        ui::MakeStretch(World(), "Panel", &canvas->transform());
        menu = canvas->gameObject()->AddComponent<StartMenu>();
        menu->animator = canvas->gameObject()->AddComponent<engine::Animator>();
        MenuAnimations::AddMenuStates(menu->animator.Get(), "Panel", MenuAnimations::HideEnd::Stay, false);
        bare = World().CreateObject("Bare");
        bare->AddComponent<StartMenu>();
    }
    menu->gameObject()->SetActive(false);
    menu->Show();
    EXPECT_TRUE(menu->gameObject()->ActiveSelf());
    EXPECT_TRUE(menu->animator->IsInState("Show"));
    menu->Hide();
    EXPECT_TRUE(menu->animator->IsInState("Hide"));
    EXPECT_TRUE(menu->gameObject()->ActiveSelf());
    // Without an animation controller a screen shows, and ignores Hide.
    auto* plain = bare->GetComponent<StartMenu>();
    // This object has no Animator, so the lookup in Awake found nothing, and Show and Hide skip
    // the playing.
    EXPECT_FALSE(plain->animator);
    plain->Hide();
    EXPECT_TRUE(bare->ActiveSelf());
    // "Destroy" reaches the screen by name, as an animation event would.
    EXPECT_TRUE(bare->SendMessage("Destroy"));
    Frames(1);
    EXPECT_EQ(World().Find("Bare"), nullptr);
}

struct DragCase {
    const char* name;
    std::vector<float> frameSeconds;  // frames after the press, each with its length
    float slide;                      // pixels sideways by the last frame
    bool releaseFirst;                // a release before the counting frames
    bool starts;
};

class DragStartTest : public MenuTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragStartTest, AHoldOverHalfASecondOrASlideOverFiftyPixelsStarts) {
    const DragCase& c = GetParam();
    DragStartListener* listener = nullptr;
    {
        engine::World::CreationBatch batch(World());
        engine::Button* play = MakePlayButton();
        listener = play->gameObject()->AddComponent<DragStartListener>();
        listener->playButton = play;
        play->onPress.AddListener(listener, &DragStartListener::Press);
    }
    Tick(1.0f / 60.0f);
    Press(Middle);
    // A tick without length delivers the press while adding nothing to the hold time, so the cases
    // count from zero.
    Tick(0.0f);
    if (c.releaseFirst) {
        // Released off the button, so that the press is not a click either.
        Release({10.0f, 10.0f});
        Tick(0.0f);
    }
    for (std::size_t i = 0; i < c.frameSeconds.size(); ++i) {
        // The slide comes with the last frame. In ReleasedFirst the time (0.8 s) and the distance
        // (80) both end up past their limits, so the earlier release alone keeps it from starting.
        if (i + 1 == c.frameSeconds.size() && c.slide != 0.0f) Move({Middle.x + c.slide, Middle.y});
        Tick(c.frameSeconds[i]);
    }
    // In the starting cases the pointer is still down, so the counted click comes from the
    // listener and not from an ordinary click.
    EXPECT_EQ(clicks, c.starts ? 1 : 0);
    Tick(0.0f);
    // It fires once and then leaves its object.
    EXPECT_EQ(World().FindObjectOfType<DragStartListener>() == nullptr, c.starts);
}

// Both limits are strict. 0.25 + 0.25 is exactly 0.5 in binary, so the first case sits on the
// limit and another 0.01 s passes it; 50 pixels do not start and 51 do, in either direction.
INSTANTIATE_TEST_SUITE_P(
    Presses, DragStartTest,
    ::testing::Values(DragCase{"HeldExactlyHalfASecond", {0.25f, 0.25f}, 0.0f, false, false},
                      DragCase{"HeldBeyond", {0.25f, 0.25f, 0.01f}, 0.0f, false, true},
                      DragCase{"SlidFiftyPixels", {0.01f}, 50.0f, false, false},
                      DragCase{"SlidFiftyOne", {0.01f}, 51.0f, false, true},
                      DragCase{"SlidLeftFiftyOne", {0.01f}, -51.0f, false, true},
                      DragCase{"ReleasedFirst", {0.4f, 0.4f}, 80.0f, true, false}),
    CaseName{});

// The press lands in a corner, off the button, and the listener still clicks its playButton.
// Having fired by 0.35 s, it stays quiet through another second of the same press; the release
// arms it again, and the second press fires by 0.4 s.
TEST_F(MenuTest, HoldingAnywhereFiresOncePerPress) {
    {
        engine::World::CreationBatch batch(World());
        engine::Button* play = MakePlayButton();
        auto* hold = World().CreateObject("Hold")->AddComponent<HoldStartListener>();
        hold->playButton = play;
    }
    const engine::Vec2 corner{10.0f, 10.0f};
    Press(corner);
    Tick(0.2f);
    Tick(0.1f);  // 0.3 s: not beyond
    EXPECT_EQ(clicks, 0);
    Tick(0.05f);
    EXPECT_EQ(clicks, 1);
    Tick(1.0f);
    EXPECT_EQ(clicks, 1);
    Release(corner);
    Tick(0.1f);
    Press(corner);
    Tick(0.2f);
    Tick(0.2f);
    EXPECT_EQ(clicks, 2);
}

TEST_F(MenuTest, HoldingAButtonForItsTimeCreatesTheTemplateOnce) {
    engine::GameObject* prefab = World().CreateTemplate("Developer Screen");
    {
        engine::World::CreationBatch batch(World());
        engine::Button* button = MakePlayButton();
        auto* hold = button->gameObject()->AddComponent<InstantiatePrefabOnButtonHold>();
        hold->prefab = prefab;
        button->onPress.AddListener(hold, &InstantiatePrefabOnButtonHold::StartHold);
        button->onRelease.AddListener(hold, &InstantiatePrefabOnButtonHold::StopHold);
    }
    // Frames of a quarter second: longer ones are cut to a third of a second by the clock.
    Press(Middle);
    // Let go after 0.75 s; the three frames after the release show that the hold does not run on.
    // The later press lasts 2 s, enough for the hold time, which is left at its default here.
    for (int i = 0; i < 3; ++i) Tick(0.25f);
    Release(Middle);
    for (int i = 0; i < 3; ++i) Tick(0.25f);
    EXPECT_EQ(World().Find("Developer Screen"), nullptr);
    Press(Middle);
    for (int i = 0; i < 8; ++i) Tick(0.25f);
    int copies = 0;
    // The template carries the same name as its copies, so it has to be left out of the count.
    for (const auto& o : World().Objects())
        if (o->name == "Developer Screen" && !o->IsTemplate()) ++copies;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(World().FindObjectOfType<InstantiatePrefabOnButtonHold>(), nullptr);
}

TEST_F(MenuTest, TheStartScreenPlaysTheHintNamedInTheSettingsAndShowsItsCaption) {
    GameSettingsData settings;
    settings.tutorialGesture = TutorialGesture::SwipeUp;
    settings.startGameString = "Fold it";
    Launch(settings);
    StartMenu* start = StartMenu::Instance.Get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->startTutorialAnimator->CurrentStateName(), "SwipeUp");
    EXPECT_TRUE(start->tutorialText->gameObject()->ActiveSelf());
    EXPECT_EQ(start->tutorialText->text, "Fold it");
}

TEST_F(MenuTest, WithoutACaptionTheStartScreenHidesItsTextLine) {
    Launch(GameSettingsData{});
    StartMenu* start = StartMenu::Instance.Get();
    ASSERT_NE(start, nullptr);
    // With default settings the hint rests in "None", whose clip switches the hand off, and the
    // caption's whole object is switched off too.
    EXPECT_EQ(start->startTutorialAnimator->CurrentStateName(), "None");
    EXPECT_FALSE(start->tutorialText->gameObject()->ActiveSelf());
}

TEST_F(MenuTest, AHudAuthoredWithItsCanvasOffStartsHiddenAndShowsWhenActivated) {
    GameMenu* hud = nullptr;
    {
        engine::World::CreationBatch batch(World());
        engine::Canvas* canvas = ui::MakeCanvas(World(), "HUD", 0, false);
        // Only the canvas is off here; the object is still active. Within one frame GameMenu
        // records this in wasActiveOnStart and deactivates the object. Activating the object later
        // turns the canvas on too.
        canvas->SetEnabled(false);
        hud = canvas->gameObject()->AddComponent<GameMenu>();
        hud->canvas = canvas;
    }
    Frames(1);
    EXPECT_FALSE(hud->wasActiveOnStart);
    EXPECT_FALSE(hud->gameObject()->ActiveSelf());
    hud->gameObject()->SetActive(true);
    EXPECT_TRUE(hud->canvas->enabled());
}

TEST_F(MenuTest, EachCoinRestartsThePulseWithAMediumTap) {
    platform->SetSupportsVibration(true);
    Launch(GameSettingsData{});
    CoinMenu* coins = CoinMenu::Instance.Get();
    ASSERT_NE(coins, nullptr);
    // Drops whatever start-up requested, so that the two entries compared below are those of the
    // two coins.
    haptics->ClearRequests();
    coins->AddCoin();
    // 0.1 s into a 0.25 s clip is about 0.4 of its length. The second coin must bring that down;
    // if the running pulse simply went on, the value would not fall.
    Seconds(0.1f);
    ASSERT_TRUE(coins->animator->IsInState("Add Coin", 0));
    const float halfway = coins->animator->NormalizedTime(0);
    EXPECT_GT(halfway, 0.0f);
    coins->AddCoin();
    EXPECT_LT(coins->animator->NormalizedTime(0), halfway);
    EXPECT_TRUE(coins->animator->IsInState("Add Coin", 0));
    EXPECT_EQ(haptics->Requests(),
              (std::vector<engine::HapticsRequest>{{engine::HapticsRequestKind::OneShot, 50},
                                                   {engine::HapticsRequestKind::OneShot, 50}}));
}

TEST_F(MenuTest, TheReviveCountdownShowsWholeSecondsAfterItsDelayAndFiresOnce) {
    Countdown* countdown = nullptr;
    int finished = 0;
    {
        engine::World::CreationBatch batch(World());
        engine::Canvas* canvas = ui::MakeCanvas(World(), "Timer", 0, false);
        engine::RectTransform* rect =
            ui::MakeRect(World(), "Ring", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {100, 100});
        engine::Image* ring = ui::AddImage(rect, {1, 1, 1, 1});
        ring->type = engine::Image::Type::Filled;
        countdown = rect->gameObject()->AddComponent<Countdown>();
        countdown->time = 5.0f;
        countdown->startDelay = 1.0f;
        countdown->timerImage = ring;
        countdown->timerText = ui::AddText(ui::MakeStretch(World(), "Text", &rect->transform()), "", 20.0f);
        countdown->CountDownFinishedEvent.AddListener([&] { ++finished; });
    }
    // The delay is added to time on waking, 5 + 1 = 6, while initialTime keeps the plain 5.
    EXPECT_FLOAT_EQ(countdown->initialTime, 5.0f);
    EXPECT_FLOAT_EQ(countdown->time, 6.0f);
    std::vector<std::string> shown;
    for (int second = 0; second < 7; ++second) {
        // Samples at the half seconds, clear of the changes. The time left is 5.5, 4.5, 3.5, 2.5,
        // 1.5, 0.5 and 0; rounded up and capped at 5 it matches the list below, so the delay shows
        // as a longer first 5.
        Seconds(0.5f);
        shown.push_back(countdown->timerText->text);
        if (second == 0) {
            EXPECT_EQ(countdown->timerImage->FillAmount(), 1.0f);
        }
        Seconds(0.5f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(countdown->enabled());
    EXPECT_EQ(countdown->time, 0.0f);
    // A reset goes back to 6, with the delay counted in again.
    countdown->ResetTimer();
    EXPECT_TRUE(Logged("time reset to: 6"));
}

TEST_F(MenuTest, TheCountdownStopsWithTheClock) {
    Countdown* countdown = nullptr;
    {
        engine::World::CreationBatch batch(World());
        countdown = World().CreateObject("Timer")->AddComponent<Countdown>();
        countdown->time = 1.0f;
    }
    engine::Time::SetTimeScale(0.0f);
    // Three seconds of frames against a one-second countdown: on real time it would have finished
    // and disabled itself by now.
    Seconds(3.0f);
    EXPECT_TRUE(countdown->enabled());
    EXPECT_FLOAT_EQ(countdown->time, 1.0f);
}

TEST_F(MenuTest, ThePickerListsEveryLevelAndJumpsToThePickedOne) {
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Level", 2);
    // Counts scene loads: the first comes from Launch, the second from the jump to the picked
    // level, which the loop at the end waits for.
    EventCounter loaded(GameController::OnSceneLoadedEvent);
    Launch(GameSettingsData{}, {"2 2\n", "2 2 2 2\n", "2 2\n2 2\n"});
    ASSERT_TRUE(Click("Settings"));
    Frames(20);
    const auto levels = engine::UISystem::FindClickable(World(), "Levels");
    ASSERT_TRUE(levels);
    runtime->input().QueuePointerDown(*levels);
    // The "Levels" entry is opened by a long press, so it is held for 1.2 s instead of clicked.
    Seconds(1.2f);
    runtime->input().QueuePointerUp(*levels);
    Frames(20);
    auto* picker = World().FindObjectOfType<LevelPickerMenu>();
    ASSERT_NE(picker, nullptr);
    engine::Transform& parent = picker->templateButtonsParent->transform;
    // One button for each of the three level texts passed to Launch; the template button is not
    // among the children.
    ASSERT_EQ(parent.ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* button = parent.GetChild(i)->gameObject();
        EXPECT_EQ(button->name, std::to_string(i + 1));
        EXPECT_EQ(button->GetComponentInChildren<engine::Text>()->text, std::to_string(i + 1));
        const bool red = button->GetComponent<engine::Image>()->color == engine::Color(1, 0, 0, 1);
        EXPECT_EQ(red, i + 1 == 2);
    }
    ASSERT_TRUE(Click("3"));
    // The choice is stored by the click itself, before the scene loads again; ScoreManager::Level
    // is checked after that load.
    EXPECT_EQ(Prefs().GetInt("Level"), 3);
    while (loaded.count < 2) Frames(1);
    EXPECT_EQ(ScoreManager::Level, 3);
}

TEST_F(MenuTest, StoredValuesFillTextsOnceAndCanReplaceAButton) {
    Prefs().SetInt("Coins", 12);
    Prefs().SetFloat("Ratio", 0.25f);
    Prefs().SetString("store.selected", "classic");
    Prefs().SetInt("Rated", 1);
    std::vector<engine::Text*> texts;
    engine::GameObject* rate = nullptr;
    engine::GameObject* thanks = nullptr;
    {
        engine::World::CreationBatch batch(World());
        const std::pair<const char*, PreferenceText::PreferenceType> fields[] = {
            {"Coins", PreferenceText::PreferenceType::Int},
            {"Ratio", PreferenceText::PreferenceType::Float},
            {"store.selected", PreferenceText::PreferenceType::String},
            {"Missing", PreferenceText::PreferenceType::Int}};
        for (const auto& [key, type] : fields) {
            engine::GameObject* o = World().CreateObject(key);
            auto* text = o->AddComponent<engine::Text>();
            auto* filler = o->AddComponent<PreferenceText>();
            filler->playerPref = key;
            filler->text = text;
            filler->type = type;
            texts.push_back(text);
        }
        rate = World().CreateObject("Rate");
        thanks = World().CreateObject("Thanks");
        // Starts inactive and trades places with "Rate", because "Rated" is stored as 1.
        thanks->SetActive(false);
        auto* replace = rate->AddComponent<ReplaceButtonBasedOnPreference>();
        replace->playerPref = "Rated";
        replace->replacement = thanks;
    }
    Frames(1);
    EXPECT_EQ(texts[0]->text, "12");
    EXPECT_EQ(texts[1]->text, "0.25");
    EXPECT_EQ(texts[2]->text, "classic");
    // No value was stored under "Missing", and an Int then reads as 0.
    EXPECT_EQ(texts[3]->text, "0");
    // The fillers remove themselves after writing, so a later change of a preference does not
    // reach these texts.
    EXPECT_EQ(World().FindObjectOfType<PreferenceText>(), nullptr);
    EXPECT_FALSE(rate->ActiveSelf());
    EXPECT_TRUE(thanks->ActiveSelf());
}

}  // namespace
}  // namespace crease::test
