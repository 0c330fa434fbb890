// Showing the unlock step after a win.
#include "store/UnlockAfterWin.h"

#include <memory>

#include "flow/GameController.h"
#include "store/Store.h"
#include "store/UnlockManager.h"

namespace crease {

void UnlockAfterWin::Start() {
    subscription_ = GameController::OnLevelCompleteEvent.Add(
        [this] {
            // With every skin owned there is nothing to fill towards, and nothing waits.
            const Store* store = Store::Get.Get();
            if (!store || store->IsStoreUnlocked()) return;
            // Held from the win itself, so the restart cannot come before the window.
            if (GameController* c = GameController::Instance.Get()) c->HoldLevelCompleteRestart();
            StartRoutine(ShowStepLater());
        },
        this);
}

void UnlockAfterWin::OnDestroy() {
    GameController::OnLevelCompleteEvent.Remove(subscription_);
    subscription_ = 0;
}

engine::Routine UnlockAfterWin::ShowStepLater() {
    co_await engine::Wait::Seconds(delay);
    ShowStep();
}

void UnlockAfterWin::ShowStep() {
    UnlockManager* manager = unlock.Get();
    if (!manager) {
        if (GameController* c = GameController::Instance.Get()) c->ReleaseLevelCompleteRestart();
        return;
    }
    // Released once, however many of the window's ways of ending are taken.
    auto released = std::make_shared<bool>(false);
    manager->Initialize(step, [released] {
        if (*released) return;
        *released = true;
        if (GameController* c = GameController::Instance.Get()) c->ReleaseLevelCompleteRestart();
    });
}

}  // namespace crease
