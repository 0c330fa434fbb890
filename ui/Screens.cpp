// Screen layouts, in canvas units of the 1080 x 1920 reference screen. Every screen keeps to a
// band at the top (the HUD's first 230 units) and one at the bottom (its last 230) wherever the
// board could be, and what has to sit over the board (the start screen's caption, the pop-ups)
// carries its own background, so that nothing is lost against the tiles.
#include "ui/Screens.h"

#include <string>
#include <tuple>

#include "consent/PrivacyButtonHider.h"
#include "consent/PrivacyData.h"
#include "consent/PrivacyManager.h"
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
#include "store/ControlButton.h"
#include "ui/BoardCoach.h"
#include "ui/CoinMenu.h"
#include "ui/ConfettiBurst.h"
#include "ui/ConnectingToOpponentPopUp.h"
#include "ui/Countdown.h"
#include "ui/DragStartListener.h"
#include "ui/FoldCounter.h"
#include "ui/FoldProgress.h"
#include "ui/GameMenu.h"
#include "ui/GameOverMenu.h"
#include "ui/InstantiatePrefabOnButtonHold.h"
#include "ui/LandscapeAnchors.h"
#include "ui/LevelCompleteBanner.h"
#include "ui/LevelStrip.h"
#include "ui/MenuAnimations.h"
#include "ui/ProgressManager.h"
#include "ui/RaceCountdownPopUp.h"
#include "ui/ResultBanner.h"
#include "ui/ReviveMenu.h"
#include "ui/StartMenu.h"
#include "ui/StartScreenFraming.h"
#include "ui/UIBuild.h"

