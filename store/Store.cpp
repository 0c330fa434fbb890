// The store's catalogue, window, roulette and prices.
#include "store/Store.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameController.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "services/VibrationManager.h"
#include "store/Core.h"
#include "store/Item.h"

namespace crease {

namespace {

// Looked up on every call instead of being kept, so reads and writes go to the preference store
// that is current at that moment.
engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}

}  // namespace

// The statuses are settled before the debug option opens the window, so the tiles and the
// selection record already agree when it appears.
void Store::Awake() {
    Get = this;
    Initialize();
    if (debugOpenStoreWindowAtStart) OpenStoreWindow();
}

// Get is cleared only while it still points here; another Store that has since set it in its own
// Awake stays registered.
void Store::OnDestroy() {
    if (Get == this) Get = nullptr;
}

// ---------------------------------------------------------------- catalogue and status

void Store::Initialize() {
    engine::PreferenceStore& prefs = Prefs();
    const std::string selectedKey(PreferenceKeys::StoreSelected);
    // The authored statuses are copied first because the loop below overwrites them with the saved
    // ones, and the repair further down still needs to know which item the catalogue marked as the
    // first-run selection.
    std::vector<ItemType> authored;
    for (const ItemObject& entry : items) authored.push_back(entry.type);
    // A saved status wins over the authored one. An item without a saved status gets its authored
    // one written out, and an authored selection also becomes the selection record.
    for (ItemObject& entry : items) {
        if (!entry.data) continue;
        const std::string& name = entry.data->Name();
        keyReference = PreferenceKeys::StoreItemStatus(name);
        if (prefs.HasKey(keyReference)) {
            // Starts from the authored status, so a saved text that ItemTypeFromText does not
            // recognise leaves the item as the catalogue has it.
            ItemType stored = entry.type;
            if (ItemTypeFromText(prefs.GetString(keyReference), stored)) entry.type = stored;
        } else {
            prefs.SetString(keyReference, ItemTypeText(entry.type));
            if (entry.type == ItemType::Selected) prefs.SetString(selectedKey, name);
        }
        // The selection record outranks the status key. A roulette prize is recorded as selected
        // while its own key may still say locked, and this line makes it Selected again on the
        // next start.
        if (prefs.GetString(selectedKey) == name) entry.type = ItemType::Selected;
    }
    // A selection record that names no item of this catalogue (a skin removed in an update, a
    // damaged file, or an erase) would leave the board with no look at all: the item marked
    // selected takes the record, or else the first-run selection, and whatever else the player
    // owns stays theirs.
    if (!CurrentItem() && !items.empty()) {
        const std::string stored = prefs.GetString(selectedKey);
        ItemObject* chosen = nullptr;
        // Three fallbacks in falling order: the first entry now marked Selected, the first one
        // authored as Selected, then the first with any data. Each pass does nothing once an entry
        // is chosen.
        for (ItemObject& entry : items)
            if (!chosen && entry.data && entry.type == ItemType::Selected) chosen = &entry;
        for (std::size_t i = 0; i < items.size() && !chosen; ++i)
            if (items[i].data && authored[i] == ItemType::Selected) chosen = &items[i];
        for (ItemObject& entry : items)
            if (!chosen && entry.data) chosen = &entry;
        if (chosen) {
            if (!stored.empty())
                engine::Log::Warning("Store: the selected skin \"" + stored +
                                     "\" is not in the catalogue; \"" + chosen->data->Name() +
                                     "\" is used instead");
            // Keeps a single Selected entry: any other one steps down to Unlocked, so the player
            // still owns it.
            for (ItemObject& entry : items)
                if (entry.type == ItemType::Selected && &entry != chosen) entry.type = ItemType::Unlocked;
            chosen->type = ItemType::Selected;
            prefs.SetString(selectedKey, chosen->data->Name());
        }
    }
    prefs.Save();
    UpdateStoreStatus();
}

// Entries without a tile are passed over, so this can run before BuildStore has made any.
void Store::UpdateStoreStatus() {
    for (ItemObject& entry : items)
        if (Item* tile = entry.GetItem()) tile->UpdateStatus(entry.type);
}

// Selected counts as unlocked here, and an empty catalogue gives true.
bool Store::IsStoreUnlocked() const {
    for (const ItemObject& entry : items)
        if (entry.type == ItemType::Locked) return false;
    return true;
}

// Compares the record's address, not its name. An item outside the catalogue comes back as Locked,
// so a caller that must tell the two apart has to check the list itself, as BuyItem does.
ItemType Store::GetItemType(const ItemDataPtr& data) const {
    for (const ItemObject& entry : items)
        if (entry.data == data) return entry.type;
    return ItemType::Locked;
}

// Changes the entry in memory only; saving and redrawing the tiles are left to the caller.
void Store::SetItemType(const ItemDataPtr& data, ItemType type) {
    for (ItemObject& entry : items)
        if (entry.data == data) entry.type = type;
}

