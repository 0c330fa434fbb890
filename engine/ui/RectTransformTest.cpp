// Layout of UI rectangles on the screen under canvas scaling: anchors, pivots, nesting and local
// scale, on a small phone, a large phone and a landscape screen; and the Transform that carries it.
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/UITestScene.h"

namespace engine {
namespace {

using uitest::UIScene;

// Compares the four fields separately and goes on after a mismatch, so one run shows whether the
// position, the size or both are off. The tolerance is a thousandth of a pixel, enough to absorb
// float rounding. `where` is printed with each failure, because gtest reports a line of this
// helper and not that of the caller.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& where) {
    constexpr float tolerance = 0.001f;
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << where;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << where;
}

// --- scale factors ---

struct ScaleCase {
    int width, height;
    Canvas::ScaleMode mode;
    // Weight between the two ratios of screen to reference: 0 takes the width ratio, 1 the height
    // ratio.
    float match;
    float expected;
};

class CanvasScale : public UIScene, public ::testing::WithParamInterface<ScaleCase> {};

// Checks the scale twice: as the canvas computes it on request, then as its Transform carries it
// once a frame has been laid out. The blend is made on logarithms. On 2160 x 1920 the ratios to
// the 1080 x 1920 reference are 2 and 1, so a match of 0.5 gives the square root of 2, about
// 1.414, where an average would give 1.5.
TEST_P(CanvasScale, FollowsTheScreenByTheLogarithmicMatch) {
    const ScaleCase& c = GetParam();
    // Everything below depends on this resolution, so a refused one ends the case here.
    ASSERT_TRUE(Screen::SetResolution(c.width, c.height));
    Canvas* canvas = MakeCanvas("Canvas", 0, c.match);
    canvas->uiScaleMode = c.mode;
    // Set in every case, though only ConstantPixelSize may use it: the ScaleWithScreenSize rows
    // expect other values, which shows that they ignore it.
    canvas->scaleFactor = 2.0f;
    EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-5f);
    // The canvas size is the screen in canvas units: 540 pixels at 0.5 pixels a unit are 1080
    // units. The tolerance is wider than for the factor because a rounded factor such as 0.6666667
    // is divided into hundreds of pixels.
    EXPECT_NEAR(canvas->Size().x, c.width / c.expected, 1e-2f);
    EXPECT_NEAR(canvas->Size().y, c.height / c.expected, 1e-2f);
    // The canvas object carries the scale, so elements under it have screen-pixel world positions;
    // the frame's layout puts it there.
    world.RunFrames(1);
    EXPECT_NEAR(canvas->transform().LossyScale().x, c.expected, 1e-5f);
    EXPECT_EQ(canvas->transform().Position(), (Vec3{c.width * 0.5f, c.height * 0.5f, 0.0f}));
    EXPECT_EQ(ErrorCount(), 0u);
}

constexpr auto ByScreen = Canvas::ScaleMode::ScaleWithScreenSize;
// On 1920 x 1080 the width ratio is 1.7777778 and the height ratio 0.5625. They are each other's
// inverse, so half and half gives exactly 1. The row with a match of 7 lies outside 0..1, but on
// the reference screen both ratios are 1, so the scale has to stay 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScale,
    ::testing::Values(
        ScaleCase{540, 960, ByScreen, 0.0f, 0.5f}, ScaleCase{540, 960, ByScreen, 1.0f, 0.5f},
        ScaleCase{1080, 1920, ByScreen, 0.3f, 1.0f}, ScaleCase{720, 1280, ByScreen, 0.0f, 0.6666667f},
        ScaleCase{1920, 1080, ByScreen, 0.0f, 1.7777778f}, ScaleCase{1920, 1080, ByScreen, 1.0f, 0.5625f},
        // a linear blend would give 1.17
        ScaleCase{1920, 1080, ByScreen, 0.5f, 1.0f}, ScaleCase{2160, 1920, ByScreen, 0.5f, 1.4142135f},
        ScaleCase{1080, 1920, ByScreen, 7.0f, 1.0f},
        ScaleCase{540, 960, Canvas::ScaleMode::ConstantPixelSize, 0.0f, 2.0f}));

