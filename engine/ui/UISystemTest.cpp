// The player's pointer against the UI through the real input path: what a press reaches, when a
// click happens, what blocks it; the driver's lookup by name; and the draw list's order and looks.
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITestScene.h"

namespace engine {
namespace {

using uitest::UIScene;

// On the 540 x 960 screen a canvas matched to 1080 x 1920 has half a pixel per unit, its centre at
// pixel (270, 480). A 200 x 100 button at the canvas centre covers pixels 220..320 x 455..505.
const Vec2 Centre{270, 480};
// Above the button's top edge at 505 and over no other element, so a release here lands on
// nothing.
const Vec2 Outside{270, 700};

// Writes down a button's callbacks in the order they arrive, so a test can check sequence as well
// as count. The listeners hold a pointer to the recorder, so it must not move or go out of scope
// while the button can still fire.
struct Recorder {
    std::vector<std::string> calls;
    // Each listener takes its own copy of the label, so the caller may pass a temporary string.
    void Hook(Button* b, const std::string& label) {
        b->onPress.AddListener([this, label] { calls.push_back(label + ".press"); });
        b->onRelease.AddListener([this, label] { calls.push_back(label + ".release"); });
        b->onClick.AddListener([this, label] { calls.push_back(label + ".click"); });
    }
};

// The press and the release fall in separate frames, which leaves room to check the held state
// between them.
TEST_F(UIScene, PressAndReleaseOnAButtonClickItOnce) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, 0}, {200, 100}, nullptr);
    Recorder r;
    r.Hook(button, "play");
    Press(Centre);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(ui.PressedSelectable(), button);
    // This is pixel (319, 504), just inside the edges at 320 and 505. The press began at the
    // centre, so a click needs the same widget at both ends, not the same point.
    Release(Centre + Vec2{49, 24});  // still inside, near the corner
    EXPECT_FALSE(button->IsPressed());
    // The release is reported before the click, so a click listener runs when the button is
    // already up.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"play.press", "play.release", "play.click"}));
    world.RunFrames(3);
    EXPECT_EQ(r.calls.size(), 3u) << "one click per press";
}

// Both events are queued before a single frame runs, so that frame's sample carries the press and
// the release together. The press has to be handled before the release, or there would be nothing
// to click. Tap() cannot show this, since it spreads the two over separate frames.
TEST_F(UIScene, PressAndReleaseInOneFrameStillClick) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("Play", canvas, {0, 0}, {200, 100}, &clicks);
    input.QueuePointerDown(Centre);
    input.QueuePointerUp(Centre);
    world.RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIScene, ReleasingElsewhereIsNoClick) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, 0}, {200, 100}, nullptr);
    Recorder r;
    r.Hook(button, "play");
    // With two different points, Tap() runs three frames: press, move, release. The button still
    // hears its release although the pointer has left it, so a listener that undoes a press effect
    // can rely on it.
    Tap(Centre, Outside);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"play.press", "play.release"}));
    // Emptied so that the second half is judged on its own calls.
    r.calls.clear();
    Tap(Outside, Centre);
    EXPECT_TRUE(r.calls.empty()) << "a press that began elsewhere does not click on release";
}

TEST_F(UIScene, ReleasingOnAnotherButtonClicksNeither) {
    Canvas* canvas = MakeCanvas();
    int left = 0, right = 0;
    MakeButton("Left", canvas, {-300, 0}, {200, 100}, &left);
    MakeButton("Right", canvas, {300, 0}, {200, 100}, &right);
    Tap({195, 480}, {345, 480});
    EXPECT_EQ(left + right, 0);
}

// interactable gates what the pointer does, while Invoke() goes past it.
TEST_F(UIScene, NonInteractableButtonIgnoresThePlayerButNotCode) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Buy", canvas, {0, 0}, {200, 100}, &clicks);
    int pressed = 0;
    button->onPress.AddListener([&] { ++pressed; });
    button->interactable = false;
    Tap(Centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(pressed, 0);
    // The press is refused at the start, not just left without a click: the button never becomes
    // the pressed widget.
    EXPECT_FALSE(ui.PressedSelectable());
    button->Invoke();
    EXPECT_EQ(clicks, 1) << "invoking the click from code runs regardless";
    button->interactable = true;
    Tap(Centre);
    EXPECT_EQ(clicks, 2);
}

