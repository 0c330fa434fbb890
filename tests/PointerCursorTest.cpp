// The pointer cursor in the game scene, through the engine's input: it stands where the pointer
// is, shows a ring while the button is held and lets it go on release, and never takes a press.
#include "board/Cursor.h"
#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

class PointerCursorTest : public FlowTest {};

TEST_F(PointerCursorTest, FollowsThePointerAndPlaysClickAndRelease) {
    Launch(GameSettingsData{});
    Cursor* cursor = World().FindObjectOfType<Cursor>();
    ASSERT_NE(cursor, nullptr) << "the game scene has a cursor";
    engine::Animator* animator = cursor->animator.Get();
    ASSERT_NE(animator, nullptr) << "it took the animator on its object when it started";
    ASSERT_EQ(cursor->transform().Children().size(), 1u);
    engine::GameObject* mark = cursor->transform().Children().front()->gameObject();
    ASSERT_EQ(mark->name, "Mark");
    EXPECT_FALSE(mark->ActiveSelf()) << "nothing shows at rest";

    engine::InputSystem& input = runtime->input();
    input.QueuePointerMove({120, 700});
    Frames(1);
    EXPECT_EQ(cursor->transform().Position(), engine::Vec3(120, 700, 0));
    EXPECT_TRUE(animator->IsInState("Idle"));

    // Pressed where nothing of the UI is: the ring shows there and stays while the button is held.
    const engine::Vec2 at{270, 480};
    input.QueuePointerDown(at);
    Frames(1);
    EXPECT_EQ(cursor->transform().Position(), engine::Vec3(at.x, at.y, 0));
    EXPECT_TRUE(animator->IsInState("Click"));
    EXPECT_TRUE(mark->ActiveInHierarchy());
    Frames(30);
    EXPECT_TRUE(animator->IsInState("Click"));
    EXPECT_TRUE(mark->ActiveInHierarchy());
    EXPECT_EQ(mark->transform.LocalScale(), engine::Vec3(1, 1, 1));
    input.QueuePointerMove({300, 500});
    input.QueuePointerUp({300, 500});
    Frames(1);
    EXPECT_EQ(cursor->transform().Position(), engine::Vec3(300, 500, 0));
    EXPECT_TRUE(animator->IsInState("Release"));
    Frames(20);
    EXPECT_FALSE(mark->ActiveInHierarchy()) << "gone once the release has played";

    // Shown over a button, it does not stand in the button's way.
    std::optional<engine::Vec2> play = engine::UISystem::FindClickable(World(), "Play");
    ASSERT_TRUE(play);
    input.QueuePointerDown(*play);
    Frames(1);
    EXPECT_TRUE(mark->ActiveInHierarchy());
    ASSERT_NE(engine::UISystem::Raycast(World(), *play).handler, nullptr);
    EXPECT_EQ(engine::UISystem::Raycast(World(), *play).handler->gameObject()->name, "Play");
}

}  // namespace
}  // namespace crease::test
