// The level picker.
#include "flow/LevelPickerMenu.h"

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameController.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"

namespace crease {

void LevelPickerMenu::Start() {
    engine::GameObject* original = templateButton.Get();
    if (!original) return;
    engine::Transform* parent = original->transform.Parent();
    templateButtonsParent = parent ? parent->gameObject() : nullptr;
    GameController* controller = GameController::Instance.Get();
    const int count = controller && controller->levelsData ? controller->levelsData->LevelsCount() : 0;
    for (int i = 1; i <= count; ++i) {
        engine::GameObject* copy = world().Instantiate(original, parent, false);
        copy->name = std::to_string(i);
        if (auto* text = copy->GetComponentInChildren<engine::Text>(true)) text->text = copy->name;
        if (i == ScoreManager::Level)
            if (auto* image = copy->GetComponent<engine::Image>()) image->color = engine::Color(1, 0, 0, 1);
        if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
            const int index = i - 1;
            rect->SetAnchoredPosition(
                {(static_cast<float>(index % Columns) - (Columns - 1) / 2.0f) * CellSize,
                 -static_cast<float>(index / Columns) * CellSize});
        }
        if (auto* button = copy->GetComponent<engine::Button>())
            button->onClick.AddListener(this, std::function<void(LevelPickerMenu&)>(
                                                  [clicked = engine::Ref<engine::GameObject>(copy)](
                                                      LevelPickerMenu& m) { m.SelectLevel(clicked.Get()); }));
    }
    world().Destroy(original);
}

void LevelPickerMenu::SelectLevel(engine::GameObject* buttonClicked) {
    if (!buttonClicked) return;
    const int level = buttonClicked->transform.SiblingIndex() + 1;
    ScoreManager::Level = level;
    engine::PreferenceStore::Current().SetInt(PreferenceKeys::Level, level);
    if (GameController* controller = GameController::Instance.Get()) controller->Restart();
}

}  // namespace crease
