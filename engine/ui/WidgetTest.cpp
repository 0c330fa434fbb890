// The widgets' own rules: fill amounts and slider values held in range, whole numbers, toggles and
// code-driven clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/PropertyRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITestScene.h"

namespace engine {
namespace {

using uitest::UIScene;

// Comparisons with NaN are false, so a plain less-than or greater-than clamp would let it through.
// The tests below use it to check that the setters catch it separately.
const float NaN = std::numeric_limits<float>::quiet_NaN();

struct FillAmountCase {
    float given;
    float kept;
};

// UIScene supplies the world and the parameter interface supplies one case per run, so each case
// starts with a fresh image.
class ImageFillAmount : public UIScene, public ::testing::WithParamInterface<FillAmountCase> {};

TEST_P(ImageFillAmount, IsHeldWithinZeroAndOne) {
    Image* image = world.CreateObject("Timer")->AddComponent<Image>();
    // Starts from 0.5, a value no case expects back, so a setter that ignored the call would fail
    // every case.
    image->SetFillAmount(0.5f);
    image->SetFillAmount(GetParam().given);
    EXPECT_FLOAT_EQ(image->FillAmount(), GetParam().kept);
}

// Values outside the range go to the nearer end: 1.2 gives 1 and -0.1 gives 0. Infinity is held at
// 1 like other large values; the refusal tested below is for NaN.
INSTANTIATE_TEST_SUITE_P(Amounts, ImageFillAmount,
                         ::testing::Values(FillAmountCase{0.25f, 0.25f}, FillAmountCase{1.2f, 1.0f},
                                           // a countdown still in its start delay: 6 s left of 5
                                           FillAmountCase{6.0f / 5.0f, 1.0f}, FillAmountCase{-0.1f, 0.0f},
                                           FillAmountCase{std::numeric_limits<float>::infinity(), 1.0f},
                                           FillAmountCase{0.0f, 0.0f}));

TEST_F(UIScene, AFillAmountThatIsNotANumberIsRefusedWithAnError) {
    Image* image = world.CreateObject("Bar")->AddComponent<Image>();
    image->SetFillAmount(0.3f);
    image->SetFillAmount(NaN);
    // The refused value leaves the earlier 0.3 in place instead of resetting the fill to an end of
    // the range.
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.3f);
    EXPECT_EQ(ErrorCount(), 1u);
}

struct SliderCase {
    float min, max;
    bool whole;
    float given;
    float kept;
};

class SliderValue : public UIScene, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, IsHeldInRangeAndRoundedWhenWhole) {
    const SliderCase& c = GetParam();
    Slider* s = world.CreateObject("Slider")->AddComponent<Slider>();
    // The range and the whole-number rule go in before the value, so the value under test meets
    // the finished settings in a single call.
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    s->SetValue(c.given);
    EXPECT_FLOAT_EQ(s->Value(), c.kept);
}

// Halves round to the even neighbour: 4.5 gives 4 while 5.5 gives 6. Rounding cannot leave the
// range either: 9.7 would round to 10, yet 8 is kept.
INSTANTIATE_TEST_SUITE_P(
    Values, SliderValue,
    ::testing::Values(SliderCase{0, 1, false, 0.4f, 0.4f}, SliderCase{0, 1, false, 1.5f, 1.0f},
                      SliderCase{0, 1, false, -3.0f, 0.0f}, SliderCase{2, 8, true, 4.4f, 4.0f},
                      SliderCase{2, 8, true, 4.5f, 4.0f}, SliderCase{2, 8, true, 5.5f, 6.0f},
                      SliderCase{2, 8, true, 9.7f, 8.0f},
                      // a range given backwards still holds the value between its ends
                      SliderCase{10, 0, false, 12.0f, 10.0f}, SliderCase{10, 0, false, 4.0f, 4.0f}));

TEST_F(UIScene, SliderNotifiesChangesOnlyAndKeepsItsValueInsideANewRange) {
    Slider* s = world.CreateObject("Slider")->AddComponent<Slider>();
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(0.8f);
    s->SetValue(0.8f);
    s->SetValue(5.0f);  // clamped to 1
    s->SetValue(7.0f);  // still 1: no change
    // Moves the value to 0.2 silently, which puts it above the next maximum without adding an
    // entry to the list.
    s->SetValueWithoutNotify(0.2f);
    s->SetMaxValue(0.1f);  // pulls the value down with it
    s->SetValue(NaN);
    // Seven calls leave three entries: 0.8, then 1 from the clamped 5, then 0.1 when the maximum
    // drops below 0.2. The repeat, the clamped 7, the silent set and NaN add nothing.
    EXPECT_EQ(heard, (std::vector<float>{0.8f, 1.0f, 0.1f}));
    EXPECT_FLOAT_EQ(s->Value(), 0.1f);
    EXPECT_EQ(ErrorCount(), 1u);
    // Widening the range leaves the value at 0.1, so its normalized place is 0.1 / 0.5 = 0.2.
    s->SetMaxValue(0.5f);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.2f);
}