void Store::SelectItem(const ItemDataPtr& data) {
    // The old selection is released before the new one is set, so selecting the same item again
    // still ends with it Selected. Its key is written as unlocked here, which is also when a
    // roulette prize first gets an unlocked status of its own.
    for (ItemObject& entry : items) {
        if (entry.type != ItemType::Selected) continue;
        entry.type = ItemType::Unlocked;
        UnlockItem(entry.data);
    }
    selectedItemChanged = true;
    SetItemType(data, ItemType::Selected);
    Prefs().SetString(PreferenceKeys::StoreSelected, data ? data->Name() : std::string());
    // This flush also carries whatever PayAndSave and UnlockItem set just before, which is why
    // they do not save by themselves.
    Prefs().Save();
    UpdateStoreStatus();
    // Listeners run after the record and the statuses have changed, so one that calls CurrentItem
    // gets the new item.
    if (OnItemSelectedCallback.Count() > 0) OnItemSelectedCallback.Raise(data);
    onItemSelect.Invoke(data);
}

void Store::UnlockItem(const ItemDataPtr& data) {
    if (!data) return;
    // Only the saved status changes, not the entry's type. The text must be one that
    // ItemTypeFromText accepts, or the next Initialize falls back to the authored status.
    Prefs().SetString(PreferenceKeys::StoreItemStatus(data->Name()), "unlocked");
}

// Answers from the saved record, not from the entries' types, which is how Initialize notices a
// record that matches no item.
ItemDataPtr Store::CurrentItem() const {
    const std::string selected = Prefs().GetString(PreferenceKeys::StoreSelected);
    for (const ItemObject& entry : items)
        if (entry.data && entry.data->Name() == selected) return entry.data;
    return nullptr;
}

// The pointer leads into the items vector, so it is good only until that vector is resized or
// refilled.
const ItemObject* Store::FindItem(const std::string& name) const {
    for (const ItemObject& entry : items)
        if (entry.data && entry.data->Name() == name) return &entry;
    return nullptr;
}

// Erases every preference, the coins included, not just the store's keys. The entries in memory
// keep their statuses until Initialize runs again.
void Store::ClearPreferences() {
    Prefs().DeleteAll();
}

// ---------------------------------------------------------------- the window

void Store::OpenStoreWindow() {
    if (engine::Animator* animator = windowAnimator.Get()) animator->Play("MP Fade-in");
    onWindowOpen.Invoke();
}

void Store::CloseStoreWindow() {
    // A spin that is still turning decides the selection when it stops; the window stays for it.
    if (rouletteRunning) return;
    if (engine::Animator* animator = windowAnimator.Get()) animator->Play("MP Fade-out");
    // A changed skin restarts the game instead of just closing the window, and onWindowClose is
    // not raised on this path.
    if (selectedItemChanged) {
        if (GameController* controller = GameController::Instance.Get()) controller->Restart();
        return;
    }
    onWindowClose.Invoke();
}

void Store::OnItemClicked(const ItemDataPtr& data) {
    if (rouletteRunning) return;
    for (const ItemObject& entry : items) {
        if (entry.data != data) continue;
        switch (GetItemType(data)) {
            case ItemType::Selected:
                onSelectedItemClick.Invoke(data);
                break;
            case ItemType::Unlocked:
                SelectItem(data);
                break;
            case ItemType::Locked:
                // The debug unlock does not replace the normal event: onLockedItemClick is still
                // raised afterwards.
                if (debugUnlockItemByClick) {
                    UnlockItem(data);
                    SelectItem(data);
                }
                onLockedItemClick.Invoke(data);
                break;
        }
        return;
    }
}

void Store::UnlockRandomItem() {}

void Store::OnRewardedCompleteCallback(bool videoCompleted) {
    if (!videoCompleted) return;
    StartRoutine(RandomRouletteRoutine());
}

