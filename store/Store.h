// The skin store: the catalogue with each item's status kept in the preference store, the one
// selected item, the store window with its tiles, and the roulette that picks a random locked item.
// Beyond the catalogue's own rules, the game sells items for coins (a locked tile's price) and
// sells a spin of the roulette; a purchase and its coins are written together, so a quit at any
// moment leaves either both or neither.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "store/ItemObject.h"

namespace crease {

class Store : public engine::Behaviour<Store> {
  public:
    // Before every skin handler and the board, which read the selection when they are created.
    static constexpr int ExecutionOrder = -300;

    using SelectionEvent = engine::EventList<ItemDataPtr>;
    using ItemEvent = engine::EventHook<ItemDataPtr>;

    static inline engine::Ref<Store> Get;

    SelectionEvent OnItemSelectedCallback;
    engine::Ref<engine::Animator> windowAnimator;
    engine::Ref<engine::GameObject> itemPrefab;
    // The parent of the tiles (its transform).
    engine::Ref<engine::GameObject> itemsContainer;
    engine::Ref<engine::GameObject> rouletteButton;
    bool debugUnlockItemByClick = false;
    bool debugOpenStoreWindowAtStart = false;
    float rouletteInterval = 0.125f;
    float rouletteTimeStep = 0.0625f;
    float rouletteStopInterval = 1.0f;
    engine::EventHook<> onWindowOpen;
    engine::EventHook<> onWindowClose;
    ItemEvent onLockedItemClick;
    ItemEvent onItemSelect;
    ItemEvent onSelectedItemClick;
    engine::EventHook<> onRouletteStep;
    std::vector<ItemObject> items;
    std::vector<ItemObject> rouletteList;
    float currentRouletteInterval = 0.0f;
    std::optional<ItemObject> rouletteObjectReference;
    std::string keyReference;
    bool selectedItemChanged = false;

    // --- the game's prices: a spin of the roulette costs `roulettePrice` coins, an item its own.
    std::int32_t roulettePrice = 0;
    // A spin is paid for and has not ended yet.
    bool rouletteRunning = false;

    // --- catalogue and status
    void Initialize();
    void UpdateStoreStatus();
    bool IsStoreUnlocked() const;
    ItemType GetItemType(const ItemDataPtr& data) const;
    void SetItemType(const ItemDataPtr& data, ItemType type);
    void SelectItem(const ItemDataPtr& data);
    void UnlockItem(const ItemDataPtr& data);
    ItemDataPtr CurrentItem() const;
    void ClearPreferences();
    std::vector<ItemObject>& Items() { return items; }
    // The entry of an item by name; none when the catalogue has no such item.
    const ItemObject* FindItem(const std::string& name) const;

    // --- the window
    void OpenStoreWindow();
    void CloseStoreWindow();
    void OnItemClicked(const ItemDataPtr& data);
    void UnlockRandomItem();
    void OnRewardedCompleteCallback(bool videoCompleted);
    engine::Routine RandomRouletteRoutine();
    void BuildStore();

    // --- coins
    // Whether `coins` pays `price` (a negative price or balance pays nothing).
    static bool CanAfford(long long coins, long long price);
    // Buys a locked item for its price and selects it; false (with a log line) when it is not for
    // sale or the coins do not reach.
    bool BuyItem(const ItemDataPtr& data);
    // The roulette button: when the coins pay a spin and a locked item is left, asks for the
    // rewarded completion that starts it (granted at once in this build). False otherwise.
    bool RequestRoulette();

    void Awake() override;
    void OnDestroy() override;

  private:
    void PlaceStatus(std::size_t index);
    // Takes `price` off the balance and stores it with the changes already made.
    static void PayAndSave(std::int32_t price);
};

}  // namespace crease
