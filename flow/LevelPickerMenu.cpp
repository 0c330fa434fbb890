// The level picker.
#include "flow/LevelPickerMenu.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameController.h"
#include "flow/LevelResults.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"

namespace crease {

namespace {

// Builds one button per catalogue level by copying a template, marks each with its number, lock
// state and best stars, and lays them out as a grid that shrinks when it is too tall. The copies
// are made in level order, because a click carries only the button and its level is read back from
// its place among its siblings. Picking a level stores the number in the score service and in the
// preferences, then restarts through the game controller.
std::string StarText(int count) {
    std::string stars;
    for (int i = 0; i < count; ++i) stars += "\u2605";
    return stars;
}

}  // namespace

void LevelPickerMenu::Start() {
    engine::GameObject* original = templateButton.Get();
    if (!original) return;
    engine::Transform* parent = original->transform.Parent();
    templateButtonsParent = parent ? parent->gameObject() : nullptr;
    GameController* controller = GameController::Instance.Get();
    const int count = controller && controller->levelsData ? controller->levelsData->LevelsCount() : 0;
    // A save from before the highest level was kept has only the level to play.
    LevelResults::RaiseHighestLevel(ScoreManager::Level);
    // Read after the raise above, so the level being played is never locked: with nothing stored
    // and the player on level 7, levels 1 to 7 are open.
    const int highest = LevelResults::HighestLevel();
    for (int i = 1; i <= count; ++i) {
        engine::GameObject* copy = world().Instantiate(original, parent, false);
        copy->name = std::to_string(i);
        const bool locked = lockBeyondHighest && i > highest;
        auto* label = copy->GetComponentInChildren<engine::Text>(true);
        if (label) label->text = copy->name;
        auto* image = copy->GetComponent<engine::Image>();
        // Past the end of the catalogue no button matches, so none is marked as current.
        if (i == ScoreManager::Level && image) image->color = currentColor;
        if (locked) {
            if (image) image->color = lockedColor;
            if (label) label->color = lockedLabelColor;
            if (auto* button = copy->GetComponent<engine::Button>()) button->interactable = false;
        }
        // Within the catalogue a level's number is also its board's place, so it can look up the
        // best directly.
        const int stars = LevelResults::LoadBest(i).stars;
        if (engine::Transform* all = copy->transform.Find("Stars/All"))
            if (auto* text = all->gameObject()->GetComponent<engine::Text>())
                text->text = locked ? "" : StarText(3);
        if (engine::Transform* earned = copy->transform.Find("Stars/Earned"))
            if (auto* text = earned->gameObject()->GetComponent<engine::Text>()) text->text = StarText(stars);
        if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
            // The middle column sits at x = 0 and rows go downwards. Level 1 lands at (-360, 0),
            // level 5 at (360, 0) and level 8, with index 7, at (0, -180).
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
    // With the template gone the first copy is child 0, which SelectLevel reads as level 1.
    world().Destroy(original);
    // A long catalogue shrinks the grid until every row fits the space it was given: the area's
    // height at the scale it was authored with, which is what the card shows of it.
    if (parent && count > 0)
        if (auto* area = parent->gameObject()->GetComponent<engine::RectTransform>()) {
            // Rounds up to whole rows: 12 levels need (12 + 4) / 5 = 3.
            const float rows = static_cast<float>((count + Columns - 1) / Columns);
            const float needed = rows * CellSize;
            const float scale = parent->LocalScale().x;
            const float shown = area->SizeDelta().y * scale;
            if (shown > 0 && needed * scale > shown) {
                // Replaces the authored scale instead of multiplying it. With height 900 at scale
                // 0.5, 450 is shown; 30 levels need 1080, so the new scale is 450 / 1080, about
                // 0.42. A grid that already fits is never enlarged.
                const float fit = shown / needed;
                parent->SetLocalScale({fit, fit, 1.0f});
            }
        }
}

void LevelPickerMenu::SelectLevel(engine::GameObject* buttonClicked) {
    if (!buttonClicked) return;
    const int level = buttonClicked->transform.SiblingIndex() + 1;
    // The button of a locked level is not interactable; a script's direct call is refused the same.
    if (lockBeyondHighest && level > LevelResults::HighestLevel()) return;
    // Set before the restart, so that the picked level is already current when it runs. Without a
    // controller the choice is still stored.
    ScoreManager::Level = level;
    engine::PreferenceStore::Current().SetInt(PreferenceKeys::Level, level);
    if (GameController* controller = GameController::Instance.Get()) controller->Restart();
}

}  // namespace crease