// Two ways to lose a click after the press was accepted: the widget stops being interactable, or
// its object goes inactive.
TEST_F(UIScene, SwitchedOffWhileHeldMeansNoClick) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Buy", canvas, {0, 0}, {200, 100}, &clicks);
    Press(Centre);
    // Changed after the press has been taken, so the state at the release must count too.
    button->interactable = false;
    Release(Centre);
    EXPECT_EQ(clicks, 0);

    button->interactable = true;
    Press(Centre);
    button->gameObject()->SetActive(false);
    // One frame runs while the button is hidden and the pointer is still down. The button is shown
    // again before the release, so a check made at the release alone would find it active and
    // click it; the press must already have ended.
    world.RunFrames(1);
    button->gameObject()->SetActive(true);
    Release(Centre);
    EXPECT_EQ(clicks, 0) << "hiding the button ended the press";
    EXPECT_FALSE(button->IsPressed());
}

// Half a pixel per unit puts Front at 245..345 and Back at 220..320 across. The centre, 270, lies
// in both, while 225 lies in Back alone.
TEST_F(UIScene, TheFrontOfTwoOverlappingButtonsWins) {
    Canvas* canvas = MakeCanvas();
    int back = 0, front = 0;
    MakeButton("Back", canvas, {0, 0}, {200, 100}, &back);
    Button* frontButton = MakeButton("Front", canvas, {50, 0}, {200, 100}, &front);
    Tap(Centre);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    Tap({225, 480});  // only the back one is there
    EXPECT_EQ(back, 1);
    // Sibling order, not creation order, decides.
    frontButton->transform().SetAsFirstSibling();
    // Front is now the earlier sibling and so behind, and the same tap that it won before goes to
    // Back.
    Tap(Centre);
    EXPECT_EQ(back, 2);
    EXPECT_EQ(front, 1);
}

// The pop-up is made first, so creation order alone would put the HUD in front; 5 against 0
// overrides that.
TEST_F(UIScene, ACanvasSortedHigherIsInFrontWhateverItsCreationOrder) {
    Canvas* popUp = MakeCanvas("PopUp", 5);
    Canvas* hud = MakeCanvas("Hud", 0);
    int popUpClicks = 0, hudClicks = 0;
    MakeButton("Close", popUp, {0, 0}, {200, 100}, &popUpClicks);
    MakeButton("Undo", hud, {0, 0}, {200, 100}, &hudClicks);
    Tap(Centre);
    EXPECT_EQ(popUpClicks, 1);
    EXPECT_EQ(hudClicks, 0);
    // Changed between two taps with no other call: the new order counts from the next press.
    hud->sortingOrder = 6;
    Tap(Centre);
    EXPECT_EQ(hudClicks, 1);
}

