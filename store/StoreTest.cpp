// The store's catalogue and statuses in the preference store, its prices, the roulette's timing
// law and fairness, and the faults a player's save or an update can bring.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <numeric>

#include "engine/core/Random.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "store/Core.h"
#include "store/Store.h"
#include "store/StoreCatalogue.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

// Each call makes a distinct object. The store's entries share it with the test, so a price
// changed through the returned pointer is the price the store sees at its next purchase.
std::shared_ptr<ItemData> MakeItem(const std::string& name, int price = 100) {
    auto item = std::make_shared<ItemData>();
    item->name = name;
    item->price = price;
    return item;
}

class StoreTest : public FlowTest {
  protected:
    // A store in the world with the catalogue "classic" (selected), "a" (unlocked), and "b", "c",
    // "d" (locked), its statuses loaded as the game scene loads them.
    Store* MakeStore(std::vector<ItemType> types = {ItemType::Selected, ItemType::Unlocked, ItemType::Locked,
                                                    ItemType::Locked, ItemType::Locked}) {
        engine::GameObject* o = World().CreateObject("Store");
        // Kept inactive until the items and the listener are in place, so that the store starts
        // with its whole catalogue. Preferences that a test wants loaded must be written before
        // MakeStore is called.
        o->SetActive(false);
        auto* store = o->AddComponent<Store>();
        const char* names[] = {"classic", "a", "b", "c", "d"};
        for (std::size_t i = 0; i < types.size(); ++i) {
            // Items are made once and reused by a later MakeStore, so pointers such as items[2]
            // still identify the same skin after a Reload. There are five names, so `types` may
            // hold at most five statuses.
            if (items.size() <= i) items.push_back(MakeItem(names[i]));
            ItemObject entry;
            entry.type = types[i];
            entry.data = items[i];
            store->items.push_back(entry);
        }
        store->onItemSelect.AddListener(
            [this](ItemDataPtr item) { selections.push_back(item ? item->Name() : "none"); });
        o->SetActive(true);
        return store;
    }
    // Acts as a restart: the old store is destroyed and a frame runs before the new one is made.
    // The pointer is taken by reference because the old one is no longer usable. The authored
    // statuses are the same again, so any difference after a reload comes from the preferences.
    void Reload(Store*& store) {
        World().Destroy(store->gameObject());
        Frames(1);
        store = MakeStore();
    }
    // The fallback text tells a key that was never written from one holding a status.
    std::string Status(const std::string& name) {
        return Prefs().GetString(PreferenceKeys::StoreItemStatus(name), "(none)");
    }
    std::string Selected() { return Prefs().GetString(PreferenceKeys::StoreSelected, "(none)"); }

    std::vector<std::shared_ptr<ItemData>> items;
    std::vector<std::string> selections;
};

TEST_F(StoreTest, AFirstRunWritesTheAuthoredStatusesAndTheSelection) {
    Store* store = MakeStore();
    EXPECT_EQ(Status("classic"), "selected");
    EXPECT_EQ(Status("a"), "unlocked");
    for (const char* name : {"b", "c", "d"}) EXPECT_EQ(Status(name), "locked") << name;
    EXPECT_EQ(Selected(), "classic");
    EXPECT_EQ(store->CurrentItem(), items[0]);
    EXPECT_FALSE(store->IsStoreUnlocked());
    EXPECT_FALSE(store->selectedItemChanged);
}

TEST_F(StoreTest, AnItemWonKeepsItsLockedKeyUntilAnotherIsSelectedAndSurvivesARestart) {
    Store* store = MakeStore();
    // The new item's own key stays "locked"; what records it as the player's is the selected key
    // alone. Loading must therefore let the selected key outrank the status key, or the item would
    // be lost at the next start.
    store->SelectItem(items[2]);  // as the roulette or the unlock does
    EXPECT_EQ(Status("b"), "locked");
    EXPECT_EQ(Selected(), "b");
    EXPECT_EQ(Status("classic"), "unlocked") << "the old selection is demoted";
    EXPECT_TRUE(store->selectedItemChanged);

    Reload(store);
    EXPECT_EQ(store->GetItemType(items[2]), ItemType::Selected);
    EXPECT_EQ(store->GetItemType(items[0]), ItemType::Unlocked);
    EXPECT_EQ(store->GetItemType(items[3]), ItemType::Locked);
    EXPECT_FALSE(store->selectedItemChanged) << "a new scene starts without a change";

    // Moving the selection away is what writes "unlocked" under b, so b stays owned once the
    // selected key names another item.
    store->SelectItem(items[1]);
    EXPECT_EQ(Status("b"), "unlocked");
    Reload(store);
    EXPECT_EQ(store->GetItemType(items[2]), ItemType::Unlocked);
    EXPECT_EQ(store->GetItemType(items[1]), ItemType::Selected);
}

