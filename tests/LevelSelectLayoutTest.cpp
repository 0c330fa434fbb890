// The level select's grid on the start screen: however long the catalogue, every level's button
// lies on the card, clear of the title above and the Back button below, in portrait and landscape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "flow/LevelPickerMenu.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

// Measures the level select as it is really laid out: for each pairing of catalogue length and
// screen size it starts the game afresh, opens the menu by a tap and compares the screen
// rectangles of the buttons with those of the title and Back. The cases share one fixture, so each
// must clear what the last one left before it launches.
class LevelSelectLayoutTest : public FlowTest {
  protected:
    // Depth first, testing a child before its descendants and never the root itself. The first
    // object of that name ends the search, whether or not it has a RectTransform.
    static engine::RectTransform* Named(engine::Transform& root, const std::string& name) {
        for (int i = 0; i < root.ChildCount(); ++i) {
            engine::Transform* child = root.GetChild(i);
            if (child->gameObject()->name == name)
                return child->gameObject()->GetComponent<engine::RectTransform>();
            if (engine::RectTransform* found = Named(*child, name)) return found;
        }
        return nullptr;
    }
};

TEST_F(LevelSelectLayoutTest, EveryButtonOfALongCatalogueLiesOnTheCardBetweenTheTitleAndBack) {
    struct Case {
        int levels;
        int width;
        int height;
    };
    // Nine rows fit at the grid's own size; longer catalogues shrink it.
    const Case cases[] = {{3, 540, 960}, {45, 540, 960}, {63, 540, 960}, {63, 960, 540}, {120, 540, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels at " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        // Reset first, because assigning alone would build the new runtime while the old one still
        // lived.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        ResetRunState();
        engine::Screen::SetResolution(c.width, c.height);
        Prefs().SetInt("First Time", 1);
        // Only the number of boards matters here, so all are the same small one.
        Launch(GameSettingsData{}, std::vector<std::string>(static_cast<std::size_t>(c.levels), "2 2\n"));
        ASSERT_TRUE(Click("LevelSelect"));
        Frames(30);
        auto* picker = World().FindObjectOfType<LevelPickerMenu>();
        ASSERT_NE(picker, nullptr);
        engine::Transform& canvas = picker->gameObject()->transform;
        engine::RectTransform* title = Named(canvas, "Title");
        engine::RectTransform* back = Named(canvas, "Back");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(back, nullptr);
        const engine::Rect titleRect = title->ScreenRect();
        const engine::Rect backRect = back->ScreenRect();
        engine::Transform& buttons = picker->templateButtonsParent->transform;
        // The exact count also keeps the loop below from passing on an empty grid.
        ASSERT_EQ(buttons.ChildCount(), c.levels);
        for (int i = 0; i < buttons.ChildCount(); ++i) {
            const engine::Rect r =
                buttons.GetChild(i)->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
            // Screen y grows upwards: y is a rectangle's lower edge and y + height its upper one.
            // Touching edges pass.
            EXPECT_LE(r.y + r.height, titleRect.y) << "level " << i + 1 << " reaches the title";
            EXPECT_GE(r.y, backRect.y + backRect.height) << "level " << i + 1 << " reaches Back";
            EXPECT_GE(r.x, 0.0f) << "level " << i + 1;
            EXPECT_LE(r.x + r.width, static_cast<float>(c.width)) << "level " << i + 1;
        }
    }
}

}  // namespace
}  // namespace crease::test