TEST_F(UIScene, AnImageOnTopBlocksUnlessItLetsThePointerThrough) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("Play", canvas, {0, 0}, {200, 100}, &clicks);
    // 1080 x 1920 units fill the 540 x 960 screen, and as the later sibling the veil lies in front
    // of the button.
    Image* veil = MakeImage("Veil", canvas, {0, 0}, {1080, 1920});
    veil->color = Color::Clear();  // invisible, still a blocker
    Tap(Centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(UISystem::Raycast(world, Centre).object == veil->gameObject());
    veil->raycastTarget = false;
    Tap(Centre);
    EXPECT_EQ(clicks, 1);
    // Switched back on, so that the next tap gets through because of the disabled component and
    // nothing else.
    veil->raycastTarget = true;
    veil->SetEnabled(false);
    Tap(Centre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIScene, ANonInteractableButtonInFrontStillBlocksTheOneBehind) {
    Canvas* canvas = MakeCanvas();
    int back = 0, front = 0;
    MakeButton("Back", canvas, {0, 0}, {200, 100}, &back);
    // It has the same rectangle as Back, so no part of Back is free to take the tap.
    MakeButton("Front", canvas, {0, 0}, {200, 100}, &front)->interactable = false;
    Tap(Centre);
    // The counters can only grow, so a sum of zero means that neither was clicked.
    EXPECT_EQ(back + front, 0);
}

TEST_F(UIScene, ALabelOnAButtonPassesThePressToTheButton) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Play", canvas, {0, 0}, {200, 100}, &clicks);
    RectTransform* label = MakeRect("Label", button, {0, 0}, {200, 100});
    label->gameObject()->AddComponent<Text>("Play");
    // The label covers the button's whole rectangle and lies in front of it, so the click shows
    // that the text does not swallow the press.
    Tap(Centre);
    EXPECT_EQ(clicks, 1);
    // A label that catches the pointer goes to the button above it as well.
    label->gameObject()->GetComponent<Text>()->raycastTarget = true;
    Tap(Centre);
    EXPECT_EQ(clicks, 2);
    // The two halves of a hit differ here: the object is the frontmost catcher, the label, while
    // the handler is the nearest enabled widget found from there upwards, the button on its
    // parent.
    EXPECT_EQ(UISystem::Raycast(world, Centre).object, label->gameObject());
    EXPECT_EQ(UISystem::Raycast(world, Centre).handler, button);
}

// Each switch is turned back on before the next one is tried, so each tap has one reason to fail,
// and the single count afterwards covers all three.
TEST_F(UIScene, DisabledCanvasesAndInactiveObjectsGetNothing) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Play", canvas, {0, 0}, {200, 100}, &clicks);
    canvas->SetEnabled(false);
    Tap(Centre);
    EXPECT_FALSE(UISystem::FindClickable(world, "Play"));
    canvas->SetEnabled(true);
    button->gameObject()->SetActive(false);
    Tap(Centre);
    button->gameObject()->SetActive(true);
    // The button's image stays enabled and can still be hit, but a disabled widget is passed over
    // when a handler is looked for.
    button->SetEnabled(false);
    Tap(Centre);
    EXPECT_EQ(clicks, 0);

    // A nested canvas switched off hides its part of the tree only.
    button->SetEnabled(true);
    GameObject* panel = world.CreateObject("Panel", &canvas->transform());
    Canvas* nested = panel->AddComponent<Canvas>();
    int inner = 0;
    MakeButton("Inner", nested, {0, 300}, {200, 100}, &inner);
    nested->SetEnabled(false);
    Tap({270, 555});
    Tap(Centre);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(clicks, 1);
}

// Covers a widget that vanishes while the system still remembers it as pressed, and one that is
// destroyed from inside its own click.
TEST_F(UIScene, ButtonDestroyedDuringItsPressOrItsClickDoesNotCrash) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Close", canvas, {0, 0}, {200, 100}, &clicks);
    Press(Centre);
    world.Destroy(button->gameObject());
    // A frame runs with the pointer still down and the button's object destroyed, before the
    // release arrives.
    world.RunFrames(1);
    Release(Centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ui.PressedSelectable());

    // A close button that destroys its own menu when clicked.
    GameObject* menu = world.CreateObject("Menu", &canvas->transform());
    menu->AddComponent<RectTransform>()->SetSizeDelta({1080, 1920});
    Button* close = MakeButton("Close", menu->GetComponent<RectTransform>(), {0, 0}, {200, 100}, &clicks);
    // The button is a child of the menu, so this listener destroys the very object whose click is
    // running.
    close->onClick.AddListener([this, menu] { world.Destroy(menu); });
    Tap(Centre);
    EXPECT_EQ(clicks, 1);
    world.RunFrames(1);
    EXPECT_EQ(world.Find("Menu"), nullptr);
    // Nothing is left to press at this spot, so the count stays at one.
    Tap(Centre);
    EXPECT_EQ(clicks, 1);
}

