// Window buttons.
#include "store/ControlButton.h"

#include "store/Store.h"
#include "store/UnlockManager.h"

namespace crease {

// Forwards button presses to the store or the progressive unlock. Each operation looks up its
// target's static Get reference at the moment of the press, and does nothing when there is none.
void ControlButton::OpenStore() {
    if (Store* store = Store::Get.Get()) store->OpenStoreWindow();
}

void ControlButton::CloseStore() {
    if (Store* store = Store::Get.Get()) store->CloseStoreWindow();
}

void ControlButton::UnlockRandom() {
    if (Store* store = Store::Get.Get()) store->UnlockRandomItem();
}

void ControlButton::ProgressNoThanks() {
    if (UnlockManager* unlock = UnlockManager::Get.Get()) unlock->Refuse();
}

void ControlButton::ProgressSelect() {
    if (UnlockManager* unlock = UnlockManager::Get.Get()) unlock->Claim();
}

}  // namespace crease
