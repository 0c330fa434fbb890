// The hub of one play session in the game scene: creates the level's board, starts the round, runs
// the level-complete and game-over sequences with their delays, feedback and automatic restart,
// brokers the revive handshake with the revive menu and the advert facade, and reloads the scene.
// It owns the eight global events through which the rest of the game learns of these moments, and
// carries the operations the start and settings screens' buttons call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "flow/GameSettingsData.h"
#include "flow/LevelsData.h"
#include "services/VibrationType.h"

namespace crease {

class GameController : public engine::Behaviour<GameController> {
  public:
    // After the score service (it reads ScoreManager::Level when created), before everything else.
    static constexpr int ExecutionOrder = -100;

    using Delegate = std::function<void()>;
    using Event = engine::EventList<>;

    static inline engine::Ref<GameController> Instance;
    // A loss is being handled; further GameOver calls are ignored until a revive.
    static inline bool gameOver = false;
    // A win is being handled; further LevelComplete calls are ignored until the scene reloads.
    static inline bool levelComplete = false;

    // The global events. They outlive the scene; subscribers on destroyed objects remove themselves.
    static inline Event OnSceneLoadedEvent;
    static inline Event OnStartGameEvent;
    static inline Event OnLevelEndStartEvent;
    static inline Event OnLevelEndCompleteEvent;
    static inline Event OnLevelCompleteEvent;
    static inline Event OnGameOverEvent;
    static inline Event OnRoundEndedEvent;
    static inline Event OnRevivedEvent;

    bool levelEndStarted = false;
    engine::Ref<engine::GameObject> fadeOutPrefab;
    engine::Ref<engine::GameObject> settingsMenuPrefab;
    engine::Ref<engine::GameObject> privacyMenuPrefab;
    engine::Ref<engine::GameObject> levelCompleteConfettiPrefab;
    std::shared_ptr<GameSettingsData> settingsData = std::make_shared<GameSettingsData>();
    std::shared_ptr<LevelsData> levelsData = std::make_shared<LevelsData>();
    engine::Ref<engine::GameObject> settingsMenu;
    engine::Ref<engine::GameObject> levelSelectPrefab;
    engine::Ref<engine::GameObject> levelSelect;
    engine::RoutineHandle gameOverCoroutine;
    bool launchedApp = false;

    // --- the round ---
    void StartGame();
    void LevelComplete();
    void GameOver();
    void StartLevelEnd(Delegate callback);
    void LevelEndComplete(bool reachedEnd);
    void Restart();
    void Revive();
    void InvokeRewardedAdComplete();
    void ReviveCompleted();
    void ClickFeedback(VibrationType vibrationType);
    engine::Routine ChangeSceneWithDelay(std::string sceneName, float delay, bool tryAd);
    engine::Routine DestroyWithDelay(engine::Ref<engine::GameObject> obj, float seconds);
    void InstantiateWithDelay(engine::Ref<engine::GameObject> prefab, float delay);
    engine::Routine InstantiateWithDelayCoroutine(engine::Ref<engine::GameObject> prefab, float delay);
    void LoadLevel();
    // A window that must be seen through before the next level (the progressive unlock) holds the
    // level-complete restart until it releases it; the restart then follows at once.
    void HoldLevelCompleteRestart() { ++restartHolds; }
    void ReleaseLevelCompleteRestart() {
        if (restartHolds > 0) --restartHolds;
    }
    int restartHolds = 0;

    // --- the settings screen, toggles and outside links ---
    void ShowPrivacySettings();
    // The start screen's level select; one at a time.
    void OpenLevelSelect();
    void OpenSettings();
    void CloseSettings();
    void ToggleSettings(engine::GameObject* button);
    void FactoryReset();
    void OpenLink(const std::string& link);
    void Rate();
    void ShowLeaderboard();
    void Facebook();
    void Instagram();
    engine::Routine CheckApp(std::string webURL);
    // The application was paused or resumed (either direction).
    void OnApplicationPause(bool paused);
    // For a social-network overlay: freezes the game while it is hidden. Nothing registers it.
    void OnGameShown(bool isGameShown);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine LevelCompleteRoutine();
    engine::Routine GameOverRoutine();
    void RoundStart();
    void OpenSocialPage(const char* key, const std::string& appLink, const std::string& webLink);

    int pauseListener = 0;
    // Revive() has asked for a reward that has not arrived yet.
    bool revivePending = false;
};

}  // namespace crease
