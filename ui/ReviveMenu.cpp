// The revive menu and its offer rule.
#include "ui/ReviveMenu.h"

#include "consent/AdManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "flow/GameController.h"
#include "flow/ScoreManager.h"

namespace crease {

// Counts ended rounds in a static counter that outlives each menu, and weighs it with the scores
// and a random draw to decide on an offer. Counting begins only after Initialize, and each menu's
// Awake restarts it. Once open, the menu either times out and hides, or a press of Revive leaves
// its removal to the reward event.
void ReviveMenu::Initialize() {
    if (roundEndedSubscription != 0) return;
    roundEndedSubscription = GameController::OnRoundEndedEvent.Add([] { RoundEnded(); });
}

void ReviveMenu::ResetRun() {
    GameController::OnRoundEndedEvent.Remove(roundEndedSubscription);
    roundEndedSubscription = 0;
    RoundsSinceLastShown = 0;
}

void ReviveMenu::RoundEnded() {
    RoundsSinceLastShown += 1;
}

bool ReviveMenu::ShowConditionsMet() {
    GameController* controller = GameController::Instance.Get();
    if (!controller || !controller->settingsData) return false;
    const GameSettingsData& s = *controller->settingsData;
    if (!s.enableReviveMenu) return false;
    // With a cooldown of 3, counts 0 to 2 refuse and 3 passes.
    if (RoundsSinceLastShown < s.reviveMenuCoolDownRounds) return false;
    // A high score of 0 skips this test, which would divide by it; 40 against 100 gives 0.4,
    // refused when the minimum is 0.5.
    if (ScoreManager::HighScore != 0 &&
        static_cast<float>(ScoreManager::Score) / static_cast<float>(ScoreManager::HighScore) <
            s.minPercentOfHighScoreToShowReviveMenu)
        return false;
    return engine::Random::Value() <= s.reviveMenuRandomShowPercent;
}

void ReviveMenu::Awake() {
    Menu::Awake();
    RoundsSinceLastShown = 0;
    RegisterInvokable("Revive", [this] { Revive(); });
    RegisterInvokable("CountDownFinish", [this] { CountDownFinish(); });
}

void ReviveMenu::Revive() {
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        engine::Log::Warning("Revive: there is no advert facade to grant the reward");
        return;
    }
    // Clears everyone's listeners, so repeated presses never stack up calls to Destroy.
    ads->OnUserEarnedRewardEvent.RemoveAllListeners();
    ads->OnUserEarnedRewardEvent.AddListener(static_cast<Menu*>(this), &Menu::Destroy);
    if (GameController* controller = GameController::Instance.Get()) controller->Revive();
    // The steps above run on every press, the switch to the loading picture only on the first.
    if (pressedRevive) return;
    pressedRevive = true;
    if (Countdown* c = countdown.Get()) c->SetEnabled(false);
    if (engine::GameObject* o = loadingIcon.Get()) o->SetActive(true);
    if (engine::GameObject* o = reviveText.Get()) o->SetActive(false);
    if (engine::GameObject* o = videoImage.Get()) o->SetActive(false);
}

void ReviveMenu::CountDownFinish() {
    // After a press the menu must stay until the reward arrives, so a late timeout is ignored.
    if (!pressedRevive) Hide();
}

void ReviveMenu::OnDisable() {
    if (AdManager* ads = AdManager::Instance.Get()) ads->OnUserEarnedRewardEvent.RemoveListeners(this);
}

}  // namespace crease