namespace crease::ui {

namespace {

using engine::Vec2;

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

// The front end rounds a shape's corners by a fixed share of its shorter side, which would make a
// large card a blob; cards are built from a square-cornered middle and two rounded strips whose
// height gives them this radius.
constexpr float CardCornerRadius = 40.0f;
constexpr float CardStripHeight = CardCornerRadius / 0.22f;

// A strip across the whole width of `parent`, against its top or bottom edge.
engine::RectTransform* AddEdgeStrip(engine::World& world, const std::string& name, engine::Transform* parent,
                                    bool top) {
    engine::GameObject* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    const float edge = top ? 1.0f : 0.0f;
    rect->SetAnchors({0.0f, edge}, {1.0f, edge});
    rect->SetPivot({0.5f, edge});
    rect->SetSizeDelta({0.0f, CardStripHeight});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

// A card: a soft shadow under a paper face with rounded corners. Its contents are children of
// "Panel", after the face, so that the whole card scales as one when the menu shows and hides.
engine::RectTransform* AddPanel(engine::World& world, engine::Transform* canvas, Vec2 size) {
    engine::RectTransform* panel = MakeRect(world, "Panel", canvas, Centre, {0, 0}, size);
    // Only the shadow's lower edge shows below the face, so one rounded strip makes all of it.
    engine::RectTransform* shadow = AddEdgeStrip(world, "Shadow", &panel->transform(), false);
    shadow->SetAnchoredPosition({0, -14});
    AddRoundedImage(shadow, Palette::Ink.WithAlpha(0.25f), false);
    engine::RectTransform* middle = MakeStretch(world, "Card", &panel->transform());
    middle->SetSizeDelta({0.0f, -2.0f * CardCornerRadius});
    AddImage(middle, Palette::Paper);
    AddRoundedImage(AddEdgeStrip(world, "CardTop", &panel->transform(), true), Palette::Paper);
    AddRoundedImage(AddEdgeStrip(world, "CardBottom", &panel->transform(), false), Palette::Paper);
    return panel;
}

// A switch drawn the usual way: a pill with its knob at the "on" end, coloured when on.
engine::RectTransform* AddSwitchPicture(engine::World& world, engine::Transform* button,
                                        const std::string& name, bool on) {
    engine::RectTransform* pill = MakeRect(world, name, button, {1.0f, 0.5f}, {-95, 0}, {120, 64});
    AddRoundedImage(pill, on ? Palette::Calm : Palette::Track, false);
    engine::RectTransform* knob = MakeRect(world, "Knob", &pill->transform(), {on ? 1.0f : 0.0f, 0.5f},
                                           {on ? -30.0f : 30.0f, 0}, {48, 48});
    AddCircleImage(knob, Palette::Paper, false);
    return pill;
}

engine::Animator* AddMenuAnimator(engine::GameObject* object, MenuAnimations::HideEnd hideEnd,
                                  bool showOnCreate) {
    auto* animator = object->AddComponent<engine::Animator>();
    MenuAnimations::AddMenuStates(animator, "Panel", hideEnd, showOnCreate);
    if (engine::Transform* panel = object->transform.Find("Panel"); panel && showOnCreate)
        panel->SetLocalScale({MenuAnimations::ShowStartScale, MenuAnimations::ShowStartScale, 1.0f});
    return animator;
}

// A settings toggle: the button's object is named after its preference key; its On and Off
// pictures follow the stored state.
void MakeSettingsToggle(engine::World& world, engine::Transform* panel, const std::string& key, float y) {
    // A row of the card: the name on the left, the switch on the right; the whole row is the button.
    engine::Button* button = MakeButton(world, key, panel, Top, {0, y}, {620, 120}, key, Palette::Cream);
    if (auto* label = button->gameObject()->GetComponentInChildren<engine::Text>(true)) {
        label->color = Palette::Ink;
        // A longer name steps down so that it keeps clear of the switch.
        label->fontSize = key.size() > 8 ? 44.0f : 50.0f;
        label->alignment = engine::TextAnchor::MiddleLeft;
        label->gameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta({-90.0f, 0.0f});
    }
    engine::RectTransform* on = AddSwitchPicture(world, &button->transform(), "On", true);
    engine::RectTransform* off = AddSwitchPicture(world, &button->transform(), "Off", false);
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
    // Under the HUD, which stays readable and reachable above the start screen's veil.
    engine::Canvas* canvas = MakeCanvas(world, "Start Screen", -1, false);
    engine::Transform* root = &canvas->transform();
    engine::RectTransform* panel = MakeStretch(world, "Panel", root);
    // The board shows through, quieter, until the round starts; presses and swipes go through it.
    AddImage(MakeStretch(world, "Veil", &panel->transform()), Palette::Veil, false);
    // What leaves upwards and what leaves downwards when the round starts.
    engine::Transform* top = &MakeStretch(world, "Top", &panel->transform())->transform();
    engine::Transform* bottom = &MakeStretch(world, "Bottom", &panel->transform())->transform();

    // The board is framed in the room the screen leaves (StartScreenFraming): in portrait the title
    // and the level strip stand above it and Play and the caption below it; on a landscape screen
    // the title and the strip take a column on the left of the board and the caption and the
    // buttons one on its right, each column LandscapeColumn units from its edge to its middle.
    auto landscapeAt = [](engine::RectTransform* rect, Vec2 anchor, Vec2 position, Vec2 size = {}) {
        auto* aside = rect->gameObject()->AddComponent<LandscapeAnchors>();
        aside->landscapeAnchor = anchor;
        aside->landscapePosition = position;
        aside->landscapeSize = size;
    };
    constexpr float column = StartScreenColumn;
    constexpr Vec2 left{0.0f, 0.5f}, right{1.0f, 0.5f};
    engine::RectTransform* title = MakeRect(world, "Title", top, Top, {0, -305}, {1000, 220});
    AddText(title, "Crease", 170.0f, Palette::Ink, true);
    landscapeAt(title, left, {column, 90});
    // Where the player stands: the level just done, the one to play, the one to come.
    LevelStrip* strip = AddLevelStrip(world, top, Top, {0, -465}, 10);
    landscapeAt(strip->gameObject()->GetComponent<engine::RectTransform>(), left, {column, -110});

    // The hint acts the gesture out over the middle of the board: a fingertip pressing, sliding
    // across the tiles and lifting.
    engine::RectTransform* hintArea =
        MakeRect(world, "Hint", &panel->transform(), Centre, {0, 0}, {500, 200});
    engine::RectTransform* hand = MakeRect(world, "Hand", &hintArea->transform(), Centre, {0, 0}, {110, 110});
    AddCircleImage(hand, Palette::Paper, false);
    auto* hintAnimator = hintArea->gameObject()->AddComponent<engine::Animator>();
    MenuAnimations::AddGestureStates(hintAnimator, "Hand");

    // Its own pill keeps the line readable where a tall board reaches under it.
    engine::RectTransform* caption = MakeRect(world, "Caption", bottom, Bottom, {0, 470}, {960, 96});
    AddRoundedImage(caption, Palette::Paper.WithAlpha(0.9f), false);
    engine::Text* captionText = AddText(caption, "", 44.0f, Palette::Ink);
    landscapeAt(caption, right, {-column, 300});

    // The level select, beside Play: every level reached, with its stars.
    engine::Button* levelSelect =
        MakeButton(world, "LevelSelect", bottom, Bottom, {390, 320}, {220, 160}, "Levels", Palette::Calm);
    levelSelect->gameObject()->GetComponentInChildren<engine::Text>(true)->fontSize = 38.0f;
    levelSelect->onClick.AddListener(OnController(&GameController::OpenLevelSelect));
    // In landscape the smaller buttons make a row under Play: the runner, the levels, the skins.
    landscapeAt(levelSelect->gameObject()->GetComponent<engine::RectTransform>(), right, {-column, -60},
                StartScreenRowButton);

    engine::Button* play = MakeButton(world, "Play", bottom, Bottom, {0, 320}, {480, 160}, "Play");
    play->gameObject()->GetComponentInChildren<engine::Text>(true)->fontSize = 76.0f;
    landscapeAt(play->gameObject()->GetComponent<engine::RectTransform>(), right, {-column, 130});

    // The skin store, under the coin counter: coins are what buys skins.
    engine::Button* store =
        MakeButton(world, "Store", top, Top, {-420, -235}, {170, 90}, "Skins", Palette::Calm);
    store->gameObject()->GetComponentInChildren<engine::Text>(true)->fontSize = 36.0f;
    auto* openStore = store->gameObject()->AddComponent<ControlButton>();
    store->onClick.AddListener(openStore, &ControlButton::OpenStore);
    landscapeAt(store->gameObject()->GetComponent<engine::RectTransform>(), right, {-column + 260, -60},
                StartScreenRowButton);

    auto* framing = canvas->gameObject()->AddComponent<StartScreenFraming>();
    framing->landscapeSide = 2.0f * column;

    auto* menu = canvas->gameObject()->AddComponent<StartMenu>();
    // When the round starts the veil fades while the title and the play button slide away.
    auto* animator = canvas->gameObject()->AddComponent<engine::Animator>();
    MenuAnimations::AddSlideAwayStates(
        animator, {"Panel", "Panel/Top", "Panel/Bottom", "Panel/Veil", Palette::Veil.a, "Panel/Hint"});
    menu->animator = animator;
    menu->startTutorialAnimator = hintAnimator;
    menu->tutorialText = captionText;
    menu->playButton = play;
    play->onClick.AddListener(menu, &StartMenu::Play);

    // A hold of the play button or a sideways slide from it starts the round as a click would.
    auto* drag = canvas->gameObject()->AddComponent<DragStartListener>();
    drag->playButton = play;
    play->onPress.AddListener(drag, &DragStartListener::Press);
    return {menu, play, strip};
}

Hud CreateHud(engine::World& world, std::function<void()> onUndo) {
    engine::Canvas* canvas = MakeCanvas(world, "HUD", 0, false);
    engine::Transform* root = &canvas->transform();
    engine::RectTransform* panel = MakeStretch(world, "Panel", root);
    // The two bands, which leave the screen up and down when the level is won.
    engine::Transform* top = &MakeStretch(world, "Top", &panel->transform())->transform();
    engine::Transform* bottom = &MakeStretch(world, "Bottom", &panel->transform())->transform();

    // The top band: the coins on the left, the level and its progress in the middle, the settings
    // on the right, all on one line 105 units below the top.
    engine::RectTransform* barRoot = MakeRect(world, "Progress", top, Top, {0, -130}, {460, 170});
    // Room for "level 1000"; the coin counter's chip ends just left of it.
    engine::RectTransform* levelRect =
        MakeRect(world, "Level", &barRoot->transform(), Top, {0, -60}, {360, 80});
    engine::Text* levelText = AddText(levelRect, "level 1", 58.0f, Palette::Ink, true);
    engine::RectTransform* mask = MakeRect(world, "Bar", &barRoot->transform(), Bottom, {0, 40}, {420, 30});
    AddRoundedImage(mask, Palette::Track, false);
    engine::RectTransform* fill = MakeRect(world, "Fill", &mask->transform(), {0.0f, 0.5f}, {0, 0}, {0, 30});
    fill->SetPivot({0.0f, 0.5f});
    AddRoundedImage(fill, Palette::Accent, false);
    engine::RectTransform* markers = MakeStretch(world, "Markers", &mask->transform());
    engine::RectTransform* marker =
        MakeRect(world, "Marker", &markers->transform(), {0.0f, 0.5f}, {0, 0}, {24, 48});
    AddRoundedImage(marker, Palette::Ink, false);
    marker->gameObject()->SetActive(false);
    engine::RectTransform* player =
        MakeRect(world, "Player", &markers->transform(), {0.0f, 0.5f}, {0, 0}, {30, 56});
    AddRoundedImage(player, Palette::Calm, false);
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

    // The bottom band: Undo in the middle, under the thumb, Restart to its left and Hint to its
    // right; a dead end is said just above them, where the way out is.
    engine::Button* undo =
        MakeButton(world, "Undo", bottom, Bottom, {0, 130}, {300, 120}, "Undo", Palette::Calm);
    if (onUndo) undo->onClick.AddListener(std::move(onUndo));
    MakeButton(world, "Restart", bottom, Bottom, {-345, 130}, {250, 120}, "Restart", Palette::Track,
               Palette::Ink)
        ->onClick.AddListener(OnController(&GameController::Restart));
    engine::Button* hint = MakeButton(world, "Hint", bottom, Bottom, {345, 130}, {250, 120}, "Hint",
                                      Palette::Track, Palette::Ink);
    engine::RectTransform* status = MakeRect(world, "Status", bottom, Bottom, {0, 275}, {760, 96});
    AddRoundedImage(status, Palette::Paper, false);
    engine::Text* statusText = AddText(status, "", 46.0f, Palette::Accent, true);
    auto* coach = canvas->gameObject()->AddComponent<BoardCoach>();
    coach->statusPanel = status->gameObject();
    coach->statusText = statusText;
    hint->onClick.AddListener(coach, &BoardCoach::Hint);
    engine::Button* settings =
        MakeButton(world, "Settings", top, {1.0f, 1.0f}, {-170, -105}, {260, 100}, "Settings", Palette::Ink);
    settings->onClick.AddListener(OnController(&GameController::OpenSettings));

    barRoot->gameObject()->AddComponent<FoldProgress>();

    // Under the bar: the folds so far against the level's par.
    engine::RectTransform* foldsRect = MakeRect(world, "Folds", top, Top, {0, -250}, {640, 60});
    engine::Text* foldsText = AddText(foldsRect, "", 42.0f, Palette::InkSoft, true);
    foldsRect->gameObject()->AddComponent<FoldCounter>()->text = foldsText;

    auto* menu = canvas->gameObject()->AddComponent<GameMenu>();
    menu->canvas = canvas;
    auto* animator = canvas->gameObject()->AddComponent<engine::Animator>();
    MenuAnimations::AddSlideAwayStates(animator, {"Panel", "Panel/Top", "Panel/Bottom", "", 0.0f, ""});
    menu->animator = animator;
    return {menu, progress, undo, settings};
}

CoinMenu* CreateCoinCounter(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Coins", 2, false);
    // A chip on the HUD's line: a gold coin with a darker rim and the balance beside it.
    // Wide enough for a six-digit balance on one line.
    engine::RectTransform* panel =
        MakeRect(world, "Panel", &canvas->transform(), {0.0f, 1.0f}, {195, -105}, {310, 100});
    AddRoundedImage(panel, Palette::Paper, false);
    engine::RectTransform* icon =
        MakeRect(world, "Icon", &panel->transform(), {0.0f, 0.5f}, {55, 0}, {68, 68});
    AddCircleImage(icon, engine::Color::FromHex(0xC98F00), false);
    AddCircleImage(MakeRect(world, "Face", &icon->transform(), Centre, {0, 0}, {52, 52}), Palette::Gold,
                   false);
    engine::RectTransform* textRect =
        MakeRect(world, "Count", &panel->transform(), {0.0f, 0.5f}, {200, 0}, {204, 90});
    engine::Text* text = AddText(textRect, "0", 46.0f, Palette::Ink, true);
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

engine::GameObject* CreateLevelPickerTemplate(engine::World& world, bool levelSelect) {
    engine::Canvas* canvas = MakeCanvas(world, levelSelect ? "Level Select" : "Level Picker", 20, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {1000, 1800});
    AddText(MakeRect(world, "Title", &panel->transform(), Top, {0, -95}, {900, 120}), "Levels", 80.0f,
            Palette::Ink, true);
    // The picker lays its buttons out from the grid's top edge down, a row of five every 180 units;
    // shrunk by a fifth, nine rows fit the card between the title and Back, and the picker shrinks
    // a longer catalogue further to the grid's height.
    engine::RectTransform* buttons =
        MakeRect(world, "Buttons", &panel->transform(), Top, {0, -250}, {900, 1660});
    buttons->SetPivot({0.5f, 1.0f});
    buttons->transform().SetLocalScale({0.8f, 0.8f, 1.0f});
    buttons->SetSizeDelta({900, 1660});
    engine::Button* levelButton = MakeButton(world, "LevelButton", &buttons->transform(), Top, {0, -80},
                                             {150, 150}, "0", Palette::Calm);
    if (levelSelect) {
        // The number above, the board's best stars below: all three dim, the earned ones gold.
        auto* label = levelButton->gameObject()->GetComponentInChildren<engine::Text>(true);
        label->gameObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 16});
        engine::RectTransform* stars =
            MakeRect(world, "Stars", &levelButton->transform(), Bottom, {0, 28}, {126, 44});
        for (const auto& [name, colour] :
             {std::pair{"All", Palette::Paper.WithAlpha(0.35f)}, std::pair{"Earned", Palette::Gold}}) {
            engine::Text* row =
                AddText(MakeStretch(world, name, &stars->transform()), "", 40.0f, colour, true);
            row->alignment = engine::TextAnchor::MiddleLeft;
        }
    }
    engine::Button* back =
        MakeButton(world, "Back", &panel->transform(), Bottom, {0, 110}, {360, 120}, "Back");
    back->answersEscape = true;
    back->onClick.AddListener(canvas, std::function<void(engine::Canvas&)>(
                                          [](engine::Canvas& c) { c.world().Destroy(c.gameObject()); }));
    auto* picker = canvas->gameObject()->AddComponent<LevelPickerMenu>();
    picker->templateButton = levelButton->gameObject();
    if (levelSelect) {
        picker->lockBeyondHighest = true;
        picker->currentColor = Palette::Accent;
        picker->lockedColor = Palette::Track;
        picker->lockedLabelColor = Palette::InkSoft;
    }
    return canvas->gameObject();
}

engine::GameObject* CreateSettingsMenuTemplate(engine::World& world,
                                               engine::GameObject* levelPickerTemplate) {
    engine::Canvas* canvas = MakeCanvas(world, "Settings Menu", 10, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {820, 1380});
    engine::Transform* p = &panel->transform();
    AddText(MakeRect(world, "Title", p, Top, {0, -100}, {700, 120}), "Settings", 80.0f, Palette::Ink, true);
    MakeSettingsToggle(world, p, std::string(PreferenceKeys::Sound), -250);
    MakeSettingsToggle(world, p, std::string(PreferenceKeys::Vibrate), -390);
    MakeSettingsToggle(world, p, std::string(PreferenceKeys::ReduceMotion), -530);
    for (const auto& [name, label, x, y, operation] :
         {std::tuple{"Rate", "Rate Crease", -157.5f, -685.0f, &GameController::Rate},
          std::tuple{"Privacy", "Privacy", 157.5f, -685.0f, &GameController::ShowPrivacySettings},
          std::tuple{"Facebook", "Facebook", -157.5f, -815.0f, &GameController::Facebook},
          std::tuple{"Instagram", "Instagram", 157.5f, -815.0f, &GameController::Instagram}}) {
        engine::Button* link = MakeButton(world, name, p, Top, {x, y}, {305, 110}, label, Palette::Calm);
        link->onClick.AddListener(OnController(operation));
        // Two to a row: a smaller label keeps each name on one line.
        link->gameObject()->GetComponentInChildren<engine::Text>(true)->fontSize = 40.0f;
        if (std::string_view(name) == "Privacy") link->gameObject()->AddComponent<PrivacyButtonHider>();
    }
    engine::Button* reset = MakeButton(world, "Reset", p, Top, {0, -945}, {620, 110}, "Erase progress",
                                       Palette::Cream, Palette::Accent);
    engine::Button* levels = MakeButton(world, "Levels", p, Top, {0, -1075}, {620, 110}, "Levels (hold)",
                                        Palette::Cream, Palette::Ink);
    auto* hold = levels->gameObject()->AddComponent<InstantiatePrefabOnButtonHold>();
    hold->prefab = levelPickerTemplate;
    hold->holdTime = 1.0f;
    levels->onPress.AddListener(hold, &InstantiatePrefabOnButtonHold::StartHold);
    levels->onRelease.AddListener(hold, &InstantiatePrefabOnButtonHold::StopHold);
    engine::Button* close = MakeButton(world, "Close", p, Bottom, {0, 120}, {420, 130}, "Close");
    close->onClick.AddListener(OnController(&GameController::CloseSettings));
    close->answersEscape = true;

    // Erasing cannot be undone, so it asks first, over the settings, with its own dimmed backdrop.
    engine::RectTransform* question = MakeStretch(world, "ResetQuestion", root);
    AddBackdrop(world, &question->transform());
    engine::Transform* q = &AddPanel(world, &question->transform(), {760, 560})->transform();
    AddText(MakeRect(world, "Title", q, Top, {0, -100}, {680, 110}), "Erase progress?", 66.0f, Palette::Ink,
            true);
    AddText(MakeRect(world, "Message", q, Top, {0, -215}, {660, 120}),
            "You start again from level 1.\nThis cannot be undone.", 40.0f, Palette::InkSoft);
    auto show = [](bool visible) {
        return std::function<void(engine::RectTransform&)>(
            [visible](engine::RectTransform& r) { r.gameObject()->SetActive(visible); });
    };
    reset->onClick.AddListener(question, show(true));
    engine::Button* cancel =
        MakeButton(world, "Cancel", q, Bottom, {-170, 100}, {300, 120}, "Cancel", Palette::Calm);
    cancel->onClick.AddListener(question, show(false));
    cancel->answersEscape = true;
    engine::Button* confirm = MakeButton(world, "Confirm", q, Bottom, {170, 100}, {300, 120}, "Erase",
                                         Palette::Cream, Palette::Accent);
    confirm->onClick.AddListener(question, show(false));
    confirm->onClick.AddListener(OnController(&GameController::FactoryReset));
    question->gameObject()->SetActive(false);

    AddMenuAnimator(canvas->gameObject(), MenuAnimations::HideEnd::Destroy, true);
    return canvas->gameObject();
}

engine::GameObject* CreateGameOverMenuTemplate(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Game Over Menu", 15, true);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {820, 780});
    engine::Transform* p = &panel->transform();
    AddText(MakeRect(world, "Title", p, Top, {0, -100}, {700, 130}), "Out of moves", 76.0f, Palette::Ink,
            true);
    AddText(MakeRect(world, "Message", p, Top, {0, -205}, {700, 70}), "No fold is left on this board", 42.0f,
            Palette::InkSoft);
    // Filled by whoever shows the results; empty, they take no room from the message.
    auto* menu = canvas->gameObject()->AddComponent<GameOverMenu>();
    menu->levelText = AddText(MakeRect(world, "LevelText", p, Top, {0, -300}, {700, 70}), "", 48.0f);
    menu->scoreText = AddText(MakeRect(world, "ScoreText", p, Top, {0, -375}, {700, 70}), "", 48.0f);
    menu->highScoreText =
        AddText(MakeRect(world, "HighScoreText", p, Top, {0, -450}, {700, 70}), "", 48.0f, Palette::InkSoft);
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
    // What the offer costs: a short video.
    engine::RectTransform* video = MakeRect(world, "Video", p, Top, {0, -245}, {420, 80});
    AddRoundedImage(video, Palette::Cream, false);
    AddText(MakeStretch(world, "Label", &video->transform()), "Watch a video", 38.0f, Palette::InkSoft, true);
    engine::RectTransform* loading = MakeRect(world, "Loading", p, Top, {0, -250}, {700, 90});
    AddText(loading, "Loading...", 54.0f, Palette::InkSoft);
    loading->gameObject()->SetActive(false);

    // The countdown: a ring that empties around the seconds left, over a track of the full ring.
    engine::RectTransform* timer = MakeRect(world, "Timer", p, Centre, {0, 20}, {300, 300});
    AddCircleImage(MakeStretch(world, "Track", &timer->transform()), Palette::Track, false);
    engine::RectTransform* fillRect = MakeStretch(world, "Ring", &timer->transform());
    engine::Image* ring = AddCircleImage(fillRect, Palette::Calm, false);
    ring->type = engine::Image::Type::Filled;
    ring->fillMethod = engine::Image::FillMethod::Radial360;
    ring->fillOrigin = static_cast<int>(engine::Image::Origin360::Top);
    engine::RectTransform* hole = MakeRect(world, "Hole", &timer->transform(), Centre, {0, 0}, {230, 230});
    AddCircleImage(hole, Palette::Paper, false);
    engine::Text* seconds =
        AddText(MakeStretch(world, "Seconds", &hole->transform()), "5", 120.0f, Palette::Ink, true);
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
                                         Palette::Cream, Palette::Ink);
    decline->answersEscape = true;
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
    engine::RectTransform* card = AddPanel(world, &canvas->transform(), {960, 220});
    AddText(MakeRect(world, "Text", &card->transform(), Centre, {0, 0}, {900, 140}),
            "Connecting to an opponent...", 48.0f, Palette::Ink, true);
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
        // Each number on its own disc, so that it reads over the cream and the tiles alike.
        engine::RectTransform* number =
            MakeRect(world, numbers[i], &canvas->transform(), Centre, {0, 0}, {380, 380});
        AddCircleImage(number, Palette::Ink.WithAlpha(0.85f), false);
        AddText(number, numbers[i], 260.0f, Palette::Paper, true);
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
    // To the board's own background, so that the next level appears on the same cream.
    engine::Image* image = AddImage(overlay, Palette::Cream);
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
    // Longer than the level-complete sequence's wait before the restart, so that the banner stays
    // until the fade covers it; the pieces have fallen out of view long before.
    root->AddComponent<ConfettiBurst>()->lifetime = 4.0f;
    const engine::Color colours[] = {Palette::Accent, Palette::Calm, Palette::Gold,
                                     engine::Color::FromHex(0xE2619B), engine::Color::FromHex(0x4FA356)};
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* piece = world.CreateObject("Piece", &root->transform);
        auto material = engine::Material::Create("Confetti", colours[i % 5]);
        // Paper in flat colours: lit from above, the pieces turned edge-on went grey.
        material->unlit = true;
        piece->AddComponent<engine::MeshRenderer>(material, engine::Mesh::Plane,
                                                  engine::Vec3{0.28f, 1.0f, 0.16f});
    }

