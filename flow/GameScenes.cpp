// Scene composition.
#include "flow/GameScenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardContent.h"
#include "board/UndoMove.h"
#include "consent/AdManager.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "flow/Constants.h"
#include "flow/GameController.h"
#include "flow/InitializationManager.h"
#include "flow/LevelReward.h"
#include "flow/PlayRecording.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "flow/TimeScaleLerper.h"
#include "runner/RunnerScene.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "tutorial/TutorialDirector.h"
#include "ui/LevelStrip.h"
#include "ui/Screens.h"

namespace crease {

void BuildStartupScene(engine::World& world, const std::shared_ptr<const GameContent>& content) {
    // The app links the settings screen opens; anything else is refused by the application services.
    engine::Application& app = engine::Application::Current();
    std::vector<std::string> schemes = app.AllowedAppSchemes();
    for (std::string_view scheme : Constants::AllowedAppSchemes)
        if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) schemes.emplace_back(scheme);
    app.SetAllowedAppSchemes(schemes);

    world.CreateObject("VibrationManager")->AddComponent<VibrationManager>();

    engine::GameObject* soundObject = world.CreateObject("SoundManager");
    auto* source = soundObject->AddComponent<engine::AudioSource>();
    auto* sound = soundObject->AddComponent<SoundManager>();
    sound->source = source;
    sound->click = content->click;
    sound->levelComplete = content->levelComplete;
    sound->gameOver = content->gameOver;
    sound->settingsData = std::make_shared<const GameSettingsData>(content->settings);

    // Authored disabled: start-up enables it on every run after the first, the consent screen on
    // the first.
    world.CreateObject("AdManager")->AddComponent<AdManager>()->SetEnabled(false);

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<engine::Camera>();

    world.CreateObject("InitializationManager")->AddComponent<InitializationManager>();
}

void BuildGameScene(engine::World& world, const std::shared_ptr<const GameContent>& content) {
    ScoreManager::LevelKey = PreferenceKeys::Level;
    if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current())
        physics->SetPlane2D(engine::Plane2D::XY);
    world.CreateObject("ScoreManager")->AddComponent<ScoreManager>();

    BoardScene board = CreateBoardScene(world, content->tileColours);
    CreateCameraRig(world);

    // The catalogue: only the board of the level played is built, when the controller asks for it.
    auto levels = std::make_shared<LevelsData>();
    levels->indexOfFirstLevelInLoop = content->indexOfFirstLevelInLoop;
    levels->levelPrefabs.reserve(content->levels.size());
    for (const LevelSource& source : content->levels) levels->levelPars.push_back(source.par);
    for (std::size_t i = 0; i < content->levels.size(); ++i) {
        levels->levelPrefabs.emplace_back(LevelPrefab::Maker([&world, board, content, i] {
            const LevelSource& source = content->levels[i];
            return source.level ? CreateLevelTemplate(world, *source.level, board)
                                : CreateErrorLevelTemplate(world, source.error, board);
        }));
    }

    engine::GameObject* levelPicker = ui::CreateLevelPickerTemplate(world);
    auto settings = std::make_shared<GameSettingsData>(content->settings);
    settings->connectingToOpponentPrefab = ui::CreateConnectingPopUpTemplate(world);
    settings->raceCountdownPrefab = ui::CreateRaceCountdownTemplate(world);
    settings->gameOverMenuPrefab = ui::CreateGameOverMenuTemplate(world);
    settings->reviveMenuPrefab = ui::CreateReviveMenuTemplate(world);

    auto* controller = world.CreateObject("GameController")->AddComponent<GameController>();
    controller->settingsData = settings;
    controller->levelsData = levels;
    controller->fadeOutPrefab = ui::CreateFadeTemplate(world);
    controller->settingsMenuPrefab = ui::CreateSettingsMenuTemplate(world, levelPicker);
    controller->levelSelectPrefab = ui::CreateLevelPickerTemplate(world, true);
    controller->levelCompleteConfettiPrefab = ui::CreateConfettiTemplate(world);

    ui::StartScreen start = ui::CreateStartScreen(world);
    if (start.strip) start.strip->bossInterval = content->rewards.bossLevelInterval;
    AddRunnerButton(world);
    ui::CreateHud(world, [] {
        if (engine::World* w = engine::World::Current())
            if (UndoMove* undo = w->FindObjectOfType<UndoMove>()) undo->Undo();
    });
    ui::CreateCoinCounter(world);

    if (content->privacy) {
        // The first run's consent flow; on later runs the screen restores the stored choice and
        // removes itself before it is ever drawn.
        ui::CreateConsentScreen(world, *content->privacy, false);
        controller->privacyMenuPrefab = ui::CreateConsentScreen(world, *content->privacy, true);
    }
    if (PlayRecorder::Recording()) world.CreateObject("PlayRecorder")->AddComponent<PlayRecorder>();

    ui::CreateFeedback(world);

    auto* reward = world.CreateObject("LevelReward")->AddComponent<LevelReward>();
    reward->rewards = content->rewards;

    TutorialMenu* overlay = ui::CreateTutorialOverlay(world);
    engine::GameObject* tutorialObject = world.CreateObject("Tutorial");
    // Authored disabled: it runs only while a step glides the time scale.
    tutorialObject->AddComponent<TimeScaleLerper>()->SetEnabled(false);
    auto* tutorial = tutorialObject->AddComponent<TutorialDirector>();
    tutorial->data = content->tutorials;
    tutorial->menu = overlay;
}

}  // namespace crease