// The button is 100 x 50 pixels at full size and 50 x 25 under the halved menu, so it reaches
// across 245..295. The first tap, at 310, would hit the full size; the second, at 290, hits the
// scaled one.
TEST_F(UIScene, AMenuScaledDownShrinksWhereItCanBePressed) {
    Canvas* canvas = MakeCanvas();
    RectTransform* menu = MakeRect("Menu", canvas, {0, 0}, {1080, 1920});
    int clicks = 0;
    MakeButton("Play", menu, {0, 0}, {200, 100}, &clicks);
    menu->transform().SetLocalScale({0.5f, 0.5f, 1});  // half way through its "Show" animation
    Tap(Centre + Vec2{40, 0});                         // inside the full-size button, outside the scaled one
    EXPECT_EQ(clicks, 0);
    Tap(Centre + Vec2{20, 0});
    EXPECT_EQ(clicks, 1);
}

// At 1080 x 1920 the canvas scale is 1. With its anchors in the bottom left corner and its centre
// at (100, 100), the button covers 0..200 pixels both ways.
TEST_F(UIScene, HitsFollowTheCanvasScale) {
    Screen::SetResolution(1080, 1920);
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("Corner", canvas, {100, 100}, {200, 200}, &clicks)
        ->gameObject()
        ->GetComponent<RectTransform>()
        ->SetAnchors({0, 0}, {0, 0});
    Tap({15, 15});
    EXPECT_EQ(clicks, 1);
    Screen::SetResolution(540, 960);
    // Pixel 110 lies inside the earlier 0..200 rectangle, so a layout left over from the old
    // resolution would wrongly click here.
    Tap({110, 110});  // the button is now 0..100 pixels
    EXPECT_EQ(clicks, 1);
    Tap({95, 95});
    EXPECT_EQ(clicks, 2);
}

// The pointer is moved and never pressed, so hovering is enough. The panel is a plain image with
// no widget and still counts: being over the UI depends on what catches the pointer, not on
// whether anything would handle a press.
TEST_F(UIScene, PointerOverUIIsTrueOverAnythingThatCatchesThePointer) {
    Canvas* canvas = MakeCanvas();
    MakeImage("Panel", canvas, {0, 400}, {400, 200});
    MakeButton("Play", canvas, {0, 0}, {200, 100}, nullptr);
    input.QueuePointerMove(Centre);
    world.RunFrames(1);
    EXPECT_TRUE(ui.PointerOverUI(world));
    EXPECT_TRUE(UISystem::PointerOverUI()) << "through the current world";
    input.QueuePointerMove({270, 680});  // over the panel
    world.RunFrames(1);
    EXPECT_TRUE(UISystem::PointerOverUI());
    input.QueuePointerMove({30, 30});
    world.RunFrames(1);
    EXPECT_FALSE(UISystem::PointerOverUI());
}

TEST_F(UIScene, FindClickableGivesTheCentreOfTheFrontmostElementOfThatName) {
    Canvas* canvas = MakeCanvas();
    MakeButton("Settings", canvas, {-400, 800}, {120, 120}, nullptr)
        ->gameObject()
        ->GetComponent<RectTransform>()
        ->SetAnchors({0, 0}, {0, 0});
    std::optional<Vec2> at = UISystem::FindClickable(world, "Settings");
    ASSERT_TRUE(at);
    // The position is measured from the corner anchor at half a pixel per unit: -400 gives -200
    // and 800 gives 400.
    EXPECT_NEAR(at->x, -200, 1e-3);  // off the screen to the left: the position is still told
    EXPECT_NEAR(at->y, 400, 1e-3);
    EXPECT_FALSE(UISystem::FindClickable(world, "Missing"));

    Canvas* popUp = MakeCanvas("PopUp", 1);
    MakeButton("Close", canvas, {0, 0}, {200, 100}, nullptr);
    // The same name on a canvas sorted higher. Its centre is at 480 - 100 = 380, which tells it
    // apart from the other one at 480.
    MakeButton("Close", popUp, {0, -200}, {200, 100}, nullptr);
    at = UISystem::FindClickable(world, "Close");
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->y, 380, 1e-3) << "the pop-up's button is in front";
    // An inactive object drops out of the search, so the button behind it is found next.
    popUp->gameObject()->SetActive(false);
    at = UISystem::FindClickable(world, "Close");
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->y, 480, 1e-3);
}