    // The banner that names the moment, on a screen canvas of its own that the burst leaves in
    // place: it pops in with the confetti and goes with it.
    engine::GameObject* banner = world.CreateObject("Banner", &root->transform);
    auto* canvas = banner->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 8;
    canvas->referenceResolution = {1080.0f, 1920.0f};
    canvas->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
    banner->AddComponent<engine::RectTransform>();
    engine::RectTransform* card = AddPanel(world, &banner->transform, {760, 400});
    card->SetAnchors({0.5f, 0.7f}, {0.5f, 0.7f});
    for (engine::Image* image : card->gameObject()->GetComponentsInChildren<engine::Image>(true))
        image->raycastTarget = false;
    AddText(MakeRect(world, "Title", &card->transform(), Top, {0, -80}, {700, 110}), "Level complete!", 74.0f,
            Palette::Ink, true);
    // The win's stars, then what it took; the stars are filled in from the win when the banner shows.
    auto* result = banner->AddComponent<ResultBanner>();
    result->earnedColor = Palette::Gold;
    result->emptyColor = Palette::Track;
    engine::RectTransform* starRow = MakeRect(world, "Stars", &card->transform(), Top, {0, -185}, {360, 110});
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform* star =
            MakeRect(world, "Star" + std::to_string(i + 1), &starRow->transform(), Centre,
                     {static_cast<float>(i - 1) * 115.0f, i == 1 ? 8.0f : 0.0f}, {110, 110});
        result->stars.emplace_back(AddText(star, "\u2605", i == 1 ? 104.0f : 88.0f, Palette::Track, true));
    }
    result->resultText = AddText(MakeRect(world, "Result", &card->transform(), Top, {0, -272}, {720, 60}), "",
                                 40.0f, Palette::Ink, true);
    // Under them, a word on the win against par, from the praise it earned.
    auto* words = banner->AddComponent<LevelCompleteBanner>();
    words->subtitleText = AddText(MakeRect(world, "Subtitle", &card->transform(), Bottom, {0, 55}, {700, 70}),
                                  "Well folded", 44.0f, Palette::InkSoft);
    AddMenuAnimator(banner, MenuAnimations::HideEnd::Stay, true);
    return root;
}