struct FitCase {
    int width, height;
    // Expected scale factors of the two modes: `expand` is the smaller of the width and height
    // ratios, `shrink` the larger.
    float expand, shrink;
};

class CanvasFit : public UIScene, public ::testing::WithParamInterface<FitCase> {};

// Takes both modes on the same screen. At 1440 x 480 the ratios are 1.3333334 and 0.25. Expand
// takes 0.25, which makes the canvas 5760 x 1920 units; Shrink takes 1.3333334, which makes it
// 1080 x 360.
TEST_P(CanvasFit, ExpandKeepsTheWholeReferenceOnTheScreenAndShrinkFillsIt) {
    const FitCase& c = GetParam();
    ASSERT_TRUE(Screen::SetResolution(c.width, c.height));
    // The match of 0.7 must have no effect in these modes. If it were still blended in, the factor
    // would fall between the two ratios wherever they differ.
    Canvas* expand = MakeCanvas("Expand", 0, 0.7f);
    expand->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    Canvas* shrink = MakeCanvas("Shrink", 0, 0.7f);
    shrink->screenMatchMode = Canvas::ScreenMatchMode::Shrink;
    EXPECT_NEAR(expand->ScaleFactor(), c.expand, 1e-5f);
    EXPECT_NEAR(shrink->ScaleFactor(), c.shrink, 1e-5f);
    // Expand: the canvas holds 1080 x 1920 units in both directions and is exactly that in one.
    const Vec2 roomy = expand->Size();
    EXPECT_GE(roomy.x, 1080.0f - 1e-2f);
    EXPECT_GE(roomy.y, 1920.0f - 1e-2f);
    // One side has to fit exactly; without this check a scale that is far too small would pass the
    // two lower bounds as well.
    EXPECT_TRUE(std::fabs(roomy.x - 1080.0f) < 1e-2f || std::fabs(roomy.y - 1920.0f) < 1e-2f);
    // Shrink: the canvas is at most the reference in both directions and exactly it in one.
    const Vec2 tight = shrink->Size();
    EXPECT_LE(tight.x, 1080.0f + 1e-2f);
    EXPECT_LE(tight.y, 1920.0f + 1e-2f);
    EXPECT_TRUE(std::fabs(tight.x - 1080.0f) < 1e-2f || std::fabs(tight.y - 1920.0f) < 1e-2f);
    world.RunFrames(1);
    EXPECT_NEAR(expand->transform().LossyScale().x, c.expand, 1e-5f);
    EXPECT_EQ(ErrorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasFit,
                         ::testing::Values(FitCase{1080, 1920, 1.0f, 1.0f},        // the reference itself
                                           FitCase{540, 960, 0.5f, 0.5f},          // the same shape, smaller
                                           FitCase{1440, 480, 0.25f, 1.3333334f},  // 3:1
                                           FitCase{480, 1440, 0.4444444f, 0.75f},  // 1:3
                                           FitCase{960, 540, 0.28125f, 0.8888889f},
                                           FitCase{1080, 960, 0.5f, 1.0f}, FitCase{2160, 1920, 1.0f, 2.0f}));

// A reference width of zero leaves no ratio to scale by, and a NaN factor would spread into every
// position under the canvas. Both fall back to a scale of 1.
TEST_F(UIScene, CanvasWithUnusableSettingsScalesByOneAndSaysSoOnce) {
    Canvas* canvas = MakeCanvas();
    canvas->referenceResolution = {0.0f, 1920.0f};
    EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
    // Asked a second time on purpose: the scale is read again and again, and the count below must
    // still be one error.
    EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_EQ(ErrorCount(), 1u);
    Canvas* fixed = MakeCanvas("Fixed");
    fixed->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    fixed->scaleFactor = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(fixed->ScaleFactor(), 1.0f);
    // The second canvas reports its own problem, so the error is held back per canvas and not for
    // the whole program.
    EXPECT_EQ(ErrorCount(), 2u);
}

// --- rectangles ---

struct Layout {
    // `position` is the anchored position and `size` the size delta, so a negative size is valid
    // between stretched anchors: -100 over a 1080 wide canvas gives 980.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    // Comes last and has a default so that the rows of the table can leave it out.
    float scale = 1.0f;
};

struct RectCase {
    // Also becomes part of the gtest test name, so it must be unique in the table and made of
    // letters and digits, without spaces.
    std::string name;
    bool nested;       // under a 400 x 200 panel centred 100 units right of the canvas centre
    float panelScale;  // that panel's local scale
    Layout element;
    Rect at540x960;    // 1080 x 1920 reference, matched by width: 0.5 pixels a unit
    Rect at1080x1920;  // 1 pixel a unit
    Rect at1920x1080;  // matched half and half: 1 pixel a unit, the canvas 1920 x 1080
};

// Lets gtest print a case by its name in its messages; without it the parameter would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const RectCase& c) {
    return os << c.name;
}