TEST_F(StoreTest, SelectingTheSelectedItemDemotesItsKeyButKeepsItSelected) {
    Store* store = MakeStore();
    int callbacks = 0;
    store->OnItemSelectedCallback.Add([&](ItemDataPtr) { ++callbacks; });
    // The demotion of the old selection runs even when old and new are the same item, so its key
    // drops to "unlocked" while the selected key still names it. Both the callback and the event
    // fire once, though the selection has not moved.
    store->SelectItem(items[0]);
    EXPECT_EQ(Status("classic"), "unlocked");
    EXPECT_EQ(store->GetItemType(items[0]), ItemType::Selected);
    EXPECT_TRUE(store->selectedItemChanged);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(selections, std::vector<std::string>{"classic"});
}

TEST_F(StoreTest, ClicksOnTilesFollowTheItemsStatus) {
    Store* store = MakeStore();
    std::vector<std::string> hooks;
    store->onSelectedItemClick.AddListener([&](ItemDataPtr i) { hooks.push_back("selected " + i->Name()); });
    store->onLockedItemClick.AddListener([&](ItemDataPtr i) { hooks.push_back("locked " + i->Name()); });
    // Clicks on a selected or a locked item only reach their hooks; the selection listener must
    // stay silent. Only the click on the unlocked item further down selects.
    store->OnItemClicked(items[0]);
    store->OnItemClicked(items[2]);
    EXPECT_EQ(hooks, (std::vector<std::string>{"selected classic", "locked b"}));
    EXPECT_TRUE(selections.empty());
    store->OnItemClicked(items[1]);
    EXPECT_EQ(selections, std::vector<std::string>{"a"});
    store->debugUnlockItemByClick = true;
    store->OnItemClicked(items[3]);
    // The debug click writes "unlocked" at once, unlike an item won by SelectItem alone, whose key
    // stays "locked" until another is chosen.
    EXPECT_EQ(Status("c"), "unlocked");
    EXPECT_EQ(Selected(), "c");
    EXPECT_EQ(hooks.back(), "locked c") << "the hook comes after the selection";
}

TEST_F(StoreTest, ASelectionOfASkinThatNoLongerExistsFallsBackToTheFirstRunSkin) {
    Prefs().SetString(PreferenceKeys::StoreSelected, "retired");
    // Classic and a are both stored as unlocked, so the saved statuses do not say which to use.
    // The authored Selected status decides for classic.
    Prefs().SetString(PreferenceKeys::StoreItemStatus("classic"), "unlocked");
    Prefs().SetString(PreferenceKeys::StoreItemStatus("a"), "unlocked");
    Store* store = MakeStore();
    EXPECT_EQ(store->CurrentItem(), items[0]);
    EXPECT_EQ(Selected(), "classic");
    EXPECT_TRUE(
        Logged("Store: the selected skin \"retired\" is not in the catalogue; \"classic\" is used instead"));
    // The letter gives the index into items: 'b' - 'a' + 1 is 2 and 'd' gives 4, as classic takes
    // index 0.
    for (const char* name : {"b", "c", "d"})
        EXPECT_EQ(store->GetItemType(items[name[0] - 'a' + 1]), ItemType::Locked);
    EXPECT_EQ(store->GetItemType(items[1]), ItemType::Unlocked);
}

TEST_F(StoreTest, OddTextUnderAStatusKeyKeepsTheAuthoredStatus) {
    // One key holds text that is no status and the other an integer instead of text. Both must
    // read as if nothing were stored.
    Prefs().SetString(PreferenceKeys::StoreItemStatus("b"), "owned!");
    Prefs().SetInt(PreferenceKeys::StoreItemStatus("c"), 2);
    Store* store = MakeStore();
    EXPECT_EQ(store->GetItemType(items[2]), ItemType::Locked);
    EXPECT_EQ(store->GetItemType(items[3]), ItemType::Locked);
}

// Prices: what a balance pays, and what a purchase does to the balance and the statuses.
TEST(StorePrices, WhatABalancePays) {
    struct Case {
        long long coins, price;
        bool pays;
    };
    // Having at least the price is not enough: 100 coins do not pay a price of -1, which would
    // otherwise add coins. The last two cases sit at the 32-bit limit, where a comparison by
    // subtraction in a narrower type could go wrong.
    for (const Case& c : {Case{500, 500, true}, Case{501, 500, true}, Case{499, 500, false}, Case{0, 0, true},
                          Case{-5, 0, false}, Case{100, -1, false}, Case{2147483647, 2147483647, true},
                          Case{2147483646, 2147483647, false}})
        EXPECT_EQ(Store::CanAfford(c.coins, c.price), c.pays) << c.coins << " for " << c.price;
}

