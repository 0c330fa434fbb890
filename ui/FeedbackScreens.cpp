// The teaching and reward screens: the feedback service with its text templates, the coin pop-up,
// the tutorial overlay with its hand and card, and the level strip on the start screen. Canvas units
// of the 1080 x 1920 reference, as in Screens.cpp.
#include <string>

#include "board/Cursor.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/math/AnimationCurve.h"
#include "tutorial/TutorialDirector.h"
#include "tutorial/TutorialMenu.h"
#include "ui/CoinPopUpMenu.h"
#include "ui/FeedbackText.h"
#include "ui/LevelProgressTemplate.h"
#include "ui/LevelStrip.h"
#include "ui/PopUpCoin.h"
#include "ui/Screens.h"
#include "ui/UIBuild.h"
#include "ui/UIFeedback.h"

namespace crease::ui {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Vec2;

AnimationCurve Keys(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve curve;
    for (const auto& [t, v] : points) curve.AddKey(engine::Keyframe{t, v, 0.0f, 0.0f});
    return curve;
}

// A feedback text's life: it pops in, stays and pops away, then removes itself, in real time so
// that a frozen game does not keep it on the screen. `path` is the element that scales.
void AddFeedbackLife(engine::GameObject* root, const std::string& path, float stay) {
    const float popIn = 0.22f;
    const float popOut = 0.2f;
    const float end = popIn + stay + popOut;
    auto clip = AnimationClip::Create("Pop", end);
    clip->AddTrack(path, AnimatedProperty::LocalScale,
                   Keys({{0.0f, 0.4f},
                         {popIn * 0.7f, 1.12f},
                         {popIn, 1.0f},
                         {popIn + stay, 1.0f},
                         {popIn + stay + popOut * 0.3f, 1.08f},
                         {end, 0.0f}}));
    clip->AddEvent(end, "Destroy");
    auto* animator = root->AddComponent<engine::Animator>();
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    animator->AddState("Pop", clip);
    root->AddComponent<FeedbackText>();
}

// A template text on a pill of paper, so that it reads over the board and the cream alike: the
// text sits on the pill's own object, so that a text placed at a screen point takes its pill along.
engine::GameObject* MakeFeedbackTemplate(engine::World& world, const std::string& name, Vec2 anchor,
                                         Vec2 size, float fontSize, engine::Color ink, float stay) {
    engine::GameObject* root = world.CreateTemplate(name);
    engine::RectTransform* rootRect = root->AddComponent<engine::RectTransform>();
    rootRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rootRect->SetSizeDelta({0.0f, 0.0f});
    engine::RectTransform* pill = MakeRect(world, "Text", &root->transform, anchor, {0, 0}, size);
    AddRoundedImage(pill, Palette::Paper.WithAlpha(0.94f), false);
    AddText(pill, "", fontSize, ink, true);
    AddFeedbackLife(root, "Text", stay);
    return root;
}

// A gold coin with a darker rim, as on the counter.
engine::RectTransform* MakeCoinImage(engine::World& world, const std::string& name, engine::Transform* parent,
                                     Vec2 anchor, Vec2 position, float size) {
    engine::RectTransform* coin = MakeRect(world, name, parent, anchor, position, {size, size});
    AddCircleImage(coin, engine::Color::FromHex(0xC98F00), false);
    AddCircleImage(MakeRect(world, "Face", &coin->transform(), Centre, {0, 0}, {size * 0.76f, size * 0.76f}),
                   Palette::Gold, false);
    return coin;
}

engine::GameObject* CreateCoinPopUpTemplate(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Coin Pop-up", 9, true);
    engine::Transform* root = &canvas->transform();
    // Low on the screen, where the HUD's bottom band was before it left with the win, clear of the
    // banner and the board's last tile: the award, a coin and the counting amount.
    engine::RectTransform* panel = MakeRect(world, "Panel", root, {0.5f, 0.0f}, {0, 380}, {420, 150});
    AddRoundedImage(panel, Palette::Paper, false);
    MakeCoinImage(world, "Icon", &panel->transform(), {0.0f, 0.5f}, {90, 0}, 96);
    engine::RectTransform* amount =
        MakeRect(world, "Amount", &panel->transform(), {0.0f, 0.5f}, {265, 0}, {240, 120});
    engine::Text* amountText = AddText(amount, "+0", 84.0f, Palette::Ink, true);
    amountText->alignment = engine::TextAnchor::MiddleLeft;

    // The coin that flies, cloned once for every image; over the panel, where the icon is.
    engine::RectTransform* coin = MakeCoinImage(world, "Coin", root, {0.5f, 0.0f}, {-120, 380}, 72);
    auto* lerper = coin->gameObject()->AddComponent<PopUpCoin>();
    lerper->rect = coin;
    lerper->targetIsTransform = true;
    lerper->randomTimeOffsetRange = {0.0f, 0.3f};
    lerper->minStartVelocity = {-1200.0f, 200.0f};
    lerper->maxStartVelocity = {1200.0f, 1600.0f};
    lerper->force = 3600.0f;
    // Hardly steered at first, so that the coins spread, then pulled in firmly.
    lerper->accelerationCurve = Keys({{0.0f, 0.0f}, {0.35f, 4.0f}, {0.8f, 14.0f}, {2.0f, 40.0f}});

    auto* menu = canvas->gameObject()->AddComponent<CoinPopUpMenu>();
    menu->coinTemplate = coin->gameObject();
    menu->coinTemplateLerper = lerper;
    menu->coinText = amountText;
    menu->numberLerpTime = 3.0f;
    // It shows, stays while the coins fly and leaves before the next level's fade.
    auto clip = AnimationClip::Create("Show", 2.6f);
    clip->AddTrack("Panel", AnimatedProperty::LocalScale,
                   Keys({{0.0f, 0.5f}, {0.15f, 1.08f}, {0.22f, 1.0f}, {2.3f, 1.0f}, {2.6f, 0.0f}}));
    clip->AddEvent(2.6f, "Destroy");
    auto* animator = canvas->gameObject()->AddComponent<engine::Animator>();
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    animator->AddState("Show", clip);
    menu->animator = animator;
    panel->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    return canvas->gameObject();
}

}  // namespace