class RectOnScreen : public UIScene, public ::testing::WithParamInterface<RectCase> {
  protected:
    // Builds the case from nothing for one screen and returns the rectangle without running a
    // frame, so the expected values also prove that ScreenRect() brings the layout up to date by
    // itself.
    Rect Build(int width, int height, float match) {
        Screen::SetResolution(width, height);
        const RectCase& c = GetParam();
        // Held as a Component so that the element can hang under either the canvas or the panel
        // through the same code below.
        Component* parent = MakeCanvas("Canvas", 0, match);
        if (c.nested) {
            RectTransform* panel = MakeRect("Panel", parent, {100, 0}, {400, 200});
            // The panel's scale must reach the element through the Transform hierarchy; the
            // element's own layout values stay in unscaled panel units.
            panel->transform().SetLocalScale({c.panelScale, c.panelScale, 1});
            parent = panel;
        }
        GameObject* o = world.CreateObject("Element", &parent->transform());
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors(c.element.anchorMin, c.element.anchorMax);
        r->SetPivot(c.element.pivot);
        r->SetSizeDelta(c.element.size);
        r->SetAnchoredPosition(c.element.position);
        o->transform.SetLocalScale({c.element.scale, c.element.scale, 1});
        return r->ScreenRect();
    }
};

TEST_P(RectOnScreen, OnASmallPhone) {
    ExpectRect(Build(540, 960, 0.0f), GetParam().at540x960, "540 x 960");
}

TEST_P(RectOnScreen, OnALargePhone) {
    ExpectRect(Build(1080, 1920, 0.0f), GetParam().at1080x1920, "1080 x 1920");
}

TEST_P(RectOnScreen, OnALandscapeScreen) {
    ExpectRect(Build(1920, 1080, 0.5f), GetParam().at1920x1080, "1920 x 1080");
}

// Serves both as an anchor and as a pivot in the table.
const Vec2 Centre{0.5f, 0.5f};

