// Back to the state of an application that has just started.
#include "flow/RunState.h"

#include "consent/AdManager.h"
#include "consent/AnalyticsClient.h"
#include "consent/PrivacyManager.h"
#include "flow/DeviceInfo.h"
#include "flow/GameController.h"
#include "flow/LevelResults.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "ui/ReviveMenu.h"

namespace crease {

// Puts the game's static state back to its starting values, since statics outlive the scenes that
// use them. It clears the game events, then resets the flags, scores, settings and consent held by
// the other classes. The assignments change memory only, not the stored preferences, so a new
// static that carries state between runs needs a line here too.
void ResetRunState() {
    ReviveMenu::ResetRun();
    for (GameController::Event* e :
         {&GameController::OnSceneLoadedEvent, &GameController::OnStartGameEvent,
          &GameController::OnLevelEndStartEvent, &GameController::OnLevelEndCompleteEvent,
          &GameController::OnLevelCompleteEvent, &GameController::OnGameOverEvent,
          &GameController::OnRoundEndedEvent, &GameController::OnRevivedEvent})
        e->Clear();
    GameController::gameOver = false;
    GameController::levelComplete = false;
    LevelResults::ResetRun();
    ScoreManager::Level = 1;
    // Level and LevelKey go back together, so the number and the key it belongs to agree.
    ScoreManager::LevelKey = PreferenceKeys::Level;
    ScoreManager::Score = 0;
    ScoreManager::HighScore = 0;
    ScoreManager::CoinsEarnedThisRound = 0;
    ScoreManager::CoinsEarnedAtLevelEnd = 0;
    ScoreManager::CoinsEarnedBeforeLevelEnd = 0;
    ScoreManager::CoinsAtStartOfRound = 0;
    ScoreManager::LevelEndMultiplier = 1.0f;
    SoundManager::SoundOn = true;
    VibrationManager::VibrateOn = false;
    VibrationManager::AllowVibration = false;
    // These two start true while PrivacyManager's own UserIsAdult below starts false; they are
    // separate fields.
    AdManager::PersonalizedAds = true;
    AdManager::UserIsAdult = true;
    PrivacyManager::ConsentGiven = false;
    PrivacyManager::UserIsAdult = false;
    PrivacyManager::CanUseData = false;
    DeviceInfo::AspectRatio = 0.0f;
    DeviceInfo::DeviceWidth = 0.0f;
    AnalyticsClient::Current().ClearRun();
}

}  // namespace crease
