// The score service: loads the remembered numbers when the game scene is created and stores them
// at the moments the flow fixes; coins are stored on every exit of the scene, so coins gathered in
// a lost round survive the reload.
#include "flow/ScoreManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameController.h"
#include "flow/PreferenceKeys.h"
#include "ui/CoinMenu.h"
#include "ui/ProgressManager.h"

namespace crease {

namespace {
engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}
}  // namespace

int ScoreManager::Coins() {
    ScoreManager* instance = Instance.Get();
    return instance ? instance->_coins : 0;
}

void ScoreManager::SetCoins(int value) {
    ScoreManager* instance = Instance.Get();
    if (!instance) {
        engine::Log::Warning("ScoreManager: coins set while no score service exists; ignored");
        return;
    }
    instance->_coins = value;
    if (CoinMenu* menu = CoinMenu::Instance.Get())
        if (engine::Text* text = menu->coinText.Get()) text->text = std::to_string(value);
    CoinsEarnedThisRound = value - CoinsAtStartOfRound;
    CoinsEarnedBeforeLevelEnd = CoinsEarnedThisRound - CoinsEarnedAtLevelEnd;
}

int ScoreManager::StoredLevel(bool warn) {
    const int stored = Prefs().GetInt(LevelKey, 1);
    if (stored >= 1) return stored;
    if (warn)
        engine::Log::Warning("ScoreManager: the stored level " + std::to_string(stored) +
                             " is not a level number; level 1 is played");
    return 1;
}

void ScoreManager::Awake() {
    Instance = this;
    HighScore = Prefs().GetInt(PreferenceKeys::HighScore, 0);
    Level = StoredLevel(true);
    _coins = Prefs().GetInt(PreferenceKeys::Coins, 0);
    ResetLevelValues();
}

void ScoreManager::Start() {
    GameController::OnStartGameEvent.Remove(startGameSubscription);
    startGameSubscription = GameController::OnStartGameEvent.Add([this] { StartRound(); }, this);
    if (engine::Text* text = highScoreText.Get()) text->text = std::to_string(HighScore);
}

void ScoreManager::OnDestroy() {
    // Also after an erase of the whole store: the balance is written back, so coins survive it.
    Prefs().SetInt(PreferenceKeys::Coins, _coins);
    GameController::OnStartGameEvent.Remove(startGameSubscription);
    startGameSubscription = 0;
    if (Instance == this) Instance = nullptr;
}

void ScoreManager::ResetLevelValues() {
    levelScore = 0;
    levelPercentComplete = 0.0f;
    Score = 0;
    CoinsEarnedThisRound = 0;
    CoinsEarnedAtLevelEnd = 0;
    LevelEndMultiplier = 1.0f;
    CoinsAtStartOfRound = _coins;
}

void ScoreManager::StartRound() {
    CoinsAtStartOfRound = Coins();
}

void ScoreManager::AddLevelEndCoinsMultiplier(float multiplier) {
    LevelEndMultiplier = multiplier;
    CoinsEarnedAtLevelEnd =
        static_cast<int>(std::ceil((multiplier - 1.0f) * static_cast<float>(CoinsEarnedThisRound)));
    SetCoins(Coins() + CoinsEarnedAtLevelEnd);
}

void ScoreManager::AddScore(int scoreAmount) {
    Score += scoreAmount;
    if (engine::Text* text = scoreText.Get()) text->text = std::to_string(Score);
    levelScore += scoreAmount;
    // Before ResetLevelProgress there is no requirement: the level counts as complete at once and
    // the bar is shown full rather than handed a fraction that is not a number.
    levelPercentComplete = levelScoreRequired > 0
                               ? static_cast<float>(levelScore) / static_cast<float>(levelScoreRequired)
                               : 1.0f;
    if (ProgressManager* bar = ProgressManager::Instance.Get())
        bar->UpdatePlayerProgress(levelPercentComplete);
    if (levelScore >= levelScoreRequired) LevelComplete();
}

void ScoreManager::ResetLevelProgress() {
    levelScore = 0;
    levelPercentComplete = 0.0f;
    // In 64 bits: the level comes from the store, and a huge one must not overflow on its way to 130.
    levelScoreRequired =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(Level) * 5 + 35, 0, 130));
    if (ProgressManager* bar = ProgressManager::Instance.Get()) bar->InitializeProgressBar(Level);
}

void ScoreManager::LevelComplete() {
    if (Level < std::numeric_limits<int>::max()) Level += 1;
    Prefs().SetInt(LevelKey, Level);
    Prefs().SetInt(PreferenceKeys::Coins, Coins());
}

void ScoreManager::GameOver() {
    Prefs().SetInt(PreferenceKeys::Coins, Coins());
}

void ScoreManager::NewHighScore() {
    HighScore = Score;
    Prefs().SetInt(PreferenceKeys::HighScore, HighScore);
}

}  // namespace crease
