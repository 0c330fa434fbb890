// Paying for a win.
#include "flow/LevelReward.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameController.h"
#include "flow/LevelResults.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "ui/FoldCounter.h"
#include "ui/LevelStrip.h"
#include "ui/UIFeedback.h"

namespace crease {

WinReward& LevelReward::Last() {
    static WinReward last;
    return last;
}

int LevelReward::PraiseFor(int folds, int par, int nearParFolds) {
    if (par <= 0) return WinReward::Good;
    if (folds <= par) return WinReward::Perfect;
    if (static_cast<long long>(folds) - par <= nearParFolds) return WinReward::Great;
    return WinReward::Good;
}

void LevelReward::Awake() {
    Last() = {};
    subscription_ = GameController::OnLevelCompleteEvent.Add([this] { Reward(); }, this);
}

void LevelReward::Start() {
    // The level of this scene; the score service moves on to the next one as soon as it is won.
    level_ = ScoreManager::Level;
}

void LevelReward::OnDestroy() {
    GameController::OnLevelCompleteEvent.Remove(subscription_);
    subscription_ = 0;
}

int LevelReward::CoinsFor(const WinReward& win) const {
    int coins = rewards.coinsForWin;
    if (win.praise == WinReward::Perfect)
        coins = rewards.coinsAtPar;
    else if (win.praise == WinReward::Great)
        coins = rewards.coinsNearPar;
    if (LevelStrip::IsBoss(win.level, rewards.bossLevelInterval))
        coins = static_cast<int>(std::lround(static_cast<double>(coins) * rewards.bossCoinsMultiplier));
    return coins;
}

void LevelReward::Reward() {
    if (rewarded_) return;
    rewarded_ = true;
    WinReward win;
    win.won = true;
    win.level = level_ > 0 ? level_ : ScoreManager::Level;
    win.folds = LevelResults::Folds(world());
    win.par = LevelResults::ParOfLevel(win.level);
    win.praise = PraiseFor(win.folds, win.par, rewards.nearParFolds);
    win.coins = CoinsFor(win);
    Last() = win;

    // Into the balance first: the pop-up counts the counter up from the balance before the award.
    const long long balance = static_cast<long long>(ScoreManager::Coins()) + win.coins;
    ScoreManager::SetCoins(static_cast<int>(std::min<long long>(balance, std::numeric_limits<int>::max())));
    // Stored at once: a player who quits during the celebration keeps the coins.
    engine::PreferenceStore::Current().SetInt(PreferenceKeys::Coins, ScoreManager::Coins());
    engine::Log::Info("Level " + std::to_string(win.level) + " won in " +
                      FoldCounter::Format(win.folds, win.par) + ": " +
                      UIFeedback::MagnitudeName(static_cast<UIFeedback::ReinforcementMagnitude>(win.praise)) +
                      ", +" + std::to_string(win.coins) + " coins");
    UIFeedback::ShowReinforcementText(win.praise);
    UIFeedback::ShowCoinPopUp(win.coins);
}

}  // namespace crease