UIFeedback* CreateFeedback(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Feedback", 9, false);
    auto* feedback = canvas->gameObject()->AddComponent<UIFeedback>();
    // The praise sits high, over the HUD's top band, which leaves with the win.
    const Vec2 praiseAt{0.5f, 0.86f};
    feedback->goodReinforcementTextPrefab =
        MakeFeedbackTemplate(world, "Good Text", praiseAt, {560, 170}, 100.0f, Palette::Calm, 1.6f);
    feedback->greatReinforcementTextPrefab =
        MakeFeedbackTemplate(world, "Great Text", praiseAt, {620, 180}, 110.0f, Palette::Calm, 1.7f);
    feedback->perfectReinforcementTextPrefab =
        MakeFeedbackTemplate(world, "Perfect Text", praiseAt, {760, 190}, 116.0f, Palette::Accent, 1.8f);
    feedback->popUpTextPrefab =
        MakeFeedbackTemplate(world, "Pop-up Text", Centre, {460, 110}, 60.0f, Palette::Ink, 1.1f);
    feedback->coinTransactionPrefab =
        MakeFeedbackTemplate(world, "Coin Transaction", Centre, {200, 90}, 54.0f, Palette::Ink, 0.9f);
    // Gains and losses in the palette's green and red, dark enough to read on the paper pill.
    feedback->addTransactionColor = engine::Color::FromHex(0x2E7D32);
    feedback->subtractTransactionColor = engine::Color::FromHex(0xC62828);
    feedback->coinPopUpPrefab = CreateCoinPopUpTemplate(world);
    return feedback;
}

