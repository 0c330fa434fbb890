// The game controller: one play session in the game scene, from loading to the next reload.
#include "flow/GameController.h"

#include "behaviours/Utils.h"
#include "camera/CameraController.h"
#include "consent/AdManager.h"
#include "consent/AnalyticsManager.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "flow/Constants.h"
#include "flow/InitializationManager.h"
#include "flow/LevelResults.h"
#include "flow/PreferenceKeys.h"
#include "flow/ReducedMotion.h"
#include "flow/ScoreManager.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "ui/ConnectingToOpponentPopUp.h"
#include "ui/GameMenu.h"
#include "ui/RaceCountdownPopUp.h"
#include "ui/ReviveMenu.h"
#include "ui/StartMenu.h"

namespace crease {

namespace {

// This is 1/60 s, matching the 60 frames per second that Awake asks for, so at the target rate one
// physics step falls on one frame.
constexpr float PhysicsStep = 0.016666668f;

// The sound service's clip by role; none while there is no service.
engine::AudioClipPtr ServiceClip(engine::AudioClipPtr SoundManager::*clip) {
    // The member pointer is applied only once the service is known to exist. Without one the
    // caller passes a null clip on to PlaySound.
    SoundManager* sounds = SoundManager::Instance.Get();
    return sounds ? sounds->*clip : nullptr;
}

// The round-start action: what actually begins the round, wherever the chain of pop-ups ends.
void RaiseStartGame() {
    GameController::OnStartGameEvent.Raise();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameController::Awake() {
    // Set before LoadLevel below, so that code running while the level is instantiated can already
    // reach this controller.
    Instance = this;
    engine::Time::SetTargetFrameRate(60);
    // The time scale belongs to the application, not to the scene. A round left at scale 0, as
    // OnGameShown(false) does, would otherwise start the next scene frozen.
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(PhysicsStep);
    // Both flags are static and survive the reload. If they kept their value, the next level's
    // first LevelComplete or GameOver would return at once.
    gameOver = false;
    levelComplete = false;
    // The lambda captures this, so the handle is kept for OnDestroy to remove the listener before
    // the controller is gone.
    pauseListener =
        engine::Application::Current().AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
    LoadLevel();
}

// The start screen is shown and the scene-loaded event raised before an automatic start, so
// subscribers hear of the scene before they hear of the round, and StartGame finds a start screen
// that it can hide.
void GameController::Start() {
    ReducedMotion::Apply(world());
    if (StartMenu* start = StartMenu::Instance.Get()) start->gameObject()->SetActive(true);
    OnSceneLoadedEvent.Raise();
    if (settingsData && settingsData->autoStart) StartGame();
}

void GameController::OnDestroy() {
    engine::Application::Current().RemovePauseListener(pauseListener);
    pauseListener = 0;
    // A level end parked by this controller must not complete a level of the next scene.
    OnLevelEndCompleteEvent.RemoveOwner(this);
    // Cleared only while it still points here, so that a controller which has already taken over
    // stays registered.
    if (Instance == this) Instance = nullptr;
}

// Instantiates the board for ScoreManager::Level. An empty catalogue returns without a message,
// while a level that yields no template is logged; in both cases the scene carries on without a
// board.
void GameController::LoadLevel() {
    if (!levelsData || levelsData->LevelsCount() == 0) return;
    engine::GameObject* prefab = levelsData->GetLevelPrefabFromLevel(ScoreManager::Level);
    if (!prefab) {
        engine::Log::Error("GameController: no level template for level " +
                           std::to_string(ScoreManager::Level));
        return;
    }
    // The template's own position and rotation are passed on, so the board appears where it was
    // authored.
    world().Instantiate(prefab, prefab->transform.Position(), prefab->transform.Rotation());
}

// ---------------------------------------------------------------- the round

void GameController::StartGame() {
    if (settingsData->showGameMenuOnStartGame)
        if (GameMenu* hud = GameMenu::Instance.Get()) hud->gameObject()->SetActive(true);
    if (StartMenu* start = StartMenu::Instance.Get()) start->Hide();
    // The facade's round-start notice; empty while no advert network is attached.
    if (AdManager* ads = AdManager::Instance.Get()) ads->StartRound();
    AnalyticsManager::LevelStart();

    if (!settingsData->showConnectingToOpponent) {
        RaiseStartGame();
        return;
    }
    engine::GameObject* connecting = world().Instantiate(settingsData->connectingToOpponentPrefab.Get());
    ConnectingToOpponentPopUp* popUp =
        connecting ? connecting->GetComponent<ConnectingToOpponentPopUp>() : nullptr;
    if (!popUp) {
        // An authoring slip must not leave the player on a round that never begins.
        engine::Log::Error("GameController: the connecting pop-up template has no ConnectingToOpponentPopUp");
        RaiseStartGame();
        return;
    }
    std::function<void()> onConnected = RaiseStartGame;
    if (settingsData->showRaceCountdown) {
        // Captures the template reference by value and nothing of the controller, and looks up the
        // current world when it runs, because it is called later from the pop-up's routine. A
        // countdown that cannot be created still starts the round.
        onConnected = [countdownPrefab = settingsData->raceCountdownPrefab] {
            engine::World* w = engine::World::Current();
            engine::GameObject* created = w ? w->Instantiate(countdownPrefab.Get()) : nullptr;
            RaceCountdownPopUp* countdown = created ? created->GetComponent<RaceCountdownPopUp>() : nullptr;
            if (!countdown) {
                engine::Log::Error("GameController: the race countdown template has no RaceCountdownPopUp");
                RaiseStartGame();
                return;
            }
            countdown->CountDown(RaiseStartGame);
        };
    }
    // Started on the pop-up rather than on the controller, so the wait belongs to the object that
    // shows it.
    popUp->StartRoutine(popUp->ConnectRoutine(std::move(onConnected)));
}

// With enableLevelEnd set, the first call only parks a second call to this method. When
// LevelEndComplete runs it, levelEndStarted is already true, so it passes this branch and
// completes the level.
void GameController::LevelComplete() {
    if (settingsData->enableLevelEnd && !levelEndStarted) {
        StartLevelEnd([this] { LevelComplete(); });
        return;
    }
    if (levelComplete) return;
    levelComplete = true;
    // Before the level number moves on: the win is scored against the board it was played on.
    LevelResults::RecordWin(world(), ScoreManager::Level);
    // This too must precede the score service's step below: a win on level 1 is reported with
    // level=1, although the stored level is 2 by the time this method returns.
    AnalyticsManager::LevelComplete();
    if (GameController* instance = Instance.Get()) instance->StartRoutine(instance->LevelCompleteRoutine());
    // Moves the level number on now rather than after the delays, so the progress is already
    // stored while the win sequence is still playing.
    if (ScoreManager* score = ScoreManager::Instance.Get()) score->LevelComplete();
}

void GameController::StartLevelEnd(Delegate callback) {
    // The flag is set before the event goes out, and the callback is parked after it.
    // LevelEndComplete therefore has to come after the start event's handlers have returned, or it
    // finds nothing to run.
    levelEndStarted = true;
    OnLevelEndStartEvent.Raise();
    OnLevelEndCompleteEvent.Add(std::move(callback), this);
}

void GameController::LevelEndComplete(bool reachedEnd) {
    (void)reachedEnd;
    // Raising and then clearing makes the parked callback run once; a second call finds an empty
    // list. Clear drops other subscribers of this event as well, so they must subscribe again for
    // each level end.
    OnLevelEndCompleteEvent.Raise();
    OnLevelEndCompleteEvent.Clear();
}

// Waits in game time, so a time scale of 0 holds the sequence. A delay that UsableDelay refuses is
// replaced by the value a new settings record has.
engine::Routine GameController::LevelCompleteRoutine() {
    co_await engine::Wait::Seconds(UsableDelay(settingsData->levelCompleteCoroutineDelay,
                                               GameSettingsData{}.levelCompleteCoroutineDelay));
    OnLevelCompleteEvent.Raise();
    OnRoundEndedEvent.Raise();
    VibrationManager::Vibrate(VibrationType::Success, false);
    SoundManager::PlaySound(ServiceClip(&SoundManager::levelComplete), 1.0f);
    if (engine::GameObject* confetti = levelCompleteConfettiPrefab.Get()) {
        // Under the camera rig's top object, so that the burst moves with the camera.
        CameraController* cameras = CameraController::Instance.Get();
        engine::Camera* camera = cameras ? cameras->mainCamera.Get() : nullptr;
        if (!camera) camera = engine::Camera::Main();
        if (camera) {
            engine::Transform* rig = Utils::RootParent(&camera->transform());
            world().Instantiate(confetti, rig, false);
        } else {
            // With neither a camera rig nor a main camera the confetti is still created, just
            // without a parent.
            world().Instantiate(confetti);
        }
    }
    if (settingsData->hideGameMenuOnRoundEnded)
        if (GameMenu* hud = GameMenu::Instance.Get()) hud->Hide();
    co_await engine::Wait::Seconds(
        UsableDelay(settingsData->levelCompleteRestartDelay, GameSettingsData{}.levelCompleteRestartDelay));
    // Looked at only after the delay has run out: a hold taken at some point during the delay
    // still counts, and one already released by then costs no extra time.
    if (restartHolds > 0) co_await engine::Wait::While([this] { return restartHolds > 0; });
    Restart();
}

void GameController::GameOver() {
    if (gameOver) return;
    gameOver = true;
    // The handle is kept because ReviveCompleted needs it to stop this sequence.
    gameOverCoroutine = StartRoutine(GameOverRoutine());
}

// The revive offer comes before the analytics line and the events. A revive granted while the menu
// is open stops the routine there, so that loss is never reported to the rest of the game.
engine::Routine GameController::GameOverRoutine() {
    co_await engine::Wait::Seconds(
        UsableDelay(settingsData->gameOverCoroutineDelay, GameSettingsData{}.gameOverCoroutineDelay));
    if (ReviveMenu::ShowConditionsMet()) {
        // Held as a Ref because the wait spans many frames and ends when the menu is destroyed,
        // which a raw pointer could not tell.
        engine::Ref<engine::GameObject> menu = world().Instantiate(settingsData->reviveMenuPrefab.Get());
        co_await engine::Wait::While([menu] { return menu.IsAlive(); });
    }
    AnalyticsManager::LevelFail();
    OnGameOverEvent.Raise();
    OnRoundEndedEvent.Raise();
    if (settingsData->showGameOverMenu) world().Instantiate(settingsData->gameOverMenuPrefab.Get());
    SoundManager::PlaySound(ServiceClip(&SoundManager::gameOver), 1.0f);
    VibrationManager::Vibrate(VibrationType::Failure, false);
    if (settingsData->autoRestartOnGameOver) {
        co_await engine::Wait::Seconds(
            UsableDelay(settingsData->gameOverRestartDelay, GameSettingsData{}.gameOverRestartDelay));
        Restart();
    }
}

void GameController::Revive() {
    engine::Log::Info("Revive");
    // Arms ReviveCompleted, which ignores a reward signal while this is false.
    revivePending = true;
    if (AdManager* ads = AdManager::Instance.Get())
        ads->OnUserEarnedRewardEvent.AddListener(this, &GameController::ReviveCompleted);
    else
        engine::Log::Warning("GameController: there is no advert facade to grant the reward");
}

void GameController::InvokeRewardedAdComplete() {
    if (AdManager* ads = AdManager::Instance.Get()) ads->OnUserEarnedRewardEvent.Invoke();
}

void GameController::ReviveCompleted() {
    // The reward hook keeps its listeners after a reward; a second signal for the same revive (or a
    // stray one later in the round) must not cancel a game over that no revive was asked for.
    if (!revivePending) return;
    revivePending = false;
    engine::Log::Info("Revive Completed");
    // Lets the next loss in the same round be handled; GameOver returns early while this is true.
    gameOver = false;
    StopRoutine(gameOverCoroutine);
    gameOverCoroutine = {};
    OnRevivedEvent.Raise();
}

void GameController::Restart() {
    GameController* instance = Instance.Get();
    if (!instance) instance = this;
    // Run on the registered controller, falling back to this one. The 0.3 s leaves time for the
    // fade created on the next line before the scene is replaced.
    instance->StartRoutine(instance->ChangeSceneWithDelay(world().ActiveSceneName(), 0.3f, true));
    world().Instantiate(fadeOutPrefab.Get());
}

// The name is taken by value because the coroutine resumes after the caller's string may be gone.
engine::Routine GameController::ChangeSceneWithDelay(std::string sceneName, float delay, bool tryAd) {
    // Real time, so that a restart also completes while the time scale is 0.
    co_await engine::Wait::RealSeconds(delay);
    world().LoadScene(sceneName);
    // The facade's turn between rounds; empty while no advert network is attached.
    if (tryAd)
        if (AdManager* ads = AdManager::Instance.Get()) ads->EndRound();
}

engine::Routine GameController::DestroyWithDelay(engine::Ref<engine::GameObject> obj, float seconds) {
    co_await engine::Wait::Seconds(seconds);
    // The object may have been destroyed by something else during the wait, in which case there is
    // nothing left to do.
    if (engine::GameObject* o = obj.Get()) world().Destroy(o);
}

void GameController::InstantiateWithDelay(engine::Ref<engine::GameObject> prefab, float delay) {
    if (GameController* instance = Instance.Get())
        instance->StartRoutine(instance->InstantiateWithDelayCoroutine(std::move(prefab), delay));
}

engine::Routine GameController::InstantiateWithDelayCoroutine(engine::Ref<engine::GameObject> prefab,
                                                              float delay) {
    co_await engine::Wait::Seconds(delay);
    if (engine::GameObject* p = prefab.Get()) world().Instantiate(p);
}

void GameController::ClickFeedback(VibrationType vibrationType) {
    SoundManager::PlaySound(ServiceClip(&SoundManager::click), 1.0f);
    VibrationManager::Vibrate(vibrationType, false);
}

// ---------------------------------------------------------------- settings screen and links

void GameController::ShowPrivacySettings() {
    if (!privacyMenuPrefab.Get()) {
        engine::Log::Warning("There is no privacy settings screen in this scene");
        return;
    }
    world().Instantiate(privacyMenuPrefab.Get());
}

void GameController::OpenLevelSelect() {
    // The open screen is stored on the registered controller, so a call through another controller
    // still counts against the same single screen. Nothing here resets levelSelect: opening it
    // again relies on the Ref testing false once the screen is destroyed.
    GameController* instance = Instance.Get();
    if (!instance) instance = this;
    if (!instance->levelSelect) instance->levelSelect = world().Instantiate(levelSelectPrefab.Get());
    ClickFeedback(VibrationType::Selection);
}

void GameController::OpenSettings() {
    GameController* instance = Instance.Get();
    if (!instance) instance = this;
    // One settings menu at a time: a second tap before the first menu covers the button would leave
    // a menu behind that Close cannot reach.
    if (!instance->settingsMenu) instance->settingsMenu = world().Instantiate(settingsMenuPrefab.Get());
    ClickFeedback(VibrationType::Selection);
}

void GameController::CloseSettings() {
    if (StartMenu* start = StartMenu::Instance.Get()) start->gameObject()->SetActive(true);
    GameController* instance = Instance.Get();
    if (!instance) instance = this;
    if (engine::GameObject* menu = instance->settingsMenu.Get()) world().Destroy(menu);
    // Emptied straight away, so OpenSettings can create a new menu without depending on when the
    // old one is actually removed.
    instance->settingsMenu = nullptr;
    ClickFeedback(VibrationType::Selection);
}

// The button object's name is the preference key, so renaming a button changes which setting it
// writes. A key not stored yet reads as 0, so the first tap stores 1 and the next one 0.
void GameController::ToggleSettings(engine::GameObject* button) {
    if (!button) return;
    const std::string key = button->name;
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    const int newValue = prefs.GetInt(key, 0) == 0 ? 1 : 0;
    prefs.SetInt(key, newValue);
    if (key == PreferenceKeys::Sound) {
        // The static flag is set even when no sound service exists; the service, if there is one,
        // is then switched to match. Vibration below follows the same pattern.
        SoundManager::SoundOn = newValue == 1;
        if (SoundManager* sounds = SoundManager::Instance.Get()) {
            if (newValue == 1)
                sounds->InitializeSound();
            else
                sounds->DisableSound();
        }
    } else if (key == PreferenceKeys::ReduceMotion) {
        ReducedMotion::Apply(world());
    } else if (key == PreferenceKeys::Vibrate) {
        VibrationManager::VibrateOn = newValue == 1;
        if (VibrationManager* vibration = VibrationManager::Instance.Get()) {
            if (newValue == 1)
                vibration->InitializeVibrations();
            else
                vibration->DisableVibrations();
        }
    }
    // Comes last, so that the click and the buzz are requested under the setting just chosen.
    ClickFeedback(VibrationType::Selection);
}

// The order matters: restoring the first-run keys before DeleteAll would wipe them again, and
// reloading before both would let the scene start from the old values.
void GameController::FactoryReset() {
    engine::PreferenceStore::Current().DeleteAll();
    InitializationManager::RestoreFirstRunKeys();
    world().LoadScene(world().ActiveSceneIndex());
}

void GameController::OpenLink(const std::string& link) {
    engine::Application::Current().OpenURL(link);
}

void GameController::Rate() {
    ClickFeedback(VibrationType::Selection);
    OpenLink(std::string(Constants::GooglePlayStoreLink));
}

void GameController::ShowLeaderboard() {
    ClickFeedback(VibrationType::Selection);
}

void GameController::Facebook() {
    OpenSocialPage(PreferenceKeys::Facebook.data(), std::string(Constants::FacebookAppLink),
                   std::string(Constants::FacebookWebLink));
}

void GameController::Instagram() {
    OpenSocialPage(PreferenceKeys::Instagram.data(), std::string(Constants::InstagramAppLink),
                   std::string(Constants::InstagramWebLink));
}

// Tries the application link first and leaves the web page as the fallback. A pause or resume
// reported within CheckApp's 0.2 s wait is taken as the sign that the application opened.
void GameController::OpenSocialPage(const char* key, const std::string& appLink, const std::string& webLink) {
    engine::PreferenceStore::Current().SetInt(key, 1);
    OpenLink(appLink);
    GameController* instance = Instance.Get();
    if (!instance) instance = this;
    instance->StartRoutine(instance->CheckApp(webLink));
    // Forgets pauses from earlier in the session. CheckApp reads the flag only after its wait, so
    // resetting it after the routine has started is still in time.
    instance->launchedApp = false;
}

engine::Routine GameController::CheckApp(std::string webURL) {
    co_await engine::Wait::Seconds(0.2f);
    if (!launchedApp) OpenLink(webURL);
}

void GameController::OnApplicationPause(bool paused) {
    (void)paused;
    launchedApp = true;
}

// Sets the scale to exactly 1 or 0; a different scale in force before the overlay appeared is not
// brought back.
void GameController::OnGameShown(bool isGameShown) {
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace crease
