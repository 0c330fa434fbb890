// The progressive unlock: its arithmetic, its text, what it stores and which item it offers.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "flow/PreferenceKeys.h"
#include "store/Store.h"
#include "store/UnlockManager.h"
#include "tests/FlowFixture.h"
#include "ui/StoreScreens.h"

namespace crease::test {
namespace {

// Plays the unlock window against a real store holding one selected item and three locked ones,
// then checks preferences, texts and the item on offer. Show drives one showing frame by frame
// until the continuation runs or the window waits for a decision. The update listener collects
// each text the bar passes through, and continuations counts how often control came back. Both the
// store and the preferences carry over between showings within a test, which is how repeated wins
// are imitated.
class UnlockTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::GameObject* o = World().CreateObject("Store");
        // Inactive while the items are added, so the store becomes active with its full list.
        o->SetActive(false);
        store = o->AddComponent<Store>();
        for (const char* name : {"classic", "a", "b", "c"}) {
            auto item = std::make_shared<ItemData>();
            item->name = name;
            ItemObject entry;
            // The list is empty only on the first pass, so "classic" is selected and the other
            // three are locked.
            entry.type = items.empty() ? ItemType::Selected : ItemType::Locked;
            entry.data = item;
            items.push_back(item);
            store->items.push_back(entry);
        }
        o->SetActive(true);
        unlock = ui::CreateUnlockWindow(World());
        unlock->onProgressUpdate.AddListener([this] { texts.push_back(Text()); });
    }
    std::string Text() { return unlock->textProgressValue.Get()->text; }
    // The default of -1 tells "never stored" apart from a stored 0.
    float Stored() { return Prefs().GetFloat(UnlockManager::progressKey, -1.0f); }
    // One showing; true when it ended by itself (below 100), false when it waits at 100.
    bool Show(float step) {
        continuations = 0;
        unlock->Initialize(step, [this] { ++continuations; });
        // Bounded at 600 frames, so a showing that never ends fails the test instead of hanging
        // it.
        for (int i = 0; i < 600 && continuations == 0 && !unlock->deciding; ++i) Frames(1);
        // Longer than the two button delays of one second each, so both buttons are out
        // afterwards.
        if (unlock->deciding) Seconds(2.5f);
        return continuations == 1;
    }
    bool Shown(const char* button) { return Clickable(button); }

    Store* store = nullptr;
    UnlockManager* unlock = nullptr;
    std::vector<ItemDataPtr> items;
    std::vector<std::string> texts;
    int continuations = 0;
};

TEST_F(UnlockTest, AFractionalProgressFillsByTheStepAndShowsItsTextExactly) {
    Prefs().SetFloat(UnlockManager::progressKey, 12.5f);
    ASSERT_TRUE(Show(10.0f));
    // From 12.5 to 22.5 in passes of one percent: ten updates.
    EXPECT_EQ(texts.size(), 10u);
    for (const std::string& t : texts) EXPECT_LE(std::stof(t), 22.5f) << t;
    EXPECT_FLOAT_EQ(Stored(), 22.5f);
    EXPECT_NEAR(unlock->progressFillImage.Get()->FillAmount(), 0.225f, 1e-5f);
    // The next showing opens on the stored progress, written as it is.
    texts.clear();
    unlock->Initialize(10.0f, nullptr);
    // One frame is enough, as the opening text is written before the routine's first wait.
    Frames(1);
    EXPECT_EQ(Text(), "22.5%");
    EXPECT_EQ(UnlockManager::ProgressText(100.0f), "100%");
    EXPECT_EQ(UnlockManager::ProgressText(0.0f), "0%");
}

