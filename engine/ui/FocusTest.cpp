// Keyboard focus: which widgets take it and in what order, when it drops, the Escape target, and the
// ring the draw list carries for it.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITestScene.h"

namespace engine::uitest {
namespace {

std::vector<std::string> Names(const std::vector<Selectable*>& widgets) {
    std::vector<std::string> out;
    for (const Selectable* s : widgets) out.push_back(s->gameObject()->name);
    return out;
}

class Focus : public UIScene {
  protected:
    // Tab after Tab from no focus: the names focused, `count` steps of `step`.
    std::vector<std::string> Walk(int step, int count) {
        ui.ClearFocus();
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            Selectable* s = ui.MoveFocus(world, step);
            seen.push_back(s ? s->gameObject()->name : "none");
        }
        return seen;
    }

    // A dialog over everything: a dimmed backdrop that catches the pointer and a Close button.
    Canvas* MakeDialog(const std::string& name, int sortingOrder, Button** close, bool asTemplate = false) {
        Canvas* dialog =
            asTemplate ? world.CreateTemplate(name)->AddComponent<Canvas>() : MakeCanvas(name, sortingOrder);
        dialog->sortingOrder = sortingOrder;
        MakeImage("Backdrop", dialog, {0, 0}, {4000, 4000});
        *close = MakeButton(name + "Close", dialog, {0, -300}, {300, 120}, nullptr);
        (*close)->answersEscape = true;
        return dialog;
    }
};

TEST_F(Focus, TabGoesInReadingOrderAndWraps) {
    Canvas* canvas = MakeCanvas();
    // Made out of order. The top row: B stands a little lower than A but within A's height, so
    // it reads first, being further left.
    MakeButton("C", canvas, {-200, -300}, {160, 160}, nullptr);
    MakeButton("A", canvas, {200, 600}, {160, 160}, nullptr);
    MakeButton("D", canvas, {200, -300}, {160, 160}, nullptr);
    MakeButton("B", canvas, {-200, 560}, {160, 160}, nullptr);
    // A toggle is a stop too; a lower row of its own.
    RectTransform* t = MakeRect("T", canvas, {0, -700}, {300, 100});
    t->gameObject()->AddComponent<Image>();
    t->gameObject()->AddComponent<Toggle>();
    world.RunFrames(1);
    EXPECT_EQ(Names(UISystem::FocusOrder(world)), (std::vector<std::string>{"B", "A", "C", "D", "T"}));
    EXPECT_EQ(Walk(1, 7), (std::vector<std::string>{"B", "A", "C", "D", "T", "B", "A"}));
    EXPECT_EQ(Walk(-1, 3), (std::vector<std::string>{"T", "D", "C"}))
        << "Shift+Tab from nothing starts at the end";
}

TEST_F(Focus, OnlyWidgetsATapCouldReachTakeIt) {
    Canvas* canvas = MakeCanvas();
    MakeButton("Open", canvas, {0, 600}, {300, 120}, nullptr);
    MakeButton("Off", canvas, {0, 400}, {300, 120}, nullptr)->interactable = false;
    MakeButton("Hidden", canvas, {0, 200}, {300, 120}, nullptr)->gameObject()->SetActive(false);
    MakeButton("Disabled", canvas, {0, 0}, {300, 120}, nullptr)->SetEnabled(false);
    MakeButton("OffScreen", canvas, {3000, 0}, {300, 120}, nullptr);
    // Covered by an image that catches the pointer.
    MakeButton("Covered", canvas, {0, -200}, {300, 120}, nullptr);
    MakeImage("Lid", canvas, {0, -200}, {400, 200});
    // A slider's press sets a value from where it lands: no key can say where.
    RectTransform* track = MakeRect("Volume", canvas, {0, -500}, {600, 40});
    track->gameObject()->AddComponent<Slider>();
    world.RunFrames(1);
    EXPECT_EQ(Names(UISystem::FocusOrder(world)), (std::vector<std::string>{"Open"}));
    ui.ClearFocus();
    Button* off = world.Find("Off")->GetComponent<Button>();
    EXPECT_FALSE(ui.SetFocus(world, off));
    EXPECT_EQ(ui.Focused(), nullptr);
}

TEST_F(Focus, ADialogKeepsTheFocusToItselfAndDropsItWhenItCloses) {
    Canvas* screen = MakeCanvas("Screen", 0);
    Button* settings = MakeButton("Settings", screen, {300, 800}, {200, 100}, nullptr);
    MakeButton("Play", screen, {0, -600}, {400, 150}, nullptr);
    ASSERT_EQ(ui.MoveFocus(world, 1), settings);

    Button* close = nullptr;
    Canvas* dialog = MakeDialog("Settings Menu", 10, &close);
    Button* sound = MakeButton("Sound", dialog, {0, 300}, {500, 120}, nullptr);
    world.RunFrames(1);
    EXPECT_EQ(ui.Focused(), nullptr) << "the focused button is covered now";
    EXPECT_EQ(Names(UISystem::FocusOrder(world)), (std::vector<std::string>{"Sound", "Settings MenuClose"}));
    EXPECT_EQ(ui.MoveFocus(world, 1), sound);
    EXPECT_EQ(ui.MoveFocus(world, 1), close);
    EXPECT_EQ(ui.MoveFocus(world, 1), sound) << "wraps inside the dialog";

    world.Destroy(dialog->gameObject());
    world.RunFrames(2);
    EXPECT_EQ(ui.Focused(), nullptr) << "the focus went with the dialog";
    EXPECT_EQ(ui.MoveFocus(world, 1), settings) << "the first Tab on the screen beneath takes its first";
}

TEST_F(Focus, APressElsewhereDropsItAndATapOnTheFocusedWidgetKeepsIt) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* a = MakeButton("A", canvas, {0, 300}, {300, 120}, &clicks);
    ASSERT_EQ(ui.MoveFocus(world, 1), a);
    std::optional<Vec2> at = UISystem::TapPoint(world, *a);
    ASSERT_TRUE(at);
    Tap(*at);
    EXPECT_EQ(clicks, 1) << "a tap at the tap point reaches the widget";
    EXPECT_EQ(ui.Focused(), a);
    Tap({10, 10});
    EXPECT_EQ(ui.Focused(), nullptr);

