// Screen layouts, in canvas units of the 1080 x 1920 reference screen.
#include "ui/Screens.h"

#include <string>
#include <tuple>

#include "engine/anim/Animator.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "flow/Constants.h"
#include "flow/GameController.h"
#include "flow/LevelPickerMenu.h"
#include "flow/PreferenceKeys.h"
#include "flow/PreferenceText.h"
#include "flow/ToggleButton.h"
#include "ui/CoinMenu.h"
#include "ui/ConfettiBurst.h"
#include "ui/ConnectingToOpponentPopUp.h"
#include "ui/Countdown.h"
#include "ui/DragStartListener.h"
#include "ui/FoldProgress.h"
#include "ui/GameMenu.h"
#include "ui/GameOverMenu.h"
#include "ui/InstantiatePrefabOnButtonHold.h"
#include "ui/MenuAnimations.h"
#include "ui/ProgressManager.h"
#include "ui/RaceCountdownPopUp.h"
#include "ui/ReviveMenu.h"
#include "ui/StartMenu.h"
#include "ui/UIBuild.h"

namespace crease::ui {

namespace {

using engine::Vec2;

constexpr Vec2 Centre{0.5f, 0.5f};
constexpr Vec2 Top{0.5f, 1.0f};
constexpr Vec2 Bottom{0.5f, 0.0f};

// Calls an operation of the loaded scene's controller; a button that outlives its scene does
// nothing.
std::function<void()> OnController(void (GameController::*operation)()) {
    return [operation] {
        if (GameController* c = GameController::Instance.Get()) (c->*operation)();
    };
}

// A dimmed backdrop over the whole screen that keeps presses from reaching what lies behind.
void AddBackdrop(engine::World& world, engine::Transform* canvas) {
    AddImage(MakeStretch(world, "Backdrop", canvas), Palette::Dim);
}

engine::RectTransform* AddPanel(engine::World& world, engine::Transform* canvas, Vec2 size) {
    engine::RectTransform* panel = MakeRect(world, "Panel", canvas, Centre, {0, 0}, size);
    AddImage(panel, Palette::Paper);
    return panel;
}

engine::Animator* AddMenuAnimator(engine::GameObject* object, MenuAnimations::HideEnd hideEnd,
                                  bool showOnCreate) {
    auto* animator = object->AddComponent<engine::Animator>();
    MenuAnimations::AddMenuStates(animator, "Panel", hideEnd, showOnCreate);
    return animator;
}

// A settings toggle: the button's object is named after its preference key; its On and Off
// pictures follow the stored state.
void MakeSettingsToggle(engine::World& world, engine::Transform* panel, const std::string& key, float y) {
    engine::Button* button = MakeButton(world, key, panel, Top, {0, y}, {560, 120}, key, Palette::Calm);
    engine::RectTransform* on = MakeRect(world, "On", &button->transform(), {1.0f, 0.5f}, {-60, 0}, {60, 60});
    AddImage(on, Palette::Gold, false);
    engine::RectTransform* off =
        MakeRect(world, "Off", &button->transform(), {1.0f, 0.5f}, {-60, 0}, {60, 60});
    AddImage(off, Palette::Track, false);
    auto* toggle = button->gameObject()->AddComponent<ToggleButton>();
    toggle->onImage = on->gameObject();
    toggle->offImage = off->gameObject();
    button->onClick.AddListener(toggle, std::function<void(ToggleButton&)>([](ToggleButton& t) {
                                    if (GameController* c = GameController::Instance.Get())
                                        c->ToggleSettings(t.gameObject());
                                    // The pictures follow what was stored: a stored 2 reads as off and
                                    // toggles to 0, so a blind flip would show the wrong state.
                                    const bool stored =
                                        engine::PreferenceStore::Current().GetInt(t.gameObject()->name) == 1;
                                    if (t.active != stored) t.Toggle();
                                }));
}

}  // namespace

StartScreen CreateStartScreen(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Start Screen", 5, false);
    engine::Transform* root = &canvas->transform();
    engine::RectTransform* panel = MakeStretch(world, "Panel", root);

    AddText(MakeRect(world, "Title", &panel->transform(), {0.5f, 0.82f}, {0, 0}, {900, 220}), "Crease",
            150.0f, Palette::Ink, true);

    engine::RectTransform* hintArea =
        MakeRect(world, "Hint", &panel->transform(), {0.5f, 0.36f}, {0, 0}, {500, 200});
    engine::RectTransform* hand = MakeRect(world, "Hand", &hintArea->transform(), Centre, {0, 0}, {90, 90});
    AddImage(hand, Palette::Calm, false);
    auto* hintAnimator = hintArea->gameObject()->AddComponent<engine::Animator>();
    MenuAnimations::AddGestureStates(hintAnimator, "Hand");

    engine::RectTransform* caption =
        MakeRect(world, "Caption", &panel->transform(), {0.5f, 0.29f}, {0, 0}, {960, 90});
    engine::Text* captionText = AddText(caption, "", 52.0f, Palette::Ink);

    engine::Button* play =
        MakeButton(world, "Play", &panel->transform(), {0.5f, 0.19f}, {0, 0}, {460, 170}, "Play");

    auto* menu = canvas->gameObject()->AddComponent<StartMenu>();
    menu->animator = AddMenuAnimator(canvas->gameObject(), MenuAnimations::HideEnd::Stay, false);
    menu->startTutorialAnimator = hintAnimator;
    menu->tutorialText = captionText;
    menu->playButton = play;
    play->onClick.AddListener(menu, &StartMenu::Play);

    // A hold of the play button or a sideways slide from it starts the round as a click would.
    auto* drag = canvas->gameObject()->AddComponent<DragStartListener>();
    drag->playButton = play;
    play->onPress.AddListener(drag, &DragStartListener::Press);
    return {menu, play};
}

Hud CreateHud(engine::World& world, std::function<void()> onUndo) {
    engine::Canvas* canvas = MakeCanvas(world, "HUD", 0, false);
    engine::Transform* root = &canvas->transform();
    engine::RectTransform* panel = MakeStretch(world, "Panel", root);

    engine::RectTransform* barRoot =
        MakeRect(world, "Progress", &panel->transform(), Top, {0, -150}, {640, 170});
    engine::RectTransform* levelRect =
        MakeRect(world, "Level", &barRoot->transform(), Top, {0, -40}, {640, 80});
    engine::Text* levelText = AddText(levelRect, "level 1", 60.0f, Palette::Ink, true);
    engine::RectTransform* mask = MakeRect(world, "Bar", &barRoot->transform(), Bottom, {0, 40}, {600, 36});
    AddImage(mask, Palette::Track, false);
    engine::RectTransform* fill = MakeRect(world, "Fill", &mask->transform(), {0.0f, 0.5f}, {0, 0}, {0, 36});
    fill->SetPivot({0.0f, 0.5f});
    AddImage(fill, Palette::Accent, false);
    engine::RectTransform* markers = MakeStretch(world, "Markers", &mask->transform());
    engine::RectTransform* marker =
        MakeRect(world, "Marker", &markers->transform(), {0.0f, 0.5f}, {0, 0}, {24, 48});
    AddImage(marker, Palette::Ink, false);
    marker->gameObject()->SetActive(false);
    engine::RectTransform* player =
        MakeRect(world, "Player", &markers->transform(), {0.0f, 0.5f}, {0, 0}, {30, 56});
    AddImage(player, Palette::Calm, false);
    player->gameObject()->SetActive(false);

    auto* barAnimator = barRoot->gameObject()->AddComponent<engine::Animator>();
    MenuAnimations::AddMenuStates(barAnimator, "", MenuAnimations::HideEnd::Stay, false);
    barAnimator->AddState("Level Up", MenuAnimations::LevelUpClip(""));

    auto* progress = barRoot->gameObject()->AddComponent<ProgressManager>();
    progress->progressImage = fill;
    progress->mask = mask;
    progress->levelText = levelText;
    progress->animator = barAnimator;
    progress->enemyPositionMarkerTemplate = marker->gameObject();
    progress->playerPositionMarker = player;
    progress->lerpProgress = true;

    engine::Button* undo =
        MakeButton(world, "Undo", &panel->transform(), Bottom, {0, 170}, {300, 130}, "Undo", Palette::Calm);
    if (onUndo) undo->onClick.AddListener(std::move(onUndo));
    engine::Button* settings = MakeButton(world, "Settings", &panel->transform(), {1.0f, 1.0f}, {-150, -110},
                                          {240, 110}, "Settings", Palette::Ink);
    settings->onClick.AddListener(OnController(&GameController::OpenSettings));

    barRoot->gameObject()->AddComponent<FoldProgress>();

    auto* menu = canvas->gameObject()->AddComponent<GameMenu>();
    menu->canvas = canvas;
    menu->animator = AddMenuAnimator(canvas->gameObject(), MenuAnimations::HideEnd::Stay, false);
    return {menu, progress, undo, settings};
}

CoinMenu* CreateCoinCounter(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Coins", 2, false);
    engine::RectTransform* panel =
        MakeRect(world, "Panel", &canvas->transform(), {0.0f, 1.0f}, {170, -110}, {260, 100});
    AddImage(MakeRect(world, "Icon", &panel->transform(), {0.0f, 0.5f}, {40, 0}, {70, 70}), Palette::Gold,
             false);
    engine::RectTransform* textRect =
        MakeRect(world, "Count", &panel->transform(), {0.0f, 0.5f}, {190, 0}, {170, 90});
    engine::Text* text = AddText(textRect, "0", 60.0f, Palette::Ink, true);
    text->alignment = engine::TextAnchor::MiddleLeft;
    // The balance as stored; the score service keeps the text up to date from then on.
    auto* initial = textRect->gameObject()->AddComponent<PreferenceText>();
    initial->playerPref = std::string(PreferenceKeys::Coins);
    initial->text = text;
    initial->type = PreferenceText::PreferenceType::Int;

    auto* menu = canvas->gameObject()->AddComponent<CoinMenu>();
    menu->coinText = text;
    auto* animator = canvas->gameObject()->AddComponent<engine::Animator>();
    MenuAnimations::AddMenuStates(animator, "Panel", MenuAnimations::HideEnd::Stay, false);
    animator->AddState("Add Coin", MenuAnimations::AddCoinClip("Panel/Count"));
    menu->animator = animator;
    return menu;
}

engine::GameObject* CreateLevelPickerTemplate(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Level Picker", 20, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {1000, 1500});
    AddText(MakeRect(world, "Title", &panel->transform(), Top, {0, -90}, {900, 120}), "Levels", 80.0f,
            Palette::Ink, true);
    engine::RectTransform* buttons =
        MakeRect(world, "Buttons", &panel->transform(), Top, {0, -260}, {900, 1100});
    engine::Button* levelButton =
        MakeButton(world, "LevelButton", &buttons->transform(), Top, {0, 0}, {150, 150}, "0", Palette::Calm);
    engine::Button* back =
        MakeButton(world, "Back", &panel->transform(), Bottom, {0, 110}, {360, 120}, "Back");
    back->onClick.AddListener(canvas, std::function<void(engine::Canvas&)>(
                                          [](engine::Canvas& c) { c.world().Destroy(c.gameObject()); }));
    auto* picker = canvas->gameObject()->AddComponent<LevelPickerMenu>();
    picker->templateButton = levelButton->gameObject();
    return canvas->gameObject();
}

engine::GameObject* CreateSettingsMenuTemplate(engine::World& world,
                                               engine::GameObject* levelPickerTemplate) {
    engine::Canvas* canvas = MakeCanvas(world, "Settings Menu", 10, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {820, 1320});
    engine::Transform* p = &panel->transform();
    AddText(MakeRect(world, "Title", p, Top, {0, -90}, {700, 120}), "Settings", 80.0f, Palette::Ink, true);
    MakeSettingsToggle(world, p, std::string(PreferenceKeys::Sound), -240);
    MakeSettingsToggle(world, p, std::string(PreferenceKeys::Vibrate), -390);
    MakeButton(world, "Rate", p, Top, {0, -560}, {560, 110}, "Rate Crease", Palette::Accent)
        ->onClick.AddListener(OnController(&GameController::Rate));
    for (const auto& [name, x, operation] : {std::tuple{"Facebook", -142.0f, &GameController::Facebook},
                                             std::tuple{"Instagram", 142.0f, &GameController::Instagram}}) {
        engine::Button* link = MakeButton(world, name, p, Top, {x, -700}, {275, 110}, name, Palette::Calm);
        link->onClick.AddListener(OnController(operation));
        // Two to a row: a smaller label keeps each name on one line.
        link->gameObject()->GetComponentInChildren<engine::Text>(true)->fontSize = 38.0f;
    }
    MakeButton(world, "Reset", p, Top, {0, -840}, {560, 110}, "Erase progress", Palette::Ink)
        ->onClick.AddListener(OnController(&GameController::FactoryReset));
    engine::Button* levels = MakeButton(world, "Levels", p, Top, {0, -980}, {560, 100}, "Levels (hold)",
                                        Palette::Track, Palette::Ink);
    auto* hold = levels->gameObject()->AddComponent<InstantiatePrefabOnButtonHold>();
    hold->prefab = levelPickerTemplate;
    hold->holdTime = 1.0f;
    levels->onPress.AddListener(hold, &InstantiatePrefabOnButtonHold::StartHold);
    levels->onRelease.AddListener(hold, &InstantiatePrefabOnButtonHold::StopHold);
    MakeButton(world, "Close", p, Bottom, {0, 100}, {400, 120}, "Close")
        ->onClick.AddListener(OnController(&GameController::CloseSettings));
    AddMenuAnimator(canvas->gameObject(), MenuAnimations::HideEnd::Destroy, true);
    return canvas->gameObject();
}

engine::GameObject* CreateGameOverMenuTemplate(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Game Over Menu", 15, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {820, 900});
    engine::Transform* p = &panel->transform();
    AddText(MakeRect(world, "Title", p, Top, {0, -100}, {700, 130}), "Out of moves", 76.0f, Palette::Ink,
            true);
    auto* menu = canvas->gameObject()->AddComponent<GameOverMenu>();
    menu->levelText = AddText(MakeRect(world, "LevelText", p, Top, {0, -250}, {700, 90}), "", 54.0f);
    menu->scoreText = AddText(MakeRect(world, "ScoreText", p, Top, {0, -350}, {700, 90}), "", 54.0f);
    menu->highScoreText = AddText(MakeRect(world, "HighScoreText", p, Top, {0, -450}, {700, 90}), "", 54.0f);
    MakeButton(world, "Restart", p, Bottom, {0, 120}, {420, 130}, "Try again")
        ->onClick.AddListener(OnController(&GameController::Restart));
    menu->animator = AddMenuAnimator(canvas->gameObject(), MenuAnimations::HideEnd::Destroy, true);
    return canvas->gameObject();
}

engine::GameObject* CreateReviveMenuTemplate(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Revive Menu", 15, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {820, 1100});
    engine::Transform* p = &panel->transform();
    engine::RectTransform* offer = MakeRect(world, "ReviveText", p, Top, {0, -110}, {700, 130});
    AddText(offer, "Keep going?", 80.0f, Palette::Ink, true);
    engine::RectTransform* video = MakeRect(world, "Video", p, Top, {0, -250}, {120, 90});
    AddImage(video, Palette::Accent, false);
    engine::RectTransform* loading = MakeRect(world, "Loading", p, Top, {0, -250}, {700, 90});
    AddText(loading, "Loading...", 54.0f);
    loading->gameObject()->SetActive(false);

    engine::RectTransform* timer = MakeRect(world, "Timer", p, Centre, {0, 20}, {300, 300});
    engine::Image* ring = AddImage(timer, Palette::Calm, false);
    ring->type = engine::Image::Type::Filled;
    ring->fillMethod = engine::Image::FillMethod::Radial360;
    ring->fillOrigin = static_cast<int>(engine::Image::Origin360::Top);
    engine::Text* seconds =
        AddText(MakeStretch(world, "Seconds", &timer->transform()), "5", 120.0f, Palette::Paper, true);
    auto* countdown = timer->gameObject()->AddComponent<Countdown>();
    countdown->time = 5.0f;
    countdown->startDelay = 0.5f;
    countdown->timerImage = ring;
    countdown->timerText = seconds;

    auto* menu = canvas->gameObject()->AddComponent<ReviveMenu>();
    menu->loadingIcon = loading->gameObject();
    menu->reviveText = offer->gameObject();
    menu->videoImage = video->gameObject();
    menu->countdown = countdown;
    countdown->reviveScript = menu;
    countdown->CountDownFinishedEvent.AddListener(menu, &ReviveMenu::CountDownFinish);

    // No advert network in this build: the reward is granted as soon as the player asks for it.
    engine::Button* revive = MakeButton(world, "Revive", p, Bottom, {0, 260}, {460, 140}, "Revive");
    revive->onClick.AddListener(menu, std::function<void(ReviveMenu&)>([](ReviveMenu& m) {
                                    m.Revive();
                                    if (GameController* c = GameController::Instance.Get())
                                        c->InvokeRewardedAdComplete();
                                }));
    engine::Button* decline = MakeButton(world, "Decline", p, Bottom, {0, 100}, {360, 110}, "No thanks",
                                         Palette::Track, Palette::Ink);
    decline->onClick.AddListener(menu, std::function<void(ReviveMenu&)>([](ReviveMenu& m) {
                                     if (!m.pressedRevive) m.Hide();
                                 }));
    menu->animator = AddMenuAnimator(canvas->gameObject(), MenuAnimations::HideEnd::Destroy, true);
    return canvas->gameObject();
}

engine::GameObject* CreateConnectingPopUpTemplate(engine::World& world) {
    engine::GameObject* root = world.CreateTemplate("Connecting Pop-up");
    engine::Canvas* canvas = nullptr;
    {
        engine::GameObject* c = world.CreateObject("ConnectingCanvas", &root->transform);
        canvas = c->AddComponent<engine::Canvas>();
        canvas->sortingOrder = 12;
        c->AddComponent<engine::RectTransform>();
    }
    AddBackdrop(world, &canvas->transform());
    AddText(MakeRect(world, "Text", &canvas->transform(), Centre, {0, 0}, {960, 160}),
            "Connecting to an opponent...", 64.0f, Palette::Paper, true);
    canvas->gameObject()->SetActive(false);
    auto* popUp = root->AddComponent<ConnectingToOpponentPopUp>();
    popUp->connectingCanvas = canvas->gameObject();
    return root;
}

engine::GameObject* CreateRaceCountdownTemplate(engine::World& world) {
    engine::GameObject* root = world.CreateTemplate("Race Countdown");
    auto* popUp = root->AddComponent<RaceCountdownPopUp>();
    engine::GameObject* c = world.CreateObject("CountdownCanvas", &root->transform);
    auto* canvas = c->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 12;
    c->AddComponent<engine::RectTransform>();
    auto clip = engine::AnimationClip::Create("Count", popUp->countdownTime);
    const float third = popUp->countdownTime / 3.0f;
    const char* numbers[] = {"3", "2", "1"};
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform* number =
            MakeRect(world, numbers[i], &canvas->transform(), Centre, {0, 0}, {400, 400});
        AddText(number, numbers[i], 300.0f, Palette::Paper, true);
        engine::AnimationCurve shown;
        shown.AddKey({0.0f, i == 0 ? 1.0f : 0.0f, 0.0f, 0.0f});
        if (i > 0) shown.AddKey({third * static_cast<float>(i), 1.0f, 0.0f, 0.0f});
        shown.AddKey({third * static_cast<float>(i + 1), 0.0f, 0.0f, 0.0f});
        // Steps, not slopes: each number is either shown or not.
        engine::AnimationCurve steps;
        for (const auto& k : shown.Keys()) steps.AddKey({k.time, k.value, 0.0f, 0.0f});
        clip->AddTrack(numbers[i], engine::AnimatedProperty::Active, steps);
    }
    auto* animator = c->AddComponent<engine::Animator>();
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    animator->AddState("Count", clip);
    c->SetActive(false);
    popUp->countdownCanvas = c;
    return root;
}