engine::Routine Store::RandomRouletteRoutine() {
    if (engine::GameObject* button = rouletteButton.Get()) button->SetActive(false);
    // The list holds copies of the locked entries, so shuffling it leaves the catalogue's order
    // alone.
    rouletteList.clear();
    for (const ItemObject& entry : items)
        if (entry.type == ItemType::Locked) rouletteList.push_back(entry);
    Core::Shuffle(rouletteList);
    if (rouletteList.empty()) {
        // Nothing left to win: the spin is not charged.
        engine::Log::Warning("Store: the roulette has no locked skin left to pick");
        rouletteRunning = false;
        co_return;
    }
    // With one locked skin left there is nothing to draw, so it is paid for and selected at once
    // without a spin.
    if (rouletteList.size() == 1) {
        PayAndSave(roulettePrice);
        SelectItem(rouletteList.front().data);
        rouletteRunning = false;
        co_return;
    }
    rouletteRunning = true;
    currentRouletteInterval = rouletteInterval;
    // The interval grows at every step, but a pass over the list is finished even when the limit
    // is crossed inside it. With 0.125, a step of 0.0625, a limit of 1.0 and three locked skins,
    // 12 steps reach 0.875, so a fifth pass runs and the spin ends after 15 steps at 1.0625.
    while (currentRouletteInterval < rouletteStopInterval) {
        for (const ItemObject& entry : rouletteList) {
            if (rouletteObjectReference)
                if (Item* previous = rouletteObjectReference->GetItem()) previous->Lock();
            if (Item* tile = entry.GetItem()) tile->Roulette();
            VibrationManager::Vibrate(VibrationType::Selection, false);
            onRouletteStep.Invoke();
            // Kept as a copy because the list is shuffled after the pass. Whatever entry is stored
            // here last is the prize.
            rouletteObjectReference = entry;
            co_await engine::Wait::Seconds(currentRouletteInterval);
            currentRouletteInterval += rouletteTimeStep;
        }
        Core::Shuffle(rouletteList);
    }
    co_await engine::Wait::Seconds(currentRouletteInterval);
    // The spin is paid for only now, with its prize: a quit while it turns costs nothing and wins
    // nothing.
    PayAndSave(roulettePrice);
    SelectItem(rouletteObjectReference ? rouletteObjectReference->data : nullptr);
    rouletteRunning = false;
}

void Store::BuildStore() {
    // Old tiles are destroyed and their references cleared first, so without a prefab the entries
    // are left with no tile rather than an outdated one.
    for (ItemObject& entry : items) {
        if (Item* tile = entry.GetItem()) world().Destroy(tile->gameObject());
        entry.SetItem(nullptr);
    }
    engine::GameObject* prefab = itemPrefab.Get();
    if (!prefab) return;
    for (ItemObject& entry : items) {
        engine::GameObject* copy =
            world().Instantiate(prefab, itemsContainer ? &itemsContainer.Get()->transform : nullptr, false);
        Item* tile = copy ? copy->GetComponent<Item>() : nullptr;
        if (!tile) continue;
        tile->SetUp(entry.data);
        tile->UpdateStatus(entry.type);
        entry.SetItem(tile);
    }
}

// ---------------------------------------------------------------- coins

bool Store::CanAfford(long long coins, long long price) {
    // A price of 0 is affordable with 0 coins, while a price of -5 is refused whatever the
    // balance.
    return price >= 0 && coins >= 0 && coins >= price;
}

void Store::PayAndSave(std::int32_t price) {
    // Worked out in 64 bits so the subtraction cannot overflow, then held at zero: 30 coins less a
    // price of 50 leaves 0. The roulette charges at the end of the spin, when the balance may
    // differ from the one checked at its start.
    const long long left = static_cast<long long>(ScoreManager::Coins()) - price;
    ScoreManager::SetCoins(static_cast<int>(std::max<long long>(left, 0)));
    Prefs().SetInt(PreferenceKeys::Coins, ScoreManager::Coins());
}

bool Store::BuyItem(const ItemDataPtr& data) {
    bool listed = false;
    // Membership is checked separately because GetItemType also answers Locked for an item that is
    // not in the catalogue.
    for (const ItemObject& entry : items) listed = listed || (data && entry.data == data);
    if (rouletteRunning || !listed || GetItemType(data) != ItemType::Locked) return false;
    const long long coins = ScoreManager::Coins();
    // Zero means not for sale, which is also the price ParseSkin leaves on a skin whose price it
    // could not accept.
    if (data->Price() <= 0) {
        engine::Log::Warning("Store: \"" + data->Name() + "\" has no price and is not for sale");
        return false;
    }
    if (!CanAfford(coins, data->Price())) {
        engine::Log::Info("Store: \"" + data->Name() + "\" costs " + std::to_string(data->Price()) +
                          " coins; the balance is " + std::to_string(coins));
        return false;
    }
    PayAndSave(data->Price());
    // Needed before SelectItem, which does not write the status key of the item it selects.
    UnlockItem(data);
    // SelectItem flushes the store: the coins, the status and the selection land together.
    SelectItem(data);
    engine::Log::Info("Store: bought \"" + data->Name() + "\" for " + std::to_string(data->Price()) +
                      " coins");
    return true;
}

bool Store::RequestRoulette() {
    if (rouletteRunning) return false;
    if (IsStoreUnlocked()) {
        engine::Log::Info("Store: every skin is already unlocked; there is nothing to spin for");
        return false;
    }
    const long long coins = ScoreManager::Coins();
    if (!CanAfford(coins, roulettePrice)) {
        engine::Log::Info("Store: a spin costs " + std::to_string(roulettePrice) + " coins; the balance is " +
                          std::to_string(coins));
        return false;
    }
    // Set before the routine starts, so a second press, a tile click or a purchase is refused from
    // this moment on.
    rouletteRunning = true;
    // No advert network in this build: the reward the spin would wait for is granted at once.
    OnRewardedCompleteCallback(true);
    return true;
}

}  // namespace crease