Cursor* CreatePointerCursor(engine::World& world) {
    // Over every screen but the fade; it never takes the pointer itself.
    engine::Canvas* canvas = MakeCanvas(world, "Cursor", 90, false);
    engine::RectTransform* place = MakeRect(world, "Cursor", &canvas->transform(), Centre, {0, 0}, {0, 0});
    engine::RectTransform* mark = MakeRect(world, "Mark", &place->transform(), Centre, {0, 0}, {120, 120});
    AddCircleImage(MakeStretch(world, "Ring", &mark->transform()), Palette::Ink.WithAlpha(0.45f), false);
    AddCircleImage(MakeRect(world, "Face", &mark->transform(), Centre, {0, 0}, {92, 92}),
                   Palette::Paper.WithAlpha(0.55f), false);
    mark->gameObject()->SetActive(false);

    // At rest nothing shows; a press lands as a ring closing in on the point and stays while held,
    // and the release lets it widen and go.
    auto* animator = place->gameObject()->AddComponent<engine::Animator>();
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    auto idle = AnimationClip::Create("Idle");
    idle->AddTrack("Mark", AnimatedProperty::Active, Keys({{0.0f, 0.0f}}));
    auto click = AnimationClip::Create("Click", 0.12f);
    click->AddTrack("Mark", AnimatedProperty::Active, Keys({{0.0f, 1.0f}}));
    click->AddTrack("Mark", AnimatedProperty::LocalScale, Keys({{0.0f, 1.5f}, {0.12f, 1.0f}}));
    auto release = AnimationClip::Create("Release", 0.2f);
    release->AddTrack("Mark", AnimatedProperty::Active, Keys({{0.0f, 1.0f}, {0.19f, 1.0f}, {0.2f, 0.0f}}));
    release->AddTrack("Mark", AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}, {0.2f, 1.6f}}));
    animator->AddState("Idle", idle);
    animator->AddState("Click", click);
    animator->AddState("Release", release);
    return place->gameObject()->AddComponent<Cursor>();
}

TutorialMenu* CreateTutorialOverlay(engine::World& world) {
    // Over the HUD and the board, under the pop-ups; nothing on it takes the pointer except the
    // card's buttons, so that the player swipes the board through it.
    engine::Canvas* canvas = MakeCanvas(world, "Tutorial", 5, false);
    engine::Transform* root = &canvas->transform();

    // The card: one line above the bottom band, with Skip on its right and GotIt under it.
    engine::RectTransform* card = MakeRect(world, "Card", root, Bottom, {0, 380}, {1000, 170});
    AddRoundedImage(card, Palette::Paper.WithAlpha(0.96f), false);
    engine::RectTransform* line =
        MakeRect(world, "Message", &card->transform(), {0.0f, 0.5f}, {395, 0}, {740, 150});
    engine::Text* message = AddText(line, "", 42.0f, Palette::Ink);
    message->alignment = engine::TextAnchor::MiddleLeft;
    engine::Button* skip = MakeButton(world, "SkipTutorial", &card->transform(), {1.0f, 0.5f}, {-105, 0},
                                      {170, 90}, "Skip", Palette::Cream, Palette::InkSoft);
    engine::Button* gotIt =
        MakeButton(world, "GotIt", &card->transform(), Bottom, {0, -95}, {300, 100}, "Got it", Palette::Calm);
    // The card's way out; Skip ends the whole tutorial, which a key should not do by itself.
    gotIt->answersEscape = true;
    gotIt->gameObject()->SetActive(false);
    card->gameObject()->SetActive(false);

    // The path the finger takes, drawn under it while it glides.
    engine::RectTransform* trail = MakeRect(world, "Trail", root, Centre, {0, 0}, {40, 40});
    AddRoundedImage(trail, Palette::Accent.WithAlpha(0.35f), false);
    trail->gameObject()->SetActive(false);

    // The hand: a fingertip ringed in ink with a soft shadow, drawn from its centre.
    engine::RectTransform* handParent = MakeRect(world, "HandParent", root, Centre, {0, 0}, {0, 0});
    engine::RectTransform* hand =
        MakeRect(world, "Hand", &handParent->transform(), Centre, {0, 0}, {150, 150});
    AddCircleImage(MakeRect(world, "Shadow", &hand->transform(), Centre, {6, -8}, {132, 132}),
                   Palette::Ink.WithAlpha(0.25f), false);
    AddCircleImage(MakeRect(world, "Ring", &hand->transform(), Centre, {0, 0}, {132, 132}), Palette::Ink,
                   false);
    AddCircleImage(MakeRect(world, "Tip", &hand->transform(), Centre, {0, 0}, {104, 104}), Palette::Paper,
                   false);
    AddCircleImage(MakeRect(world, "Dot", &hand->transform(), Centre, {0, 0}, {36, 36}), Palette::Accent,
                   false);
    hand->gameObject()->SetActive(false);

    auto* menu = canvas->gameObject()->AddComponent<TutorialMenu>();
    menu->handParentTransform = handParent;
    menu->hand = hand->gameObject();
    menu->trail = trail;
    menu->messageCard = card->gameObject();
    menu->messageText = message;
    menu->gotItButton = gotIt->gameObject();
    skip->onClick.AddListener([] {
        if (TutorialDirector* d = TutorialDirector::Instance.Get()) d->Skip();
    });
    gotIt->onClick.AddListener([] {
        if (TutorialDirector* d = TutorialDirector::Instance.Get()) d->GotIt();
    });
    return menu;
}