namespace {

// A switch of the consent screen: a row named `name` whose click calls `toggle`, with "True" and
// "False" animator states that show the matching picture.
engine::Animator* MakeConsentSwitch(engine::World& world, engine::Transform* panel, const std::string& name,
                                    const std::string& label, float y, PrivacyManager* manager,
                                    void (PrivacyManager::*toggle)()) {
    engine::Button* button = MakeButton(world, name, panel, Top, {0, y}, {760, 130}, label, Palette::Cream);
    if (auto* text = button->gameObject()->GetComponentInChildren<engine::Text>(true)) {
        text->color = Palette::Ink;
        text->fontSize = 40.0f;
        text->alignment = engine::TextAnchor::MiddleLeft;
        text->gameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta({-200.0f, 0.0f});
        text->gameObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-70.0f, 0.0f});
    }
    AddSwitchPicture(world, &button->transform(), "On", true);
    AddSwitchPicture(world, &button->transform(), "Off", false)->gameObject()->SetActive(false);
    auto* animator = button->gameObject()->AddComponent<engine::Animator>();
    auto held = [](float value) {
        engine::AnimationCurve curve;
        curve.AddKey(engine::Keyframe{0.0f, value, 0.0f, 0.0f});
        return curve;
    };
    for (const bool on : {true, false}) {
        auto clip = engine::AnimationClip::Create(on ? "True" : "False");
        clip->AddTrack("On", engine::AnimatedProperty::Active, held(on ? 1.0f : 0.0f));
        clip->AddTrack("Off", engine::AnimatedProperty::Active, held(on ? 0.0f : 1.0f));
        animator->AddState(on ? "True" : "False", clip);
    }
    button->onClick.AddListener(manager, toggle);
    return animator;
}

}  // namespace

