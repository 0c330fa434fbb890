// Praise, pop-up and coin texts.
#include "ui/UIFeedback.h"

#include "camera/CameraController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "ui/CoinMenu.h"
#include "ui/CoinPopUpMenu.h"

namespace crease {

// Turns static calls into short-lived text objects, all acting through Instance, which Awake sets
// and OnDestroy clears. The praise, pop-up and transaction calls each choose a template and pass
// it to CreateText, which instantiates it under the service's transform and fills in the text. The
// pop-up and transaction calls then recolour or move that text, while the coin pop-up is
// instantiated without a parent and started through its own component. A Show call made while
// Instance is empty returns without creating anything.
void UIFeedback::Awake() {
    Instance = this;
}

void UIFeedback::OnDestroy() {
    // If a newer service has already taken over Instance, destroying the older one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

const char* UIFeedback::MagnitudeName(ReinforcementMagnitude magnitude) {
    switch (magnitude) {
        case ReinforcementMagnitude::Good:
            return "Good";
        case ReinforcementMagnitude::Great:
            return "Great";
        case ReinforcementMagnitude::Perfect:
            return "Perfect";
    }
    // Reached only by a value cast from outside the three enumerators.
    return "?";
}

std::string UIFeedback::FormatTransaction(int amount) {
    // std::to_string writes no plus sign, so it is added here: 12 becomes "+12".
    if (amount > 0) return "+" + std::to_string(amount);
    // In 64 bits, so that the most negative amount keeps its digits.
    if (amount < 0) return "-" + std::to_string(-static_cast<long long>(amount));
    return "0";
}

// Returns null without a service, a template or a copy. A copy that holds no Text is still
// returned, so callers that move or colour the text look it up again and check it.
engine::GameObject* UIFeedback::CreateText(const engine::GameObject* prefab, const std::string& value) {
    UIFeedback* service = Instance.Get();
    if (!service || !prefab) return nullptr;
    engine::GameObject* created = service->world().Instantiate(prefab, &service->transform(), false);
    if (!created) return nullptr;
    if (auto* text = created->GetComponentInChildren<engine::Text>(true)) text->text = value;
    return created;
}

void UIFeedback::ShowReinforcementText(ReinforcementMagnitude magnitude) {
    UIFeedback* service = Instance.Get();
    if (!service) return;
    const engine::GameObject* prefab = nullptr;
    const std::vector<std::string>* words = nullptr;
    switch (magnitude) {
        case ReinforcementMagnitude::Good:
            prefab = service->goodReinforcementTextPrefab.Get();
            words = &service->goodReinforcementStrings;
            break;
        case ReinforcementMagnitude::Great:
            prefab = service->greatReinforcementTextPrefab.Get();
            words = &service->greatReinforcementStrings;
            break;
        case ReinforcementMagnitude::Perfect:
            prefab = service->perfectReinforcementTextPrefab.Get();
            words = &service->perfectReinforcementStrings;
            break;
        // Leaving here also keeps words from being dereferenced while still null.
        default:
            return;
    }
    // An empty list has no valid index to draw, so no text is created.
    if (words->empty()) return;
    const std::string& word =
        (*words)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(words->size())))];
    engine::Log::Info(std::string("Praise: ") + MagnitudeName(magnitude) + " \"" + word + "\"");
    CreateText(prefab, word);
}

void UIFeedback::ShowReinforcementText(int magnitude) {
    // The bounds mirror the enumerator values 0 to 2 and must change with them, because the cast
    // itself checks nothing.
    if (magnitude < 0 || magnitude > 2) return;
    ShowReinforcementText(static_cast<ReinforcementMagnitude>(magnitude));
}

void UIFeedback::ShowPopUpTextRelativeToTransform(const std::string& value,
                                                  const engine::Transform* targetTransform,
                                                  engine::Vec3 worldSpaceOffset) {
    if (!targetTransform) return;
    ShowPopUpTextRelativeToWorldPosition(value, targetTransform->Position(), worldSpaceOffset);
}

void UIFeedback::ShowPopUpTextRelativeToWorldPosition(const std::string& value, engine::Vec3 position,
                                                      engine::Vec3 worldSpaceOffset) {
    UIFeedback* service = Instance.Get();
    if (!service) return;
    CameraController* cameras = CameraController::Instance.Get();
    // The controller's main camera is preferred and Camera::Main is the fallback; with neither
    // there is no projection, so nothing is created.
    engine::Camera* camera = cameras ? cameras->mainCamera.Get() : nullptr;
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return;
    // The offset is added before projection, so it is a distance in the world and not in pixels.
    const engine::Vec3 screen = camera->WorldToScreenPoint(position + worldSpaceOffset);
    engine::Log::Info("Pop-up: " + value);
    engine::GameObject* created = CreateText(service->popUpTextPrefab.Get(), value);
    if (!created) return;
    // The text's own transform is moved, which may be a child of the created object. Screen
    // coordinates serve as its position, and the projected z is replaced by 0.
    if (auto* text = created->GetComponentInChildren<engine::Text>(true))
        text->transform().SetPosition({screen.x, screen.y, 0.0f});
}

void UIFeedback::ShowCoinTransactionText(int amount) {
    UIFeedback* service = Instance.Get();
    if (!service) return;
    engine::GameObject* created = CreateText(service->coinTransactionPrefab.Get(), FormatTransaction(amount));
    if (!created) return;
    auto* text = created->GetComponentInChildren<engine::Text>(true);
    if (!text) return;
    // An amount of 0 takes the add colour.
    text->color = amount < 0 ? service->subtractTransactionColor : service->addTransactionColor;
    // Without a coin menu or its counter, the text stays where its template placed it.
    if (CoinMenu* coins = CoinMenu::Instance.Get())
        if (engine::Text* counter = coins->coinText.Get()) {
            const engine::Vec3 p = counter->transform().Position();
            // Keeps the counter's x and sits 120 units lower: a counter at y 1800 puts the text at
            // 1680.
            text->transform().SetPosition({p.x, p.y - 120.0f, 0.0f});
        }
}

void UIFeedback::ShowCoinPopUp(int coinsAmount) {
    UIFeedback* service = Instance.Get();
    if (!service || !service->coinPopUpPrefab) return;
    engine::GameObject* created = service->world().Instantiate(service->coinPopUpPrefab.Get());
    CoinPopUpMenu* popUp = created ? created->GetComponentInChildren<CoinPopUpMenu>(true) : nullptr;
    if (!popUp) {
        engine::Log::Error("UIFeedback: the coin pop-up template has no CoinPopUpMenu");
        return;
    }
    popUp->Show(coinsAmount);
}

}  // namespace crease