LevelStrip* AddLevelStrip(engine::World& world, engine::Transform* parent, Vec2 anchor, Vec2 position,
                          int bossInterval) {
    engine::RectTransform* strip = MakeRect(world, "LevelStrip", parent, anchor, position, {560, 130});
    // Its own pill keeps it readable where a tall board reaches under it.
    AddRoundedImage(MakeRect(world, "Pill", &strip->transform(), Centre, {0, 0}, {600, 170}),
                    Palette::Paper.WithAlpha(0.9f), false);
    // The track the cells sit on.
    AddRoundedImage(MakeRect(world, "Track", &strip->transform(), Centre, {0, 0}, {420, 16}), Palette::Track,
                    false);
    auto* behaviour = strip->gameObject()->AddComponent<LevelStrip>();
    behaviour->bossInterval = bossInterval;
    const char* names[3] = {"Previous", "Current", "Next"};
    for (int i = 0; i < 3; ++i) {
        const float size = i == 1 ? 130.0f : 104.0f;
        engine::RectTransform* cell = MakeRect(world, names[i], &strip->transform(), Centre,
                                               {static_cast<float>(i - 1) * 200.0f, 0}, {size, size});
        engine::Image* border = AddRoundedImage(cell, Palette::Ink, false);
        engine::RectTransform* fillRect =
            MakeRect(world, "Background", &cell->transform(), Centre, {0, 0}, {size - 14.0f, size - 14.0f});
        engine::Image* background = AddRoundedImage(fillRect, Palette::Paper, false);
        engine::Text* number = AddText(MakeStretch(world, "Number", &cell->transform()), "1",
                                       i == 1 ? 64.0f : 50.0f, Palette::Ink, true);
        engine::RectTransform* iconRect =
            MakeRect(world, "BossIcon", &cell->transform(), Centre, {0, 0}, {size * 0.7f, size * 0.7f});
        engine::Image* icon = AddCircleImage(iconRect, Palette::Gold, false);
        AddText(MakeStretch(world, "Star", &iconRect->transform()), "\xE2\x98\x85", size * 0.42f,
                Palette::Paper, true);
        iconRect->gameObject()->SetActive(false);
        auto* t = cell->gameObject()->AddComponent<LevelProgressTemplate>();
        t->border = border;
        t->background = background;
        t->bossIcon = icon;
        t->text = number;
        behaviour->cells[static_cast<std::size_t>(i)] = t;
    }
    behaviour->completed = {Palette::Calm, Palette::Calm, Palette::Paper};
    behaviour->current = {Palette::Accent, Palette::Paper, Palette::Ink};
    behaviour->coming = {Palette::Track, Palette::Paper, Palette::InkSoft};
    return behaviour;
}

}  // namespace crease::ui