TEST_F(UIScene, SliderStretchesItsFillAndPlacesItsHandle) {
    Canvas* canvas = MakeCanvas();
    RectTransform* track = MakeRect("Track", canvas, {0, 0}, {400, 40});
    auto* s = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = MakeRect("Fill", track, {0, 0}, {0, 0});
    RectTransform* handle = MakeRect("Handle", track, {0, 0}, {20, 0});
    s->fillRect = fill;
    s->handleRect = handle;
    // The parts are assigned before the value, so this one call moves their anchors as well.
    s->SetValue(0.25f);
    EXPECT_EQ(fill->AnchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(fill->AnchorMax(), (Vec2{0.25f, 1}));
    // The fill has no size of its own, so the anchors alone decide it: a quarter of the 400 wide
    // track is 100, at the full height of 40.
    EXPECT_EQ(fill->Size(), (Vec2{100, 40}));
    // Both handle anchors share x = 0.25, which makes the handle a point across the track that
    // stretches only over its height.
    EXPECT_EQ(handle->AnchorMin(), (Vec2{0.25f, 0}));
    EXPECT_EQ(handle->AnchorMax(), (Vec2{0.25f, 1}));
    s->direction = Slider::Direction::TopToBottom;
    // The direction is a plain field, so assigning it moves nothing until the visuals are updated.
    s->UpdateVisuals();
    // Y grows upwards, so a fill from the top covers 1 - 0.25 = 0.75 up to 1, over the full width.
    EXPECT_EQ(fill->AnchorMin(), (Vec2{0, 0.75f}));
    EXPECT_EQ(fill->AnchorMax(), (Vec2{1, 1}));
}

TEST_F(UIScene, ToggleNotifiesOnlyWhenItsStateChanges) {
    Toggle* t = world.CreateObject("Sound")->AddComponent<Toggle>();
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    // Heard again because the silent call before it really switched the toggle off; only the
    // second call in a row with true is dropped.
    t->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(UIScene, InvokingTheClickFromCodeRunsEvenOnAHiddenOrDisabledButton) {
    GameObject* o = world.CreateObject("Play");
    auto* b = o->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // Both blocks are set together, the button not interactable and its object inactive, and the
    // direct call must pass both.
    b->interactable = false;
    o->SetActive(false);
    b->Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIScene, ACopiedButtonStartsUnpressedAndCallsItsOwnCopy) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* original = MakeButton("Play", canvas, {0, 0}, {200, 100}, &clicks);
    Press({270, 480});
    ASSERT_TRUE(original->IsPressed());
    // The copy is made while the original is held down, since only then could a pressed state be
    // carried over.
    Button* copy = world.Instantiate(original, &canvas->transform());
    EXPECT_FALSE(copy->IsPressed());
    // A reference inside the copied object must point to the copy's own image, or the copy would
    // tint the original.
    EXPECT_EQ(copy->targetGraphic.Get(), copy->gameObject()->GetComponent<Image>())
        << "the target follows the copy";
    Release({270, 480});
}

TEST_F(UIScene, ClipsAndTweensReachTheUIsValuesByName) {
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage("Timer", canvas, {0, 0}, {100, 100});
    FloatBinding fill = PropertyRegistry::FindFloat(*image->gameObject(), "fillAmount");
    // An unknown name would give an empty binding, so the test stops here before writing through
    // it.
    ASSERT_TRUE(fill);
    // The binding must go through the image's own range rule: 1.7 arrives as 1.
    fill.Set(1.7f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f) << "the image keeps its fill in range";
    ColorBinding color = PropertyRegistry::FindColor(*image->gameObject());
    ASSERT_TRUE(color);
    color.Set(Color::Black());
    EXPECT_EQ(image->color, Color::Black());
    Text* label = MakeRect("Label", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<Text>();
    // The colour lookup takes no property name, so it has to find the colour on a text as well as
    // on an image.
    ASSERT_TRUE(PropertyRegistry::FindColor(*label->gameObject()));
    FloatBinding x = PropertyRegistry::FindFloat(*image->gameObject(), "anchoredPosition.x");
    ASSERT_TRUE(x);
    x.Set(40);
    // Writing the x part alone must leave y at 0.
    EXPECT_EQ(image->gameObject()->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{40, 0}));
}

}  // namespace
}  // namespace engine
