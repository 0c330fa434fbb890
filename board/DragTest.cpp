// Drags on the board through the real input path (fingers into the input system, the gesture
// recogniser, the board): a slow careful drag folds as a quick flick does, a short one folds, a
// diagonal one counts by its larger axis, and a tap or a tremble does nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardTestScene.h"
#include "engine/input/FingerGestures.h"

namespace crease::testing {
namespace {

struct DragCase {
    const char* name;
    engine::Vec2 delta;  // screen pixels at 160 dpi
    float seconds;       // from down to lift
    bool folds;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class Drags : public BoardTestScene, public ::testing::WithParamInterface<DragCase> {
  protected:
    // The finger goes down on the left tile, moves evenly over `seconds` of frames and lifts.
    void Drag(engine::Vec2 delta, float seconds) {
        engine::InputSystem& input = runtime.input();
        const engine::Vec2 start = ScreenPointOf(-0.5f, 0.0f);
        const int frames = std::max(2, static_cast<int>(std::lround(seconds * 60.0f)));
        input.QueueFingerDown(0, start);
        runtime.RunFrames(1);
        for (int f = 1; f < frames; ++f) {
            input.QueueFingerMove(0, start + delta * (static_cast<float>(f) / static_cast<float>(frames)));
            runtime.RunFrames(1);
        }
        input.QueueFingerUp(0, start + delta);
        runtime.RunFrames(1);
    }
};

TEST_P(Drags, FoldWhateverTheirSpeedFromAShortDistance) {
    const DragCase& c = GetParam();
    Build({{-0.5f, 0, 2}, {0.5f, 0, 2}});
    Drag(c.delta, c.seconds);
    EXPECT_EQ(click->folding, c.folds);
    Settle();
    EXPECT_EQ(counter->playableTiles.size(), c.folds ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Drags,
    ::testing::Values(DragCase{"QuickFlick", {200, 0}, 0.1f, true},
                      DragCase{"SlowCarefulDragOverASecond", {120, 0}, 1.0f, true},
                      DragCase{"VerySlowDragOverFourSeconds", {120, 0}, 4.0f, true},
                      DragCase{"Short", {34, 0}, 0.2f, true}, DragCase{"Long", {400, 0}, 0.3f, true},
                      DragCase{"DiagonalMostlyRight", {90, 60}, 0.4f, true},
                      DragCase{"Tap", {0, 0}, 0.05f, false}, DragCase{"Jitter", {6, -4}, 0.3f, false},
                      DragCase{"TooShort", {22, 0}, 0.2f, false}),
    [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

// On a denser screen the distance grows with the density: the same finger travel still counts.
TEST_F(BoardTestScene, TheSwipeDistanceScalesWithTheScreensDensity) {
    engine::Screen::SetResolution(540, 960, 320.0f);
    Build({{-0.5f, 0, 2}, {0.5f, 0, 2}});
    const float pixels = engine::FingerGestures::Current()->SwipeDistancePixels();
    EXPECT_FLOAT_EQ(pixels, 60.0f);
}

}  // namespace
}  // namespace crease::testing