// The menu covers 120..420 x 330..630 pixels, so the button's anchor, the middle of its bottom
// edge, is at (270, 330). The offset of (-150, 100) units adds (-75, 50) pixels, which puts the
// tap at (195, 380).
TEST_F(UIScene, TappingWhereFindClickableSaysClicksTheButton) {
    Canvas* canvas = MakeCanvas();
    RectTransform* menu = MakeRect("Settings menu", canvas, {0, 0}, {600, 600});
    int clicks = 0;
    MakeButton("Sound", menu, {-150, 100}, {150, 80}, &clicks)
        ->gameObject()
        ->GetComponent<RectTransform>()
        ->SetAnchors({0.5f, 0}, {0.5f, 0});
    std::optional<Vec2> at = UISystem::FindClickable(world, "Sound");
    ASSERT_TRUE(at);
    Tap(*at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIScene, DraggingASliderMovesItsValueAlongTheTrack) {
    Canvas* canvas = MakeCanvas();
    // Track 600 x 40 units at the centre: pixels 120..420 wide.
    RectTransform* track = MakeRect("Volume", canvas, {0, 0}, {600, 40});
    // The object has no graphic, so it is the slider's own rectangle that catches the pointer.
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = MakeRect("Fill", track, {0, 0}, {0, 0});
    slider->fillRect = fill;
    slider->SetMaxValue(10);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The value follows the pointer's place on the track: (195 - 120) / 300 = 0.25, and a quarter
    // of the maximum 10 is 2.5. The press itself sets it, without waiting for a drag.
    Press({195, 480});  // a quarter along
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    // (345 - 120) / 300 = 0.75 gives 7.5; the 10 pixels of upward movement change nothing.
    Move({345, 490});
    EXPECT_FLOAT_EQ(slider->Value(), 7.5f);
    // Beyond the track's end at 420 and even the screen's edge at 540. The drag still belongs to
    // the slider, and the value stops at the maximum.
    Move({600, 480});  // past the end
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    Release({600, 480});
    // The release comes at the same point and leaves the value as it was, so there is no fourth
    // call.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    EXPECT_NEAR(fill->ScreenRect().width, 300, 1e-3) << "the fill spans the whole track";
    Move({195, 480});
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f) << "moving without a press drags nothing";

    slider->interactable = false;
    // An accepted press here would bring the value back to 2.5.
    Tap({195, 480});
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
}

// While the toggle is off its mark is disabled, so the first tap meets the toggle's own rectangle.
// The second meets the mark, now enabled and in front, and the press passes up to the toggle.
TEST_F(UIScene, ClickingAToggleFlipsIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("Vibrate", canvas, {0, 0}, {200, 100});
    auto* toggle = r->gameObject()->AddComponent<Toggle>();
    Image* mark = MakeImage("Mark", r, {0, 0}, {50, 50});
    toggle->graphic = mark;
    // Sets a known starting state before anything listens.
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Tap(Centre);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->enabled());
    Tap(Centre);
    // A press released outside is no click, so the toggle stays off and the list of heard changes
    // ends at two.
    Tap(Centre, Outside);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(mark->enabled());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// --- the draw list ---

std::vector<std::string> Names(const std::vector<UIDrawItem>& items) {
    std::vector<std::string> out;
    // The object pointers last only until the end of the frame, so the names are copied out before
    // another one runs.
    for (const UIDrawItem& i : items) out.push_back(i.object->name);
    return out;
}

