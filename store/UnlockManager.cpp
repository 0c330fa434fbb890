// The progressive unlock window.
#include "store/UnlockManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "services/VibrationManager.h"
#include "store/Core.h"
#include "store/Item.h"
#include "store/Store.h"

namespace crease {

namespace {

// Carries one showing of the unlock window from choosing an item to handing control back.
// Initialize picks a locked item, reads the stored percentage and starts ProgressRoutine, which
// moves the bar and its text together. Below 100 the routine stores the new value, closes the
// window and runs the callback itself. At 100 it ends with the window open, and
// OnRewardedCompleteCallback or Refuse finishes the showing through the kept CallbackReference.
// The item on offer, the last refused item and the percentage live in preferences, so they outlast
// the window.
engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}

float FillOf(const engine::Ref<engine::Image>& image) {
    const engine::Image* i = image.Get();
    return i ? i->FillAmount() : 0.0f;
}

}  // namespace

void UnlockManager::Awake() {
    Get = this;
}

void UnlockManager::OnDestroy() {
    // A newer window may have taken over Get by now; clearing it regardless would lose that one.
    if (Get == this) Get = nullptr;
}

std::string UnlockManager::ProgressText(float percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(percent));
    return std::string(text) + "%";
}

void UnlockManager::Initialize(float step, Callback callback) {
    progressStep = step;
    CallbackReference = callback;
    itemData = GetLockedItem();
    currentProgress = Prefs().GetFloat(progressKey, 0.0f);
    // NaN plus a step stays NaN, so the bar could never advance again; minus infinity would keep
    // the fill loop running for ever.
    if (!std::isfinite(currentProgress)) currentProgress = 0.0f;
    desiredProgress = currentProgress + progressStep;
    if (itemData) {
        PaintItemIcon(itemData->Icon(), itemIcon.Get(), iconTiles, iconNumbers);
        if (engine::Text* t = itemTitle.Get()) t->text = itemData->Title();
        OpenWindow();
        StartRoutine(ProgressRoutine(callback));
    } else if (callback) {
        // Nothing to offer: no window opens, no progress is stored, and the callback runs before
        // Initialize returns.
        callback();
    }
}

ItemDataPtr UnlockManager::GetLockedItem() {
    Store* store = Store::Get.Get();
    if (!store) return nullptr;
    itemKeyReference = Prefs().GetString(lastItemKey, "nullitem");
    if (!Prefs().HasKey(lastItemKey)) itemKeyReference = "nullitem";
    itemsListReference = store->Items();
    // Shuffles the member's own list, so the store keeps its order.
    Core::Shuffle(itemsListReference);
    if (Prefs().HasKey(currentItemKey)) {
        currentItemKeyReference = Prefs().GetString(currentItemKey);
        for (const ItemObject& entry : itemsListReference) {
            if (!entry.data || entry.data->Name() != currentItemKeyReference) continue;
            // An offer under way wins over the shuffle, so the bar fills for the same item from
            // win to win.
            if (entry.type == ItemType::Locked && entry.data->Name() != itemKeyReference) return entry.data;
            // The stored offer has been unlocked or was just refused; dropping it lets the loop
            // below choose another.
            Prefs().DeleteKey(currentItemKey);
        }
    }
    for (const ItemObject& entry : itemsListReference) {
        if (!entry.data || entry.type != ItemType::Locked || entry.data->Name() == itemKeyReference) continue;
        Prefs().SetString(currentItemKey, entry.data->Name());
        return entry.data;
    }
    return nullptr;
}

void UnlockManager::OpenWindow() {
    if (engine::Animator* a = windowAnimator.Get()) a->Play("MP Fade-in");
    onWindowOpen.Invoke();
}

void UnlockManager::CloseWindow() {
    if (engine::Animator* a = windowAnimator.Get()) a->Play("MP Fade-out");
    onWindowClose.Invoke();
}

void UnlockManager::SetFill(float amount) {
    if (engine::Image* i = progressFillImage.Get()) i->SetFillAmount(amount);
    if (engine::Image* i = itemIcon.Get()) i->SetFillAmount(amount);
}

engine::Routine UnlockManager::ProgressRoutine(Callback callback) {
    SetFill(currentProgress / 100.0f);
    if (engine::Text* t = textProgressValue.Get()) t->text = ProgressText(FillOf(progressFillImage) * 100.0f);
    co_await engine::Wait::Seconds(progressAnimationDelay);
    float p = currentProgress;
    // 95 plus 10 becomes 100, not 105. A stored 100 plus 25 also becomes 100, which skips the loop
    // and goes straight to the buttons.
    desiredProgress = std::clamp(desiredProgress, 0.0f, 100.0f);
    while (p < desiredProgress) {
        p += 1.0f;
        SetFill(FillOf(progressFillImage) + 0.01f);
        // The fill is rounded to a whole percent, then capped: on the way to 22.5, a rounded 23
        // shows as 22.5.
        progressValue = std::clamp(std::nearbyint(FillOf(progressFillImage) * 100.0f), 0.0f, desiredProgress);
        if (engine::Text* t = textProgressValue.Get()) t->text = ProgressText(progressValue);
        onProgressUpdate.Invoke();
        VibrationManager::Vibrate(VibrationType::Selection, false);
        // The duration is for a whole step: 0.6 over a step of 25 waits 0.024 seconds per percent.
        co_await engine::Wait::Seconds(progressAnimationDuration / progressStep);
    }
    if (desiredProgress >= 100.0f) {
        // The full bar stays stored until the player has decided: a quit while the two buttons wait
        // offers the claim again next time instead of losing it.
        Prefs().SetFloat(progressKey, 100.0f);
        Prefs().Save();
        deciding = true;
        co_await engine::Wait::Seconds(selectButtonDelay);
        if (engine::Animator* bar = progressBar.Get()) bar->Play("MP Fade-out");
        if (engine::Animator* b = buttonSelect.Get()) b->gameObject()->SetActive(true);
        co_await engine::Wait::Seconds(noThanksDelay);
        if (engine::Animator* b = buttonNoThanks.Get()) b->gameObject()->SetActive(true);
        // The callback is not run here; the player's decision does that.
        co_return;
    }
    Prefs().SetFloat(progressKey, desiredProgress);
    Prefs().Save();
    co_await engine::Wait::Seconds(autoContinueDelay);
    CloseWindow();
    if (callback) callback();
}

void UnlockManager::Claim() {}

void UnlockManager::Decided() {
    deciding = false;
    Prefs().SetFloat(progressKey, 0.0f);
    Prefs().Save();
}

void UnlockManager::OnRewardedCompleteCallback(bool videoCompleted) {
    // Without a completed video the stored 100 stays, so the next showing leads to the claim
    // again.
    if (videoCompleted) {
        Decided();
        if (Store* store = Store::Get.Get()) store->SelectItem(itemData);
    }
    CloseWindow();
    if (CallbackReference) CallbackReference();
}

void UnlockManager::Refuse() {
    // Written before Decided, whose save then covers the refused name and the zeroed progress
    // together.
    if (itemData) Prefs().SetString(lastItemKey, itemData->Name());
    Decided();
    CloseWindow();
    if (CallbackReference) CallbackReference();
}

}  // namespace crease