// Traced at 1080 x 1920, one pixel a unit. InsideAPanelAtHalfScale: the panel's pivot is at (640,
// 960) and its 200 unit height is drawn as 100 pixels, so its bottom is at 910. The element's
// pivot lies 10 units higher, 5 pixels, at 915. Its width is (400 - 40) * 0.5 = 180, centred on
// 640, so x is 550. HalfScaleAboutThePivot: the pivot stays at (540, 960) and the size becomes 100
// x 50, so the left edge is 540 - 0.25 * 100 = 515 and the bottom 960 - 0.75 * 50 = 922.5.
INSTANTIATE_TEST_SUITE_P(Layouts, RectOnScreen,
                         ::testing::Values(RectCase{"StretchedWithInsets",
                                                    false,
                                                    1.0f,
                                                    {{0, 0}, {1, 1}, Centre, {0, 0}, {-100, -200}},
                                                    {25, 50, 490, 860},
                                                    {50, 100, 980, 1720},
                                                    {50, 100, 1820, 880}},
                                           RectCase{"TopRightCorner",
                                                    false,
                                                    1.0f,
                                                    {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}},
                                                    {430, 890, 100, 50},
                                                    {860, 1780, 200, 100},
                                                    {1700, 940, 200, 100}},
                                           RectCase{"BottomLeftCorner",
                                                    false,
                                                    1.0f,
                                                    {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
                                                    {5, 10, 50, 25},
                                                    {10, 20, 100, 50},
                                                    {10, 20, 100, 50}},
                                           RectCase{"OffCentrePivot",
                                                    false,
                                                    1.0f,
                                                    {Centre, Centre, {0.25f, 0.75f}, {0, 0}, {200, 100}},
                                                    {245, 442.5f, 100, 50},
                                                    {490, 885, 200, 100},
                                                    {910, 465, 200, 100}},
                                           RectCase{
                                               "HalfScaleAboutThePivot",
                                               false,
                                               1.0f,
                                               {Centre, Centre, {0.25f, 0.75f}, {0, 0}, {200, 100}, 0.5f},
                                               {257.5f, 461.25f, 50, 25},
                                               {515, 922.5f, 100, 50},
                                               {935, 502.5f, 100, 50}},
                                           RectCase{"StretchedAlongTheBottomOfAPanel",
                                                    true,
                                                    1.0f,
                                                    {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 50}},
                                                    {230, 435, 180, 25},
                                                    {460, 870, 360, 50},
                                                    {880, 450, 360, 50}},
                                           RectCase{"InsideAPanelAtHalfScale",
                                                    true,
                                                    0.5f,
                                                    {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 50}},
                                                    {275, 457.5f, 90, 12.5f},
                                                    {550, 915, 180, 25},
                                                    {970, 495, 180, 25}}),
                         [](const ::testing::TestParamInfo<RectCase>& param) { return param.param.name; });

// --- the Transform that carries the layout ---

TEST_F(UIScene, WorldPositionOfAnElementIsItsPivotInScreenPixels) {
    Canvas* canvas = MakeCanvas();
    // The last argument puts both anchors at the top right corner; the pivot stays in the middle.
    // On the 1080 x 1920 unit canvas at 0.5 the pivot is at (1080 - 20) * 0.5 = 530 and (1920 -
    // 40) * 0.5 = 940.
    RectTransform* r = MakeRect("Badge", canvas, {-20, -40}, {200, 100}, {1, 1});
    EXPECT_EQ(r->ScreenPosition(), (Vec2{530, 940}));
    // The Transform has to agree with the layout's own answer although no frame has run in this
    // test.
    Vec3 placed = r->transform().Position();
    EXPECT_NEAR(placed.x, 530, 1e-3);
    EXPECT_NEAR(placed.y, 940, 1e-3);
}

// Layout values normally overwrite the Transform, so a direct move survives only if it is
// recognised and converted into the anchored position.
TEST_F(UIScene, MovingTheTransformDirectlyBecomesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("Hand", canvas, {0, 0}, {100, 100}, {0, 0});
    // A pointing hand sent to a screen point, as a tween or a tutorial step would.
    r->transform().SetPosition({100, 200, 0});
    // The anchors are at the bottom left corner and a unit is half a pixel, so the point (100,
    // 200) reads back as (200, 400) units.
    EXPECT_NEAR(r->AnchoredPosition().x, 200, 1e-3);
    EXPECT_NEAR(r->AnchoredPosition().y, 400, 1e-3);
    ExpectRect(r->ScreenRect(), {75, 175, 50, 50}, "after the move");
    // And the layout keeps it there frame after frame.
    world.RunFrames(2);
    // Had the move not been taken over, the frame's layout would have pulled the element back to
    // its old anchored position in the corner.
    ExpectRect(r->ScreenRect(), {75, 175, 50, 50}, "two frames later");
    // Setting the anchored position afterwards wins again.
    r->SetAnchoredPosition({50, 50});
    // 50 units are 25 pixels, and the 50 pixel wide rectangle reaches 25 pixels to each side of
    // its pivot, so it starts at 0.
    ExpectRect(r->ScreenRect(), {0, 0, 50, 50}, "anchored again");
}

