// An upgrade's button.
#include "upgrades/UpgradeButton.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "flow/GameController.h"

namespace crease {

// Maps upgrades to preference keys and keeps one buy button in step with its level, price and
// affordability. SetLevel shapes the level through ProgressBarValue before it reaches the bar.
// UpdateAffordability chooses between an enabled button, a dimmed one and an enabled one with a
// payment panel, leaving the dimming to SetInteractable.
const char* UpgradeKey(UpgradeName name) {
    // Levels are stored under these strings, so changing one would lose sight of the levels
    // already saved.
    switch (name) {
        case UpgradeName::Speed:
            return "Speed";
        case UpgradeName::Strength:
            return "Strength";
        case UpgradeName::Kick:
            return "Kick";
    }
    return "Speed";
}

void UpgradeButton::SetLevel(int value) {
    if (value == _level) return;
    _level = value;
    // Level 1 gives 0 and max_Level gives 1; with a maximum of 60, level 31 gives 30/59, about
    // 0.51, before the curve.
    if (ProgressBar* bar = progressBar.Get())
        bar->SetValue(ProgressBarValue(static_cast<float>(value - 1) / static_cast<float>(max_Level - 1)));
}

float UpgradeButton::ProgressBarValue(float percentage) const {
    const GameController* controller = GameController::Instance.Get();
    // Without a controller or its settings there is no curve, so the bar shows the plain fraction.
    if (!controller || !controller->settingsData) return percentage;
    return controller->settingsData->progressCurve.Evaluate(percentage);
}

void UpgradeButton::UpdatePrice(int newPrice) {
    price = newPrice;
    for (const auto& t : priceTexts)
        if (engine::Text* text = t.Get()) text->text = std::to_string(newPrice);
}

void UpgradeButton::UpdateAffordability(bool affordable, PaymentAlternative alternative) {
    if (affordable) {
        SetInteractable(true);
        return;
    }
    if (alternative == PaymentAlternative::Null) {
        SetInteractable(false);
        return;
    }
    SetInteractable(true);
    paymentAlternative = alternative;
    // All three are hidden first, so a panel from an earlier alternative does not stay beside the
    // new one.
    for (const auto* panel : {&adPanel, &followPanel, &likePanel})
        if (engine::GameObject* o = panel->Get()) o->SetActive(false);
    const engine::Ref<engine::GameObject>& shown = alternative == PaymentAlternative::Ad       ? adPanel
                                                   : alternative == PaymentAlternative::Follow ? followPanel
                                                                                               : likePanel;
    if (engine::GameObject* o = shown.Get()) o->SetActive(true);
}

void UpgradeButton::SetInteractable(bool interactable) {
    engine::Button* b = button.Get();
    if (!b || b->interactable == interactable) return;
    b->interactable = interactable;
    // Applied to texts and child images; an image on the button's own object keeps its alpha.
    const float alpha = interactable ? 1.0f : 0.6666667f;
    engine::GameObject* own = b->gameObject();
    for (engine::Image* image : own->GetComponentsInChildren<engine::Image>())
        if (image->gameObject() != own) image->color.a = alpha;
    for (engine::Text* text : own->GetComponentsInChildren<engine::Text>()) text->color.a = alpha;
}

}  // namespace crease
