// The start screen.
#include "ui/StartMenu.h"

#include <string>

#include "flow/GameController.h"
#include "flow/TutorialGesture.h"

namespace crease {

// Publishes the start screen as the current instance, fills its gesture hint and caption from the
// controller's settings, and passes the first press on to the controller.
void StartMenu::Awake() {
    Menu::Awake();
    Instance = this;
}

void StartMenu::OnDestroy() {
    // Another start screen may have taken Instance in its Awake, so only the current holder clears
    // it.
    if (Instance == this) Instance = nullptr;
}

void StartMenu::Start() {
    GameController* controller = GameController::Instance.Get();
    if (!controller || !controller->settingsData) return;
    const GameSettingsData& settings = *controller->settingsData;
    if (engine::Animator* hint = startTutorialAnimator.Get())
        hint->Play(std::string(TutorialGestureName(settings.tutorialGesture)));
    if (engine::Text* text = tutorialText.Get()) {
        text->gameObject()->SetActive(settings.startGameString.has_value());
        if (settings.startGameString) text->text = *settings.startGameString;
    }
}

void StartMenu::Play() {
    if (played) return;
    // Set before StartGame, so a listener calling Play again during the start returns at once.
    played = true;
    if (engine::Button* button = playButton.Get()) button->interactable = false;
    if (GameController* controller = GameController::Instance.Get()) controller->StartGame();
}

}  // namespace crease