TEST_F(StoreTest, ABuyTakesThePriceAndSelectsTheItemOrChangesNothing) {
    Store* store = MakeStore();
    World().CreateObject("Score")->AddComponent<ScoreManager>();
    ScoreManager::SetCoins(150);
    EXPECT_FALSE(store->BuyItem(MakeItem("b-copy")));  // not in the catalogue
    // One coin more than the balance, to pin the boundary; the exact price of 150 is accepted
    // below. A refusal must leave both the coins and the status key untouched.
    items[2]->price = 151;
    EXPECT_FALSE(store->BuyItem(items[2]));
    EXPECT_EQ(ScoreManager::Coins(), 150);
    EXPECT_EQ(Status("b"), "locked");
    items[2]->price = 150;
    EXPECT_TRUE(store->BuyItem(items[2]));
    EXPECT_EQ(ScoreManager::Coins(), 0);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::Coins), 0) << "the coins are stored with the purchase";
    // A purchase writes "unlocked" straight away, where an item won in the roulette keeps "locked"
    // while it is selected.
    EXPECT_EQ(Status("b"), "unlocked");
    EXPECT_EQ(Selected(), "b");
    EXPECT_FALSE(store->BuyItem(items[2])) << "an item is bought once";

    // A negative balance (a damaged save) buys nothing and stays as it is.
    ScoreManager::SetCoins(-20);
    items[3]->price = 1;
    EXPECT_FALSE(store->BuyItem(items[3]));
    EXPECT_EQ(ScoreManager::Coins(), -20);
    // CanAfford accepts a price of 0, so this refusal has to come from a separate rule in BuyItem.
    // It matters because a skin file with an unusable price is loaded with price 0.
    items[4]->price = 0;
    ScoreManager::SetCoins(1000);
    EXPECT_FALSE(store->BuyItem(items[4])) << "an item without a price is not for sale";
    EXPECT_EQ(ScoreManager::Coins(), 1000);
}

// The roulette with the worked example: three locked items, I = 0.125, d = 0.0625, S = 1.
TEST_F(StoreTest, TheRouletteFollowsItsTimingLawAndSelectsTheLastHighlighted) {
    Store* store = MakeStore({ItemType::Selected, ItemType::Locked, ItemType::Locked, ItemType::Locked});
    World().CreateObject("Score")->AddComponent<ScoreManager>();
    ScoreManager::SetCoins(300);
    store->roulettePrice = 250;
    std::vector<double> steps;
    // Records the world time of each highlight, so the gaps between them can be compared with the
    // law.
    store->onRouletteStep.AddListener([&] { steps.push_back(World().time.time); });
    ASSERT_TRUE(store->RequestRoulette());
    const double start = World().time.time;
    // Fine frames, so that every wait ends within a millisecond of its time.
    while (store->rouletteRunning && World().time.time - start < 20.0) runtime->RunFrames(1, 0.001f);
    // The loop above also gives up after 20 seconds, so a spin that never ends fails here instead
    // of hanging the test.
    ASSERT_FALSE(store->rouletteRunning);
    // The wait grows by 0.0625 per highlight. After four passes it is 0.125 + 12 * 0.0625 = 0.875,
    // still under the stop interval of 1; after five it is 1.0625, so the spin ends with fifteen
    // highlights.
    ASSERT_EQ(steps.size(), 15u) << "5 passes of 3";
    // The first gap is 0.125 and the last, at k = 14, is 0.125 + 13 * 0.0625 = 0.9375. The
    // tolerance leaves room for waits that end on the next one-millisecond frame.
    for (std::size_t k = 1; k < steps.size(); ++k)
        EXPECT_NEAR(steps[k] - steps[k - 1], 0.125 + 0.0625 * static_cast<double>(k - 1), 0.003) << k;
    // The fifteen waits from 0.125 to 1.0 add up to 8.4375, and the next value of the series,
    // 1.0625, brings the total to 9.5.
    EXPECT_NEAR(World().time.time - start, 9.5, 0.02);
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(store->rouletteObjectReference.has_value());
    EXPECT_EQ(store->CurrentItem(), store->rouletteObjectReference->data) << "the last highlight wins";
    EXPECT_EQ(Status(store->CurrentItem()->Name()), "locked");
    EXPECT_EQ(ScoreManager::Coins(), 50);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::Coins), 50);
}