    ASSERT_EQ(ui.MoveFocus(world, 1), a);
    a->interactable = false;
    world.RunFrames(1);
    EXPECT_EQ(ui.Focused(), nullptr) << "a widget that stops taking presses loses the focus";
    EXPECT_FALSE(UISystem::TapPoint(world, *a));
}

TEST_F(Focus, EscapeFindsTheFrontmostWayOutATapCouldReach) {
    Canvas* screen = MakeCanvas("Screen", 0);
    MakeButton("Settings", screen, {300, 800}, {200, 100}, nullptr)->answersEscape = true;
    MakeButton("Play", screen, {0, -600}, {400, 150}, nullptr);
    EXPECT_EQ(UISystem::EscapeTarget(world)->gameObject()->name, "Settings");

    Button* lower = nullptr;
    Button* upper = nullptr;
    Canvas* first = MakeDialog("Settings Menu", 10, &lower);
    // The second dialog is a template copied, as the game's are: the mark comes with the copy.
    Canvas* authored = MakeDialog("Question", 20, &upper, true);
    GameObject* second = world.Instantiate(authored->gameObject());
    world.RunFrames(1);
    Selectable* target = UISystem::EscapeTarget(world);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject()->name, "QuestionClose");
    EXPECT_NE(target, upper) << "the copy's, not the template's";
    second->SetActive(false);
    EXPECT_EQ(UISystem::EscapeTarget(world), lower);
    lower->interactable = false;
    EXPECT_EQ(UISystem::EscapeTarget(world), nullptr) << "the covered Settings is out of reach";
    (void)first;
}

TEST_F(Focus, TheRingIsDrawnBehindTheFocusedWidgetAndOnlyThen) {
    Canvas* canvas = MakeCanvas();
    Button* a = MakeButton("A", canvas, {0, 0}, {400, 200}, nullptr);
    MakeButton("B", canvas, {0, -400}, {400, 200}, nullptr);
    ui.focusRing.ringColor = Color::FromHex(0x112233);
    ui.focusRing.haloColor = Color::FromHex(0xFFEEDD);
    const std::size_t plain = UISystem::CollectDrawList(world).size();
    ASSERT_EQ(ui.MoveFocus(world, 1), a);
    std::vector<UIDrawItem> items = UISystem::CollectDrawList(world);
    ASSERT_EQ(items.size(), plain + 2);
    // A is 200 x 100 pixels: a 100-pixel shorter side gives a halo of 4 and a ring of 6.
    const Rect face = a->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(items[0].object, a->gameObject());
    EXPECT_EQ(items[0].color, ui.focusRing.ringColor);
    EXPECT_EQ(items[0].rect, Rect(face.x - 10, face.y - 10, face.width + 20, face.height + 20));
    EXPECT_EQ(items[1].color, ui.focusRing.haloColor);
    EXPECT_EQ(items[1].rect, Rect(face.x - 4, face.y - 4, face.width + 8, face.height + 8));
    EXPECT_EQ(items[2].object, a->gameObject()) << "the face covers the ring's middle";
    EXPECT_EQ(items[2].rect, face);
    ui.ClearFocus();
    EXPECT_EQ(UISystem::CollectDrawList(world).size(), plain);
}

}  // namespace
}  // namespace engine::uitest