// Top is made before Base but sorts higher, so its pop-up comes last. Inside Base, Panel's
// children Icon and Caption come before Panel's sibling Second.
TEST_F(UIScene, DrawListRunsBackToFrontByCanvasThenHierarchy) {
    Canvas* top = MakeCanvas("Top", 2);
    Canvas* base = MakeCanvas("Base", 0);
    base->gameObject()->AddComponent<Image>();  // a full-screen backdrop on the canvas itself
    Image* panel = MakeImage("Panel", base, {0, 0}, {400, 400});
    MakeImage("Icon", panel, {0, 0}, {100, 100});
    MakeRect("Caption", panel, {0, -150}, {300, 60})->gameObject()->AddComponent<Text>("level 3");
    MakeImage("Second", base, {0, 0}, {100, 100});
    MakeImage("Popup", top, {0, 0}, {100, 100});
    // From here to the Off canvas each element is left out for its own reason: inactive object,
    // disabled graphic, zero width, empty text, template, and disabled canvas.
    MakeImage("Hidden", base, {0, 0}, {100, 100})->gameObject()->SetActive(false);
    MakeImage("Disabled", base, {0, 0}, {100, 100})->SetEnabled(false);
    MakeImage("Unsized", base, {0, 0}, {0, 100});
    MakeRect("Empty text", base, {0, 0}, {100, 100})->gameObject()->AddComponent<Text>();
    GameObject* tmpl = world.CreateTemplate("Template", &base->transform());
    tmpl->AddComponent<RectTransform>();
    tmpl->AddComponent<Image>();
    // With order 9 its image would be last in the list if the canvas were enabled.
    Canvas* off = MakeCanvas("Off", 9);
    MakeImage("Unseen", off, {0, 0}, {100, 100});
    off->SetEnabled(false);

    // No frame has run since the objects were made; collecting the list brings the layout up to
    // date first.
    std::vector<UIDrawItem> items = UISystem::CollectDrawList(world);
    EXPECT_EQ(Names(items),
              (std::vector<std::string>{"Base", "Panel", "Icon", "Caption", "Second", "Popup"}));
    // An assertion that ends the test, because the lines below index up to item 5.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].rect, (Rect{0, 0, 540, 960}));
    EXPECT_EQ(items[5].canvasSortingOrder, 2);
    const UIDrawItem& caption = items[3];
    EXPECT_EQ(caption.kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(caption.text, "level 3");
    EXPECT_FLOAT_EQ(caption.fontSize, 18.0f) << "36 units at half a pixel each";
    // The centre is (270, 480 - 75) = (270, 405) and the size 150 x 30 pixels, so the lower left
    // corner is (195, 390).
    EXPECT_EQ(caption.rect, (Rect{195, 390, 150, 30}));
}

// The tint is worked out for the draw list and multiplied in there; the image's own colour stays
// as set, which is why the comparisons can go back to it.
TEST_F(UIScene, DrawListCarriesTheWidgetStateOnItsGraphic) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, 0}, {200, 100}, nullptr);
    Image* image = button->gameObject()->GetComponent<Image>();
    image->color = {1.0f, 0.5f, 1.0f, 1.0f};
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    button->colors.disabledColor = {1.0f, 1.0f, 1.0f, 0.5f};
    EXPECT_EQ(UISystem::CollectDrawList(world).at(0).color, image->color);
    Press(Centre);
    // Channel by channel: 1 x 0.5, 0.5 x 0.5, 1 x 0.5, and alpha 1 x 1.
    EXPECT_EQ(UISystem::CollectDrawList(world).at(0).color, (Color{0.5f, 0.25f, 0.5f, 1.0f}));
    Release(Centre);
    button->interactable = false;
    EXPECT_EQ(UISystem::CollectDrawList(world).at(0).color, (Color{1.0f, 0.5f, 1.0f, 0.5f}));
    // The button is still not interactable, but without a transition its state no longer tints the
    // graphic.
    button->transition = Selectable::Transition::None;
    EXPECT_EQ(UISystem::CollectDrawList(world).at(0).color, image->color);
}

// One fill setting with the part of the rectangle and of the texture that should remain. The
// rectangle is in screen pixels, the texture coordinates are fractions of the texture.
struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    Rect visible;
    Vec2 uvMin, uvMax;
};

// Each case runs in a fixture of its own, with a fresh world and screen.
class DrawnFill : public UIScene, public ::testing::WithParamInterface<FillCase> {};