TEST_F(StoreTest, ARouletteWithOneLockedItemSelectsItAtOnceAndNoneIsRefusedForFree) {
    Store* store = MakeStore({ItemType::Selected, ItemType::Unlocked, ItemType::Locked});
    World().CreateObject("Score")->AddComponent<ScoreManager>();
    ScoreManager::SetCoins(100);
    store->roulettePrice = 100;
    int highlights = 0;
    store->onRouletteStep.AddListener([&] { ++highlights; });
    // With a single candidate there is nothing to draw, so the selection and the payment are
    // complete when the call returns. No frame is run before the checks.
    ASSERT_TRUE(store->RequestRoulette());
    EXPECT_EQ(Selected(), "b");
    EXPECT_EQ(highlights, 0);
    EXPECT_EQ(ScoreManager::Coins(), 0);
    EXPECT_FALSE(store->RequestRoulette()) << "nothing is left to spin for";
    store->SelectItem(items[0]);
}

TEST_F(StoreTest, ASpinThatCannotBePaidDoesNotStart) {
    Store* store = MakeStore();
    World().CreateObject("Score")->AddComponent<ScoreManager>();
    ScoreManager::SetCoins(249);
    store->roulettePrice = 250;
    EXPECT_FALSE(store->RequestRoulette());
    EXPECT_FALSE(store->rouletteRunning);
    // Frames are run so that a spin started late, or a charge taken late, would show in the checks
    // after them.
    Frames(5);
    EXPECT_EQ(ScoreManager::Coins(), 249);
    EXPECT_EQ(Selected(), "classic");
}

TEST_F(StoreTest, QuittingDuringASpinCostsNothingAndUnlocksNothing) {
    Store* store = MakeStore();
    auto* score = World().CreateObject("Score")->AddComponent<ScoreManager>();
    ScoreManager::SetCoins(400);
    // Puts the balance in the preferences directly, so that the last check compares with a known
    // stored value. A spin must not store a lower balance before it has finished.
    Prefs().SetInt(PreferenceKeys::Coins, 400);
    store->roulettePrice = 250;
    ASSERT_TRUE(store->RequestRoulette());
    Seconds(2.0f);
    ASSERT_TRUE(store->rouletteRunning);
    // The application ends: the scene's objects go, nothing is left to finish the spin.
    World().Destroy(store->gameObject());
    World().Destroy(score->gameObject());
    Frames(2);
    // Longer than the 9.5 seconds that a spin over three locked items takes, so anything still
    // running would have ended and left its mark in the preferences.
    Seconds(15.0f);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::Coins), 400);
    EXPECT_EQ(Selected(), "classic");
    for (const char* name : {"b", "c", "d"}) EXPECT_EQ(Status(name), "locked") << name;
}

// Every order of a shuffled list is equally likely: a chi-square test over the 24 orders of four.
TEST(StoreShuffle, EveryOrderIsEquallyLikely) {
    // A fresh seed for each run, unless CREASE_TEST_SEED fixes it. The failure messages print the
    // seed, so a failing run can be repeated exactly.
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    if (const char* s = std::getenv("CREASE_TEST_SEED"))
        seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    engine::Random::Seed(seed);
    constexpr int Draws = 48000;
    std::map<std::array<int, 4>, int> counts;
    for (int i = 0; i < Draws; ++i) {
        std::vector<int> list{0, 1, 2, 3};
        Core::Shuffle(list);
        ++counts[{list[0], list[1], list[2], list[3]}];
    }
    // Must hold before the sum below, which visits only the orders that occurred: one that never
    // came up would add nothing to chi and go unnoticed.
    ASSERT_EQ(counts.size(), 24u) << "seed " << seed;
    // 48000 draws over 24 orders give 2000 each. An order seen 2100 times would add 100 * 100 /
    // 2000 = 5 to chi.
    const double expected = Draws / 24.0;
    double chi = 0;
    for (const auto& [order, n] : counts) chi += (n - expected) * (n - expected) / expected;
    // 23 degrees of freedom: a fair shuffle exceeds 49.73 once in a thousand runs.
    EXPECT_LT(chi, 49.73) << "seed " << seed;

    // Lists too short to shuffle must come back unchanged. Comparing addresses also shows that
    // Shuffle returns the very list it was given and not a copy.
    std::vector<int> empty, one{7};
    EXPECT_EQ(&Core::Shuffle(empty), &empty);
    EXPECT_EQ(Core::Shuffle(one), std::vector<int>{7});
}

}  // namespace
}  // namespace crease::test