TEST_F(UIScene, AStretchedElementFollowsTheScreenAndKeepsItsOffsets) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("Bar", canvas, {0, -30}, {-40, 100}, {0, 1});
    bar->SetAnchors({0, 1}, {1, 1});
    // The width is (1080 - 40) * 0.5 = 520. The pivot is 30 units below the top at 1890, the
    // bottom edge 50 units lower at 1840, which is 920 pixels.
    ExpectRect(bar->ScreenRect(), {10, 920, 520, 50}, "540 x 960");
    // Both screens have the same shape, so the canvas stays 1080 x 1920 units and only its scale
    // goes from 0.5 to 1: each expected pixel value doubles.
    Screen::SetResolution(1080, 1920);
    world.RunFrames(1);
    ExpectRect(bar->ScreenRect(), {20, 1840, 1040, 100}, "1080 x 1920");
    // A change of screen must not be mistaken for somebody moving the Transform, which would alter
    // the anchored position.
    EXPECT_EQ(bar->AnchoredPosition(), (Vec2{0, -30}));
    // The next frame's layout has put its Transform where the new screen wants it.
    EXPECT_NEAR(bar->transform().Position().y, 1890, 1e-3);
}

TEST_F(UIScene, SizeWithCurrentAnchorsSetsTheSizeWhateverTheStretch) {
    Canvas* canvas = MakeCanvas();
    RectTransform* fill = MakeRect("Fill", canvas, {0, 0}, {0, 40});
    fill->SetAnchors({0, 0.5f}, {0.5f, 0.5f});  // half the canvas wide by its anchors
    EXPECT_EQ(fill->Size(), (Vec2{540, 40}));
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200);
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 60);
    EXPECT_EQ(fill->Size(), (Vec2{200, 60}));
    // Across, the anchors span 540 units, so a width of 200 needs 200 - 540 = -340. Upwards they
    // coincide, so the delta is the height itself. The second call must leave the first axis
    // alone.
    EXPECT_EQ(fill->SizeDelta(), (Vec2{-340, 60}));
}

// The template's anchored position is still zero, which would put the copy at the canvas centre
// (270, 480). The point given to Instantiate has to win: it is 120 pixels below the centre, which
// is 240 units at this scale.
TEST_F(UIScene, CopyCreatedAtAScreenPointUnderTheCanvasSitsThere) {
    Canvas* canvas = MakeCanvas();
    GameObject* tmpl = world.CreateTemplate("Coin text");
    auto* tr = tmpl->AddComponent<RectTransform>();
    tr->SetSizeDelta({100, 40});
    GameObject* copy = world.Instantiate(tmpl, Vec3{270, 360, 0}, Quat::Identity(), &canvas->transform());
    auto* r = copy->GetComponent<RectTransform>();
    ExpectRect(r->ScreenRect(), {245, 350, 50, 20}, "the copy");
    world.RunFrames(1);
    ExpectRect(r->ScreenRect(), {245, 350, 50, 20}, "a frame later");
}

// The group has no rectangle, so the layout treats it as a parent of zero size and zero pivot. Its
// origin is 50 pixels right of the centre, at (320, 480). The dot's pivot is 10 units further, at
// 325, and its 20 units are 10 pixels, so it starts at 320.
TEST_F(UIScene, ElementUnderAPlainObjectIsPlacedFromThatObjectsOrigin) {
    Canvas* canvas = MakeCanvas();
    GameObject* group = world.CreateObject("Group", &canvas->transform());
    group->transform.SetLocalPosition({100, 0, 0});
    GameObject* o = world.CreateObject("Dot", &group->transform);
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors({0, 0}, {1, 1});  // nothing to stretch over
    r->SetSizeDelta({20, 20});
    r->SetAnchoredPosition({10, 0});
    ExpectRect(r->ScreenRect(), {320, 475, 10, 10}, "under the group");
}

