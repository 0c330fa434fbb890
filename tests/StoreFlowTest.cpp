// The skin store in the running game: the start screen's Store button, buying a skin with coins
// and seeing it at once, the restart that a changed selection asks for, and the unlock window that
// follows every win before the next level loads.
#include <gtest/gtest.h>

#include "board/TileColorData.h"
#include "engine/app/AssetLocator.h"
#include "engine/render/Camera.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "store/SkinHandler.h"
#include "store/Store.h"
#include "store/StoreCatalogue.h"
#include "store/UnlockManager.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

class StoreFlowTest : public FlowTest {
  protected:
    void LaunchWithStore(const std::vector<std::string>& boards = {"2 2\n"}) {
        auto content = MakeContent(GameSettingsData{}, boards);
        content->tileColours = TileColorData::BuiltIn();
        catalogue = StoreCatalogue::Load(engine::AssetLocator::Path(StoreCatalogue::DefaultFile));
        content->store = catalogue;
        Launch(content);
    }
    const StoreEntry& Entry(const std::string& name) {
        for (const StoreEntry& e : catalogue->entries)
            if (e.item->Name() == name) return e;
        throw std::runtime_error(name);
    }
    engine::Color TwoColour() { return Palette()->tileColors[0]->color; }
    TileColorData* Palette() {
        for (SkinData* s : World().FindObjectsOfType<SkinData>(true))
            if (s->palette) return s->palette.get();
        return nullptr;
    }
    std::shared_ptr<StoreCatalogue> catalogue;
};

TEST_F(StoreFlowTest, ASkinBoughtWithCoinsShowsAtOnceAndStaysAfterTheRestart) {
    LaunchWithStore();
    ASSERT_TRUE(Palette());
    EXPECT_EQ(TwoColour(), Entry("classic").look->tileColors[0]);
    ASSERT_TRUE(Click("Store"));
    Frames(20);
    ASSERT_TRUE(Clickable("night"));
    ASSERT_TRUE(Click("night"));
    Frames(5);
    ASSERT_TRUE(Clickable("Buy"));
    ASSERT_TRUE(Click("Buy"));  // no coins yet: nothing happens
    Frames(5);
    EXPECT_EQ(Prefs().GetString(PreferenceKeys::StoreSelected), "classic");

    ScoreManager::SetCoins(Entry("night").item->Price() + 7);
    Frames(1);  // the button takes presses once it can be paid
    ASSERT_TRUE(Click("Buy"));
    Frames(5);
    EXPECT_EQ(Prefs().GetString(PreferenceKeys::StoreSelected), "night");
    EXPECT_EQ(ScoreManager::Coins(), 7);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::Coins), 7);
    EXPECT_EQ(TwoColour(), Entry("night").look->tileColors[0]) << "the board changes behind the window";

    ASSERT_TRUE(Click("Close"));
    Seconds(1.0f);  // the restart's fade and reload
    ASSERT_TRUE(Store::Get.Get());
    EXPECT_EQ(Store::Get.Get()->CurrentItem()->Name(), "night");
    EXPECT_FALSE(Store::Get.Get()->selectedItemChanged);
    EXPECT_EQ(TwoColour(), Entry("night").look->tileColors[0]);
    EXPECT_EQ(ScoreManager::Coins(), 7);
}

TEST_F(StoreFlowTest, ClosingTheStoreWithoutAChangeDoesNotRestart) {
    LaunchWithStore();
    Store* store = Store::Get.Get();
    int closes = 0;
    store->onWindowClose.AddListener([&] { ++closes; });
    ASSERT_TRUE(Click("Store"));
    Frames(20);
    ASSERT_TRUE(Click("Close"));
    Seconds(1.0f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Store::Get.Get(), store) << "the same scene";
    EXPECT_FALSE(Clickable("Close"));
    EXPECT_TRUE(Clickable("Play"));
}

TEST_F(StoreFlowTest, AWinShowsTheUnlockStepBeforeTheNextLevel) {
    LaunchWithStore({"2 2\n", "4 4\n"});
    ASSERT_TRUE(Click("Play"));
    Frames(5);
    // Fold the pair from the left.
    const engine::Vec3 from = engine::Camera::Main()->WorldToScreenPoint({-0.5f, 0, 0});
    runtime->PerformSwipe({from.x, from.y}, {200, 0});
    Seconds(2.6f);  // the win test's second, the banner's moment, then the window
    UnlockManager* unlock = UnlockManager::Get.Get();
    ASSERT_TRUE(unlock);
    ASSERT_TRUE(unlock->itemData) << "a locked skin is on offer";
    const engine::Ref<UnlockManager> shown = unlock;
    Seconds(5.0f);
    if (GameController* c = GameController::Instance.Get()) {
        EXPECT_EQ(c->restartHolds, 0);
    }
    EXPECT_FLOAT_EQ(Prefs().GetFloat(PreferenceKeys::StoreUnlockProgressValue), catalogue->unlockStep);
    EXPECT_EQ(ScoreManager::Level, 2);
    EXPECT_FALSE(shown.Get()) << "the next level loaded after the window";
    EXPECT_TRUE(UnlockManager::Get.Get());
}

}  // namespace
}  // namespace crease::test
