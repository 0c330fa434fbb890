// The way out Escape takes on each of the game's dialogs: the frontmost Close, Cancel, Back or No
// thanks a tap could reach, which closes that dialog alone when it is tapped; with no dialog open
// there is none (the front end then opens the settings).
#include <string>
#include <vector>

#include "board/TileColorData.h"
#include "engine/app/AssetLocator.h"
#include "store/StoreCatalogue.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

class EscapeTargetTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        auto content = MakeContent(GameSettingsData{});
        content->tileColours = TileColorData::BuiltIn();
        content->store = StoreCatalogue::Load(engine::AssetLocator::Path(StoreCatalogue::DefaultFile));
        Launch(content);
    }
    std::string Target() {
        engine::Selectable* s = engine::UISystem::EscapeTarget(World());
        return s ? s->gameObject()->name : "none";
    }
    // Taps the way out as the keyboard does, at its tap point.
    void TapTarget() {
        engine::Selectable* s = engine::UISystem::EscapeTarget(World());
        ASSERT_NE(s, nullptr);
        std::optional<engine::Vec2> at = engine::UISystem::TapPoint(World(), *s);
        ASSERT_TRUE(at);
        runtime->PerformTap(*at);
        Seconds(1.0f);
    }
    bool Shown(const std::string& name) { return Clickable(name); }
};

TEST_F(EscapeTargetTest, EachDialogClosesByItsOwnWayOutAndOnlyItself) {
    EXPECT_EQ(Target(), "none") << "no dialog open";

    ASSERT_TRUE(Click("Settings"));
    Seconds(1.0f);
    EXPECT_EQ(Target(), "Close");
    ASSERT_TRUE(Click("Reset"));
    Frames(2);
    EXPECT_EQ(Target(), "Cancel") << "the question over the settings first";
    TapTarget();
    EXPECT_FALSE(Shown("Confirm"));
    EXPECT_TRUE(Shown("Sound")) << "the settings stay";
    EXPECT_EQ(Target(), "Close");
    TapTarget();
    EXPECT_FALSE(Shown("Sound"));
    EXPECT_EQ(Target(), "none");

    ASSERT_TRUE(Click("LevelSelect"));
    Seconds(1.0f);
    EXPECT_EQ(Target(), "Back");
    TapTarget();
    EXPECT_FALSE(Shown("Back"));

    ASSERT_TRUE(Click("Store"));
    Seconds(1.0f);
    EXPECT_EQ(Target(), "Close");
    TapTarget();
    EXPECT_FALSE(Shown("Roulette"));
    EXPECT_EQ(Target(), "none");
    EXPECT_TRUE(Shown("Play")) << "back on the start screen";
}

}  // namespace
}  // namespace crease::test
