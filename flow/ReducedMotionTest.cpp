// The reduced-motion setting in the game scene: a fold takes half the frames, a refusal leaves the
// camera still, and menus show faster; off, everything moves as authored.
#include "flow/ReducedMotion.h"

#include <gtest/gtest.h>

#include "board/BoardContent.h"
#include "board/Click.h"
#include "engine/render/Camera.h"
#include "tests/FlowFixture.h"
#include "ui/GameMenu.h"

namespace crease::test {
namespace {

class ReducedMotionTest : public FlowTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Frames from a swipe at world (x, 0) towards `dx` until the board is at rest again, and the
    // camera's largest move meanwhile.
    std::pair<int, float> Swipe(float x, float dx) {
        engine::Camera* camera = engine::Camera::Main();
        const engine::Vec3 at = camera->WorldToScreenPoint({x, 0.0f, 0.0f});
        const engine::Vec3 rest = camera->transform().LocalPosition();
        runtime->PerformSwipe({at.x, at.y}, {dx, 0.0f});
        const crease::Click* click = World().FindObjectOfType<crease::Click>();
        int frames = 0;
        float moved = 0;
        while (click->folding && frames < 600) {
            Frames(1);
            ++frames;
            moved = std::max(moved, (camera->transform().LocalPosition() - rest).Magnitude());
        }
        return {frames, moved};
    }
};

TEST_P(ReducedMotionTest, FoldsPlayFasterAndTheCameraStaysStill) {
    const bool reduced = GetParam();
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Reduce Motion", reduced ? 1 : 0);
    // "2 2 4": the 2s fold, and the 4 with the pair of 2s beside it refuses.
    Launch(GameSettingsData{}, {"4 . 2 2\n"});
    EXPECT_EQ(ReducedMotion::On(), reduced);
    ASSERT_NE(GameMenu::Instance.Get(), nullptr);
    EXPECT_EQ(GameMenu::Instance->animator->speed, reduced ? 2.0f : 1.0f);
    // The 2s lie at 0.5 and 1.5: their centre line is whole and they fold, in the curve's length
    // (shortened by the setting); the swipe's own last frames already play a little of it.
    const auto [foldFrames, foldMove] = Swipe(1.5f, -200.0f);
    const float seconds = FlipCurve().Keys().back().time / (reduced ? ReducedMotion::SpeedUp : 1.0f);
    EXPECT_NEAR(static_cast<float>(foldFrames), seconds * 60.0f, 3.0f);
    EXPECT_EQ(foldMove, 0.0f);
}

TEST_P(ReducedMotionTest, ARefusalShakesTheCameraOnlyWithoutTheSetting) {
    const bool reduced = GetParam();
    Prefs().SetInt("First Time", 1);
    Prefs().SetInt("Reduce Motion", reduced ? 1 : 0);
    // Three 2s in a row with one below the first: the group's centre is off the grid across x.
    Launch(GameSettingsData{}, {"2 2 2\n2 . .\n"});
    const auto [frames, moved] = Swipe(0.0f, 200.0f);
    EXPECT_GT(frames, 0) << "the refusal animates";
    if (reduced) {
        EXPECT_EQ(moved, 0.0f);
    } else {
        EXPECT_GT(moved, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Setting, ReducedMotionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

}  // namespace
}  // namespace crease::test