engine::GameObject* CreateConsentScreen(engine::World& world, const PrivacyData& data, bool reopened) {
    // Above the settings menu, from which it can be opened again.
    engine::Canvas* canvas = MakeCanvas(world, "Consent Screen", 30, reopened);
    engine::Transform* root = &canvas->transform();
    AddBackdrop(world, root);
    engine::RectTransform* panel = AddPanel(world, root, {900, 1180});
    engine::Transform* p = &panel->transform();
    auto* manager = canvas->gameObject()->AddComponent<PrivacyManager>();
    manager->autoConsent = data.autoConsent;
    manager->regionCheckHost = data.regionCheckHost;
    manager->regionCheckTimeout = data.regionCheckTimeout;
    manager->thanksStringIntro = data.thanksStringIntro;
    manager->reopened = reopened;

    AddText(MakeRect(world, "Title", p, Top, {0, -110}, {800, 110}), "Your privacy", 72.0f, Palette::Ink,
            true);
    manager->thanksText =
        AddText(MakeRect(world, "ThanksText", p, Top, {0, -210}, {800, 70}), "", 44.0f, Palette::Ink);
    AddText(MakeRect(world, "Explanation", p, Top, {0, -365}, {800, 220}),
            "May we use data about your device\nto show adverts that suit you and\nto learn how the game "
            "is played?\nYou can change this in Settings.",
            36.0f, Palette::InkSoft);
    manager->consentToggle = MakeConsentSwitch(world, p, "Consent", "Use my data for adverts\nand analytics",
                                               -580, manager, &PrivacyManager::ToggleConsent);
    manager->ageToggle =
        MakeConsentSwitch(world, p, "Adult", "I am 16 or older", -740, manager, &PrivacyManager::ToggleAge);
    AddText(MakeRect(world, "Note", p, Top, {0, -880}, {800, 100}), "Data is used only when both are on.",
            34.0f, Palette::InkSoft);
    engine::Button* play = MakeButton(world, "ConsentPlay", p, Bottom, {0, 120}, {460, 140}, "Play");
    play->onClick.AddListener(manager, &PrivacyManager::Play);
    // Opened again from the settings, the screen shows the stored choice and closes as Play would;
    // on the first run the player has to answer.
    play->answersEscape = reopened;

    // Keeps the choices out of view while the region service is asked.
    engine::GameObject* coverObject = world.CreateObject("Cover", p);
    auto* coverRect = coverObject->AddComponent<engine::RectTransform>();
    coverRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    coverRect->SetSizeDelta({0.0f, 0.0f});
    auto* cover = coverObject->AddComponent<engine::Canvas>();
    AddRoundedImage(MakeStretch(world, "Face", &coverRect->transform()), Palette::Paper);
    AddText(MakeStretch(world, "Message", &coverRect->transform()), "One moment...", 54.0f, Palette::InkSoft);
    manager->canvas = cover;
    if (reopened) cover->SetEnabled(false);
    return canvas->gameObject();
}

}  // namespace crease::ui
