// The in-level progress bar, its slider wrapper and the recording helper: the first and later
// initialisations, the glide of the fill, the level-up pause, the distance mode and the markers.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/FlowFixture.h"
#include "ui/ProgressBar.h"
#include "ui/ProgressManager.h"
#include "ui/UIBuild.h"
#include "ui/VideoManager.h"

namespace crease::test {
namespace {

// Builds a small bar in a test world, drives it through its public calls or the start event, and
// compares fill, text and markers after single frames. MakeBar wires the rectangles and lets Awake
// read them; Step then moves the game on by one frame. Fill mask and marker strip are both 400
// wide, so a fraction of 0.5 reads as 200 in either. The distance tests create their objects
// before raising the start event, because the bar looks them up by tag at that moment.
class ProgressTest : public FlowTest {
  protected:
    // A 400 x 40 bar with its fill, a marker template in a 400-wide strip and a player marker.
    ProgressManager* MakeBar(bool lerp, std::optional<int> storedLevel = std::nullopt,
                             ProgressManager::ProgressMode mode = ProgressManager::ProgressMode::None) {
        // Written before the bar exists, because its Awake reads the stored level.
        if (storedLevel) Prefs().SetInt("Level", *storedLevel);
        engine::World& w = World();
        // Keeps Awake waiting until the batch ends. Awake reads the mask, the text and the marker
        // template, which are assigned only after AddComponent.
        engine::World::CreationBatch batch(w);
        engine::Canvas* canvas = ui::MakeCanvas(w, "Bar Canvas", 0, false);
        engine::RectTransform* mask =
            ui::MakeRect(w, "Mask", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {400, 40});
        // The odd width of 123 makes the reset visible: a fill of 0 later on can only come from
        // the bar having emptied it.
        engine::RectTransform* fill =
            ui::MakeRect(w, "Fill", &mask->transform(), {0, 0.5f}, {0, 0}, {123, 40});
        engine::RectTransform* strip =
            ui::MakeRect(w, "Strip", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {400, 40});
        engine::RectTransform* marker =
            ui::MakeRect(w, "Marker", &strip->transform(), {0, 0.5f}, {0, 0}, {10, 10});
        // The test of the zero colour expects exactly this colour back on the copied marker.
        ui::AddImage(marker, {0.2f, 0.3f, 0.4f, 1.0f});
        // The template is inactive, so a marker found active must have been switched on by the
        // bar.
        marker->gameObject()->SetActive(false);
        engine::RectTransform* player =
            ui::MakeRect(w, "Player", &strip->transform(), {0, 0.5f}, {0, 0}, {10, 10});
        engine::Text* text = ui::AddText(
            ui::MakeRect(w, "Text", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {400, 40}), "", 20.0f);
        auto* bar = canvas->gameObject()->AddComponent<ProgressManager>();
        bar->progressImage = fill;
        bar->mask = mask;
        bar->levelText = text;
        bar->enemyPositionMarkerTemplate = marker->gameObject();
        bar->playerPositionMarker = player;
        bar->lerpProgress = lerp;
        bar->progressMode = mode;
        return bar;
    }
    static float FillWidth(ProgressManager* bar) { return bar->progressImage->SizeDelta().x; }
    // One physics step of game time.
    void Step() { runtime->RunFrames(1); }
};

// No step runs here, so all of this has to come from Awake. The height of 40 and the length of 400
// are the mask's, and the marker width of 400 is the strip's.
TEST_F(ProgressTest, TheFirstInitialisationShowsTheStoredLevelAndAnEmptyFill) {
    ProgressManager* bar = MakeBar(false, 7);
    EXPECT_EQ(bar->levelText->text, "level 7");
    EXPECT_EQ(FillWidth(bar), 0.0f);
    EXPECT_EQ(bar->progressImage->SizeDelta().y, 40.0f);
    EXPECT_EQ(bar->progressBarLength, 400.0f);
    EXPECT_EQ(bar->markerParentWidth, 400.0f);
}

// The bar names the level the board is for: the score service plays level 1 without a stored level
// or for a damaged one, and so does the bar.
TEST_F(ProgressTest, WithoutAUsableStoredLevelTheBarShowsLevelOne) {
    // The missing level has to come first: the later rounds write the key, and nothing in the loop
    // removes it again.
    for (std::optional<int> stored : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{-4}}) {
        ProgressManager* bar = MakeBar(false, stored);
        EXPECT_EQ(bar->levelText->text, "level 1") << (stored ? std::to_string(*stored) : "missing");
        // The old bar is destroyed and a frame run, so that the next round starts without it.
        World().Destroy(bar->gameObject());
        Frames(1);
    }
}

// The push changes only targetWidth; the fill follows in FixedUpdate, which is why a step lies
// between the two checks.
TEST_F(ProgressTest, WithoutGlidingTheFillJumpsToItsTargetAtTheNextStep) {
    ProgressManager* bar = MakeBar(false, 1);
    bar->UpdatePlayerProgress(0.5f);
    EXPECT_EQ(bar->targetWidth, 200.0f);
    Step();
    EXPECT_EQ(FillWidth(bar), 200.0f);
}

TEST_F(ProgressTest, GlidingClosesFourPercentOfTheGapPerStepAndSnapsWithinHalfAUnit) {
    ProgressManager* bar = MakeBar(true, 1);
    bar->UpdatePlayerProgress(0.5f);
    float expected = 0.0f;
    int steps = 0;
    // The limit of 1000 steps ends the loop if the fill never arrives, and the checks after it
    // then fail instead of the test hanging.
    while (FillWidth(bar) != 200.0f && steps < 1000) {
        const float before = FillWidth(bar);
        Step();
        ++steps;
        // Worked out from the width the bar really had before the step, so rounding differences do
        // not pile up over the glide.
        const float next = before + (200.0f - before) * 0.04f;
        if (std::fabs(next - 200.0f) < 0.5f) {
            EXPECT_EQ(FillWidth(bar), 200.0f);
        } else {
            expected = next;
            EXPECT_NEAR(FillWidth(bar), expected, 1e-3f) << "step " << steps;
        }
    }
    EXPECT_EQ(FillWidth(bar), 200.0f);
    // 0.96^n * 200 < 0.5 first at n = 147.
    EXPECT_EQ(steps, 147);
}

// Follows one level-up. A quarter gives a fill of 100, the second initialisation sends it to 400,
// and the 0.1 pushed meanwhile is stored without moving it. UpdateBarLevel then shows 40 and the
// new level at once, with no step between.
TEST_F(ProgressTest, ALaterInitialisationRunsTheFillToFullAndHoldsItUntilTheLevelUpEnds) {
    ProgressManager* bar = MakeBar(false, 3);
    bar->UpdatePlayerProgress(0.25f);
    Step();
    bar->InitializeProgressBar(4);
    EXPECT_TRUE(bar->levelUpPause);
    Step();
    EXPECT_EQ(FillWidth(bar), 400.0f);
    bar->UpdatePlayerProgress(0.1f);
    Step();
    EXPECT_EQ(FillWidth(bar), 400.0f);
    EXPECT_FLOAT_EQ(bar->percentComplete, 0.1f);
    EXPECT_EQ(bar->levelText->text, "level 3");
    bar->UpdateBarLevel();
    EXPECT_FALSE(bar->levelUpPause);
    EXPECT_FLOAT_EQ(FillWidth(bar), 40.0f);
    EXPECT_EQ(bar->levelText->text, "level 4");
}

TEST_F(ProgressTest, TheDistanceModeMeasuresThePlayerAgainstTheFinishLine) {
    engine::GameObject* player = nullptr;
    engine::GameObject* finish = nullptr;
    {
        engine::World::CreationBatch batch(World());
        player = World().CreateObject("Runner");
        player->tag = "Player";
        finish = World().CreateObject("Line");
        finish->tag = "Finish";
        // The runner is left where it was created, at the origin, so the start distance is 10 and
        // each unit along z is worth a tenth of the bar.
        finish->transform.SetPosition({0, 0, 10});
    }
    ProgressManager* bar = MakeBar(false, 1, ProgressManager::ProgressMode::PlayerDistanceToFinish);
    bar->showPlayerPosition = true;
    GameController::OnStartGameEvent.Raise();
    EXPECT_FLOAT_EQ(bar->initialPlayerDistanceFromFinishLine, 10.0f);
    player->transform.SetPosition({0, 0, 5});
    // The frame measures (every-frame stage); the fill follows at the next physics step.
    Step();
    EXPECT_FLOAT_EQ(bar->percentComplete, 0.5f);
    EXPECT_EQ(FillWidth(bar), 0.0f);
    Step();
    EXPECT_FLOAT_EQ(FillWidth(bar), 200.0f);
    EXPECT_FLOAT_EQ(bar->playerPositionMarker->AnchoredPosition().x, 200.0f);
    // Now 15 away from a start of 10: 1 - 15/10 is -0.5, which is held at 0.
    player->transform.SetPosition({0, 0, -5});
    Step();
    EXPECT_EQ(bar->percentComplete, 0.0f);
    player->transform.SetPosition({0, 0, 10});
    Step();
    EXPECT_EQ(bar->percentComplete, 1.0f);
    // Straight-line distance: running on past the line lowers the progress again.
    player->transform.SetPosition({0, 0, 14});
    // The player is 4 past the line, and 1 - 4/10 gives 0.6.
    Step();
    EXPECT_FLOAT_EQ(bar->percentComplete, 0.6f);
}

class DistanceWithoutAMeasure : public ProgressTest, public ::testing::WithParamInterface<int> {};

// 0: neither object; 1: no finish line; 2: no player; 3: the player starts on the finish line. Each
// is reported once at the start, and the bar then shows 0 at every step instead of a fraction that
// is not a number, without a word more.
TEST_P(DistanceWithoutAMeasure, TheBarShowsZeroAndSaysSoOnce) {
    const int shape = GetParam();
    {
        engine::World::CreationBatch batch(World());
        // Neither object is given a position, so in shape 3 they stand on the same spot and the
        // start distance is 0.
        if (shape == 1 || shape == 3) World().CreateObject("Runner")->tag = "Player";
        if (shape == 2 || shape == 3) World().CreateObject("Line")->tag = "Finish";
    }
    ProgressManager* bar = MakeBar(false, 1, ProgressManager::ProgressMode::PlayerDistanceToFinish);
    bar->showPlayerPosition = true;
    // Counted after the bar is built, so lines logged during the set-up do not enter the sum.
    const std::size_t before = engine::Log::Lines().size();
    GameController::OnStartGameEvent.Raise();
    EXPECT_EQ(Logged("Player transform not found"), shape == 0 || shape == 2);
    EXPECT_EQ(Logged("Finish line transform not found"), shape == 0 || shape == 1);
    const std::size_t reported = engine::Log::Lines().size();
    // Shape 0 logs two errors, shapes 1 and 2 one error each, and shape 3 the single warning about
    // the start on the finish line.
    EXPECT_EQ(reported - before, shape == 0 ? 2u : 1u);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(bar->percentComplete, 0.0f);
    EXPECT_EQ(FillWidth(bar), 0.0f);
    EXPECT_EQ(bar->playerPositionMarker->AnchoredPosition().x, 0.0f);
    // The count must still be the one taken right after the start: sixty further steps may not add
    // a line.
    EXPECT_EQ(engine::Log::Lines().size(), reported);
}

// Each value runs as a test of its own with a fresh fixture, so the objects of one shape do not
// leak into the next.
INSTANTIATE_TEST_SUITE_P(Shapes, DistanceWithoutAMeasure, ::testing::Values(0, 1, 2, 3));

// Rival and line share one spot, so the marker's start distance is 0 and dividing by it would give
// no usable number. The game has already started, so the marker is made within the call.
TEST_F(ProgressTest, AMarkerWhoseObjectStartsOnTheFinishLineShowsZero) {
    engine::GameObject* rival = nullptr;
    {
        engine::World::CreationBatch batch(World());
        World().CreateObject("Line")->tag = "Finish";
        World().CreateObject("Runner")->tag = "Player";
        rival = World().CreateObject("Rival");
    }
    ProgressManager* bar = MakeBar(false, 1, ProgressManager::ProgressMode::PlayerDistanceToFinish);
    GameController::OnStartGameEvent.Raise();
    bar->TrackObjectProgressToFinishLine(rival, {1, 0, 0, 1});
    // An ASSERT, because the lines below index the list and must not run when it is empty.
    ASSERT_EQ(bar->trackedObjects.size(), 1u);
    Step();
    EXPECT_EQ(bar->trackedObjects[0].Progress, 0.0f);
    EXPECT_EQ(bar->trackedObjects[0].Marker->AnchoredPosition().x, 0.0f);
}

TEST_F(ProgressTest, MarkersWaitForTheGameAndKeepTheTemplateColourForTheZeroColour) {
    engine::GameObject* finish = nullptr;
    engine::GameObject* rival = nullptr;
    engine::GameObject* other = nullptr;
    {
        engine::World::CreationBatch batch(World());
        finish = World().CreateObject("Line");
        finish->tag = "Finish";
        finish->transform.SetPosition({0, 0, 20});
        rival = World().CreateObject("Rival");
        other = World().CreateObject("Other");
    }
    ProgressManager* bar = MakeBar(false, 1, ProgressManager::ProgressMode::PlayerDistanceToFinish);
    // Asked for before the start, so the request only waits; raising the start event below is what
    // creates the marker.
    bar->TrackObjectProgressToFinishLine(rival, {1, 0, 0, 1});
    EXPECT_TRUE(bar->trackedObjects.empty());
    GameController::OnStartGameEvent.Raise();
    ASSERT_EQ(bar->trackedObjects.size(), 1u);
    // The game is running now, so this marker appears at once. Its all-zero colour leaves the
    // template's colour in place.
    bar->TrackObjectProgressToFinishLine(other, {0, 0, 0, 0});
    ASSERT_EQ(bar->trackedObjects.size(), 2u);
    auto* red = bar->trackedObjects[0].Marker->gameObject()->GetComponent<engine::Image>();
    auto* kept = bar->trackedObjects[1].Marker->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(red->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(kept->color, engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_TRUE(bar->trackedObjects[0].Marker->gameObject()->ActiveSelf());
    // The rival started 20 from the line and is now 5 away: 1 - 5/20 is 0.75, and 0.75 of the
    // 400-wide strip is 300.
    rival->transform.SetPosition({0, 0, 15});
    Step();
    EXPECT_FLOAT_EQ(bar->trackedObjects[0].Progress, 0.75f);
    EXPECT_FLOAT_EQ(bar->trackedObjects[0].Marker->AnchoredPosition().x, 300.0f);
}

TEST_F(ProgressTest, TheBarLeavesTheStartEventWhenDestroyed) {
    // Compared with the count before the bar was made, so other listeners on this shared event do
    // not matter.
    const std::size_t before = GameController::OnStartGameEvent.Count();
    ProgressManager* bar = MakeBar(false, 1);
    EXPECT_EQ(GameController::OnStartGameEvent.Count(), before + 1);
    World().Destroy(bar->gameObject());
    // The removal is checked only after a frame has run, since the listener leaves in the bar's
    // OnDestroy.
    Frames(1);
    EXPECT_EQ(GameController::OnStartGameEvent.Count(), before);
}

TEST_F(ProgressTest, TheSliderWrapperKeepsItsValueWithinZeroAndOne) {
    ProgressBar* wrapper = nullptr;
    engine::Slider* slider = nullptr;
    {
        engine::World::CreationBatch batch(World());
        engine::Canvas* canvas = ui::MakeCanvas(World(), "C", 0, false);
        engine::RectTransform* rect =
            ui::MakeRect(World(), "Slider", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {100, 10});
        slider = rect->gameObject()->AddComponent<engine::Slider>();
        wrapper = rect->gameObject()->AddComponent<ProgressBar>();
        wrapper->slider = slider;
    }
    // With the slider's range widened to 2, the two values can differ: the wrapper holds 1.5 down
    // to 1 for itself but hands the slider the 1.5 as written.
    slider->SetMaxValue(2.0f);
    wrapper->SetValue(1.5f);
    EXPECT_EQ(wrapper->Value(), 1.0f);
    EXPECT_EQ(slider->Value(), 1.5f);
    wrapper->SetValue(-3.0f);
    EXPECT_EQ(wrapper->Value(), 0.0f);
}

// Only the extra object is put on the list, yet the bar is expected to be hidden too, after a
// single frame.
TEST_F(ProgressTest, TheRecordingHelperHidesTheBarWithItsList) {
    ProgressManager* bar = MakeBar(false, 1);
    engine::GameObject* extra = nullptr;
    {
        engine::World::CreationBatch batch(World());
        extra = World().CreateObject("Coins HUD");
        auto* video = World().CreateObject("Video")->AddComponent<VideoManager>();
        video->hideables.emplace_back(extra);
    }
    Frames(1);
    EXPECT_FALSE(bar->gameObject()->ActiveSelf());
    EXPECT_FALSE(extra->ActiveSelf());
}

}  // namespace
}  // namespace crease::test
