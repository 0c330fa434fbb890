// The coin counter.
#include "ui/CoinMenu.h"

namespace crease {

void CoinMenu::Awake() {
    Menu::Awake();
    Instance = this;
    RegisterInvokable("AddCoin", [this] { AddCoin(); });
}

void CoinMenu::OnDestroy() {
    // Another counter may have taken Instance in its own Awake by now, so only the one still
    // holding it clears it.
    if (Instance == this) Instance = nullptr;
}

void CoinMenu::AddCoin() {
    if (engine::Animator* a = animator.Get()) a->Play("Add Coin", 0, 0.0f);
    Vibrate(VibrationType::MediumImpact);
}

}  // namespace crease
