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
#include "flow/LevelWatcher.h"
#include "flow/PlayRecording.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "flow/TimeScaleLerper.h"
#include "runner/RunnerScene.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "store/SkinHandler.h"
#include "store/Store.h"
#include "store/StoreCatalogue.h"
#include "store/UnlockAfterWin.h"
#include "store/UnlockManager.h"
#include "tutorial/TutorialDirector.h"
#include "ui/LevelStrip.h"
#include "ui/Screens.h"
#include "ui/StoreScreens.h"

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

namespace {

// "Board Skin": one skin child per store item, each recolouring the board's shared tile materials
// with its look; the selected item's child is shown when the handler is enabled, and again at once
// whenever the store's selection changes.
void CreateBoardSkins(engine::World& world, const StoreCatalogue& catalogue,
                      const std::shared_ptr<TileColorData>& palette, Store* store) {
    world.CreateObject("MaterialHandler")->AddComponent<MaterialHandler>();
    engine::GameObject* root = world.CreateObject("Board Skin");
    // Enabled once its skins are in place: enabling is when it shows the selected one.
    root->SetActive(false);
    for (const StoreEntry& entry : catalogue.entries) {
        engine::GameObject* child = world.CreateObject("Skin " + entry.item->Name(), &root->transform);
        auto* skin = child->AddComponent<SkinData>();
        skin->itemData = entry.item;
        skin->look = entry.look;
        skin->palette = palette;
        SkinOption option;
        for (const engine::Color& c : entry.look->tileColors)
            option.materials.push_back(engine::Material::Create("Skin " + entry.item->Name(), c));
        skin->options.push_back(std::move(option));
    }
    auto* handler = root->AddComponent<SkinHandler>();
    handler->UpdateHandler();
    if (store)
        store->OnItemSelectedCallback.Add(
            [ref = engine::Ref<SkinHandler>(handler)](ItemDataPtr item) {
                if (SkinHandler* h = ref.Get()) h->OnSelectedCallback(std::move(item));
            },
            handler);
    root->SetActive(true);
}

}  // namespace

void BuildGameScene(engine::World& world, const std::shared_ptr<const GameContent>& content) {
    ScoreManager::LevelKey = PreferenceKeys::Level;
    if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current())
        physics->SetPlane2D(engine::Plane2D::XY);
    world.CreateObject("ScoreManager")->AddComponent<ScoreManager>();
    // The store first: the skins and the board read its selection when they are made.
    const std::shared_ptr<const StoreCatalogue> catalogue =
        content->store ? content->store : StoreCatalogue::BuiltIn();
    Store* store = ui::CreateStoreWindow(world, *catalogue);

    // A skin with a backdrop of its own replaces the zones for this scene; Classic keeps them.
    std::shared_ptr<const ZoningData> zones;
    if (const std::shared_ptr<const SkinLook> look = catalogue->LookOf(store->CurrentItem());
        look && look->ownBackdrop) {
        auto own = std::make_shared<ZoningData>();
        own->baseMaterial = engine::Material::Create("Skin Base", look->ground);
        own->zones.push_back({engine::Material::Create("Skin Blocks", look->blocks), look->ground});
        zones = std::move(own);
    }
    BoardScene board = CreateBoardScene(world, content->tileColours, zones);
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
    ui::CreatePointerCursor(world);

    if (content->privacy) {
        // The first run's consent flow; on later runs the screen restores the stored choice and
        // removes itself before it is ever drawn.
        ui::CreateConsentScreen(world, *content->privacy, false);
        controller->privacyMenuPrefab = ui::CreateConsentScreen(world, *content->privacy, true);
    }
    if (PlayRecorder::Recording()) world.CreateObject("PlayRecorder")->AddComponent<PlayRecorder>();
    if (LevelWatcher::Watching()) world.CreateObject("LevelWatcher")->AddComponent<LevelWatcher>();

    CreateBoardSkins(world, *catalogue, board.tileColorData, store);
    UnlockManager* unlock = ui::CreateUnlockWindow(world);
    auto* afterWin = world.CreateObject("UnlockAfterWin")->AddComponent<UnlockAfterWin>();
    afterWin->unlock = unlock;
    afterWin->step = catalogue->unlockStep;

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