engine::GameObject* CreateFadeTemplate(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Fade", 100, true);
    engine::RectTransform* overlay = MakeStretch(world, "Overlay", &canvas->transform());
    engine::Image* image = AddImage(overlay, Palette::Ink);
    image->color.a = 0.0f;
    auto* animator = canvas->gameObject()->AddComponent<engine::Animator>();
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    animator->AddState("Show", MenuAnimations::FadeInClip("Overlay", 0.3f));
    return canvas->gameObject();
}

engine::GameObject* CreateConfettiTemplate(engine::World& world) {
    engine::GameObject* root = world.CreateTemplate("Confetti");
    // Between the camera (20 above the rig) and the board, so that it falls over everything.
    root->transform.SetLocalPosition({0.0f, 8.0f, 0.0f});
    auto* burst = root->AddComponent<ConfettiBurst>();
    (void)burst;
    const engine::Color colours[] = {Palette::Accent,
                                     Palette::Calm,
                                     Palette::Gold,
                                     {0.91f, 0.45f, 0.66f, 1.0f},
                                     {0.55f, 0.8f, 0.45f, 1.0f}};
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* piece = world.CreateObject("Piece", &root->transform);
        auto material = engine::Material::Create("Confetti", colours[i % 5]);
        piece->AddComponent<engine::MeshRenderer>(material, engine::Mesh::Plane,
                                                  engine::Vec3{0.28f, 1.0f, 0.16f});
    }
    return root;
}

}  // namespace crease::ui