TEST_P(DrawnFill, CutsLinearFillsOutOfTheRectangle) {
    const FillCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    Image* bar = MakeImage("Bar", canvas, {0, 0}, {400, 100});  // pixels 170..370 x 455..480
    bar->sprite = Sprite::Create("bar", "ui/bar.png");
    // The sprite uses only part of its texture, 0.2..0.6 across and 0..0.5 up, so the cut has to
    // be made within that range and not within 0..1.
    bar->sprite->uvMin = {0.2f, 0.0f};
    bar->sprite->uvMax = {0.6f, 0.5f};
    bar->type = Image::Type::Filled;
    bar->fillMethod = c.method;
    bar->fillOrigin = c.origin;
    bar->SetFillAmount(c.amount);
    std::vector<UIDrawItem> items = UISystem::CollectDrawList(world);
    ASSERT_EQ(items.size(), 1u);
    const UIDrawItem& item = items[0];
    // The full rectangle is reported whatever the fill; only the visible one shrinks.
    EXPECT_EQ(item.rect, (Rect{170, 455, 200, 50}));
    EXPECT_NEAR(item.visibleRect.x, c.visible.x, 1e-3);
    EXPECT_NEAR(item.visibleRect.y, c.visible.y, 1e-3);
    EXPECT_NEAR(item.visibleRect.width, c.visible.width, 1e-3);
    EXPECT_NEAR(item.visibleRect.height, c.visible.height, 1e-3);
    EXPECT_NEAR(item.uvMin.x, c.uvMin.x, 1e-5);
    EXPECT_NEAR(item.uvMin.y, c.uvMin.y, 1e-5);
    EXPECT_NEAR(item.uvMax.x, c.uvMax.x, 1e-5);
    EXPECT_NEAR(item.uvMax.y, c.uvMax.y, 1e-5);
    EXPECT_EQ(item.radial, c.method == Image::FillMethod::Radial360);
    EXPECT_EQ(item.sprite, bar->sprite);
}

using FM = Image::FillMethod;
// A quarter of the 200 pixel width is 50, and a quarter of the 0.4 texture span is 0.1. Origin 0
// keeps the left end, 170 with 0.2..0.3; origin 1 keeps the right end, 370 - 50 = 320 with
// 0.5..0.6. Vertically, half of 50 is 25: origin 0 keeps the bottom from 455, origin 1 the top
// from 480. The radial case leaves both whole.
INSTANTIATE_TEST_SUITE_P(
    Fills, DrawnFill,
    ::testing::Values(FillCase{FM::Horizontal, 0, 0.25f, {170, 455, 50, 50}, {0.2f, 0}, {0.3f, 0.5f}},
                      FillCase{FM::Horizontal, 1, 0.25f, {320, 455, 50, 50}, {0.5f, 0}, {0.6f, 0.5f}},
                      FillCase{FM::Vertical, 0, 0.5f, {170, 455, 200, 25}, {0.2f, 0}, {0.6f, 0.25f}},
                      FillCase{FM::Vertical, 1, 0.5f, {170, 480, 200, 25}, {0.2f, 0.25f}, {0.6f, 0.5f}},
                      FillCase{FM::Radial360, 2, 0.4f, {170, 455, 200, 50}, {0.2f, 0}, {0.6f, 0.5f}}));

TEST_F(UIScene, RadialFillReachesTheFrontEndWithItsSettingsAndAnEmptyFillDrawsNothing) {
    Canvas* canvas = MakeCanvas();
    Image* timer = MakeImage("Timer", canvas, {0, 0}, {200, 200});
    // The fill method is left at its default, which the check below shows to be radial.
    timer->type = Image::Type::Filled;
    timer->fillOrigin = 2;
    timer->fillClockwise = false;
    timer->SetFillAmount(0.6f);
    std::vector<UIDrawItem> items = UISystem::CollectDrawList(world);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].radial);
    EXPECT_FLOAT_EQ(items[0].fillAmount, 0.6f);
    EXPECT_EQ(items[0].fillOrigin, 2);
    EXPECT_FALSE(items[0].fillClockwise);
    // An amount below zero counts as an empty fill, and the image gives no draw item at all rather
    // than one of zero size.
    timer->SetFillAmount(-1.0f);
    EXPECT_TRUE(UISystem::CollectDrawList(world).empty());
}

}  // namespace
}  // namespace engine