TEST_F(UnlockTest, AStepOfTwentyFiveOffersTheSameItemFourTimesThenTheClaim) {
    std::vector<ItemDataPtr> offered;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Show(25.0f)) << i;
        offered.push_back(unlock->itemData);
        EXPECT_FLOAT_EQ(Stored(), 25.0f * static_cast<float>(i + 1));
    }
    EXPECT_FALSE(Show(25.0f)) << "at 100 the player decides";
    offered.push_back(unlock->itemData);
    // Each showing shuffles the list anew; the stored current item is what keeps the offer the
    // same.
    for (const ItemDataPtr& item : offered) EXPECT_EQ(item, offered.front());
    EXPECT_TRUE(Shown("Claim"));
    EXPECT_TRUE(Shown("NoThanks"));
    EXPECT_EQ(Text(), "100%");
    // Kept full while the player decides: a quit now offers the claim again next time.
    EXPECT_FLOAT_EQ(Stored(), 100.0f);

    EXPECT_TRUE(Click("Claim"));
    Frames(10);
    EXPECT_EQ(continuations, 1);
    EXPECT_EQ(store->CurrentItem(), offered.front());
    EXPECT_FLOAT_EQ(Stored(), 0.0f);
    // The claimed item is no longer locked: the next offer is another.
    ASSERT_TRUE(Show(25.0f));
    EXPECT_NE(unlock->itemData, offered.front());
}

TEST_F(UnlockTest, NinetyFivePlusTenStopsAtAHundredAndARefusedItemIsNotOfferedNext) {
    Prefs().SetFloat(UnlockManager::progressKey, 95.0f);
    EXPECT_FALSE(Show(10.0f));
    // 95 plus 10 is cut to 100, leaving five passes instead of ten.
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts.back(), "100%");
    const ItemDataPtr refused = unlock->itemData;
    EXPECT_TRUE(Click("NoThanks"));
    Frames(10);
    EXPECT_EQ(continuations, 1);
    EXPECT_EQ(Prefs().GetString(UnlockManager::lastItemKey), refused->Name());
    EXPECT_FLOAT_EQ(Stored(), 0.0f);
    EXPECT_EQ(store->CurrentItem(), items[0]) << "refusing selects nothing";
    // The first call drops the stored offer, since it names the refused item, and stores another;
    // the later calls return that one.
    for (int i = 0; i < 20; ++i) EXPECT_NE(unlock->GetLockedItem(), refused);
}

TEST_F(UnlockTest, AQuitWhileTheButtonsWaitOffersTheClaimAgain) {
    Prefs().SetFloat(UnlockManager::progressKey, 75.0f);
    EXPECT_FALSE(Show(25.0f));
    const ItemDataPtr offered = unlock->itemData;
    // Destroying the window plays the quit: its members go, while the preferences stay.
    World().Destroy(unlock->gameObject());
    Frames(1);
    unlock = ui::CreateUnlockWindow(World());
    // 100 plus 25 is cut back to 100, so no pass runs and the window goes straight to waiting.
    EXPECT_FALSE(Show(25.0f)) << "the full bar is still there";
    EXPECT_EQ(unlock->itemData, offered);
    EXPECT_TRUE(Shown("Claim"));
}

TEST_F(UnlockTest, NothingIsOfferedWhenTheOnlyLockedItemIsTheOneRefusedLast) {
    // Selecting "a" and "b" takes them out of the locked items; going back to "classic" leaves "c"
    // as the only locked one.
    store->SelectItem(items[1]);
    store->SelectItem(items[2]);
    store->SelectItem(items[0]);
    Prefs().SetString(UnlockManager::lastItemKey, "c");
    EXPECT_TRUE(Show(25.0f)) << "the continuation runs at once";
    EXPECT_EQ(unlock->itemData, nullptr);
    EXPECT_FALSE(Shown("Claim"));
    EXPECT_FLOAT_EQ(Stored(), -1.0f) << "nothing was stored";
}

TEST_F(UnlockTest, AnOfferedItemSelectedInTheStoreIsForgotten) {
    ASSERT_TRUE(Show(25.0f));
    const ItemDataPtr first = unlock->itemData;
    EXPECT_EQ(Prefs().GetString(UnlockManager::currentItemKey), first->Name());
    store->SelectItem(first);
    EXPECT_NE(unlock->GetLockedItem(), first);
    // Read after GetLockedItem, which has replaced the stored name with that of the new offer.
    EXPECT_NE(Prefs().GetString(UnlockManager::currentItemKey), first->Name());
}

}  // namespace
}  // namespace crease::test