// The frame's layout walks each canvas once from the top, handing every element its parent's
// rectangle; an element asked on its own works its way up instead. Both must agree, in the frame
// a parent's size changed too.
TEST_F(UIScene, TheFramesWalkPlacesEveryElementWhereItsOwnLayoutWould) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {30, -20}, {-60, 400}, {0.5f, 1});
    panel->SetAnchors({0, 1}, {1, 1});
    RectTransform* row = MakeRect("Row", panel, {0, 40}, {200, 80}, {0, 0});
    row->SetAnchors({0, 0}, {1, 0.25f});
    RectTransform* badge = MakeRect("Badge", row, {-10, 5}, {50, 30}, {1, 0.5f});
    badge->SetAnchors({1, 0.5f}, {1, 0.5f});
    // This object has no RectTransform, so the walk must hand the dot an empty parent rectangle
    // and not the panel's.
    GameObject* group = world.CreateObject("Group", &panel->transform());
    group->transform.SetLocalPosition({15, -25, 0});
    auto* dot = world.CreateObject("Dot", &group->transform)->AddComponent<RectTransform>();
    dot->SetAnchors({0, 0}, {1, 1});  // a plain parent: nothing to stretch over
    dot->SetSizeDelta({10, 10});
    // An off-centre pivot on a parent: the inner element's reference point is measured from it, so
    // a walk that passed on the wrong pivot would show up there.
    dot->SetPivot({0.2f, 0.8f});
    dot->SetAnchoredPosition({4, 6});
    RectTransform* inner = MakeRect("Inner", dot, {1, 2}, {5, 5}, {0.5f, 0.5f});
    inner->SetAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
    const std::vector<RectTransform*> all{panel, row, badge, dot, inner};
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1280, 720}}) {
        Screen::SetResolution(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Changed right before the frame and differently for each screen (-114, then -188), so
        // children laid out from the parent's previous size would end up in the wrong place.
        panel->SetSizeDelta({-60 - screen.x * 0.1f, 400});
        row->SetPivot({0.3f, 0.1f});
        world.RunFrames(1);
        std::vector<Vec3> walked;
        // All positions are copied before the first UpdateLayout(), since that call writes to the
        // Transforms of the element and its UI ancestors and would replace what the walk left
        // there.
        for (RectTransform* r : all) walked.push_back(r->transform().LocalPosition());
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i]->UpdateLayout();
            const Vec3 own = all[i]->transform().LocalPosition();
            EXPECT_NEAR(own.x, walked[i].x, 1e-3) << all[i]->gameObject()->name << " at " << screen.x;
            EXPECT_NEAR(own.y, walked[i].y, 1e-3) << all[i]->gameObject()->name << " at " << screen.x;
        }
    }
}

// One bad component refuses the whole call: the finite 0 given beside the infinity, or beside the
// NaN of the pivot, is not stored either.
TEST_F(UIScene, NonFiniteLayoutValuesAreRefusedWithAnError) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("R", canvas, {10, 20}, {30, 40});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    r->SetAnchoredPosition({nan, 0});
    r->SetSizeDelta({0, std::numeric_limits<float>::infinity()});
    r->SetAnchors({nan, 0}, {1, 1});
    r->SetPivot({0, nan});
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, nan);
    // One error for each of the five calls; SetAnchors() reports once for its pair of points.
    EXPECT_EQ(ErrorCount(), 5u);
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{10, 20}));
    EXPECT_EQ(r->SizeDelta(), (Vec2{30, 40}));
    EXPECT_EQ(r->AnchorMin(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(r->Pivot(), (Vec2{0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine
