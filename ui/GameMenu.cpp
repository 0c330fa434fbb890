// The in-game HUD.
#include "ui/GameMenu.h"

#include "engine/core/GameObject.h"

namespace crease {

// Notes whether the canvas is enabled before Menu::Awake runs; Start applies that to the whole
// object and then enables the canvas, so visibility rests on the object alone.
void GameMenu::Awake() {
    engine::Canvas* c = canvas.Get();
    wasActiveOnStart = c != nullptr && c->enabled();
    Menu::Awake();
    Instance = this;
}

void GameMenu::Start() {
    gameObject()->SetActive(wasActiveOnStart);
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(true);
}

void GameMenu::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace crease
