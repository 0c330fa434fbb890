// The HUD's short-lived texts: a word of praise in three strengths, a text floating at a point of
// the 3D world, a signed coin transaction text under the coin counter, and the coin pop-up. The
// service sits on a screen-space canvas; the texts are templates created under it that animate and
// remove themselves. Every operation is static and acts through Instance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace crease {

class UIFeedback : public engine::Behaviour<UIFeedback> {
  public:
    enum class ReinforcementMagnitude { Good = 0, Great = 1, Perfect = 2 };

    static inline engine::Ref<UIFeedback> Instance;

    engine::Ref<engine::GameObject> coinPopUpPrefab;
    engine::Ref<engine::GameObject> coinTransactionPrefab;
    engine::Color addTransactionColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color subtractTransactionColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<engine::GameObject> popUpTextPrefab;
    engine::Ref<engine::GameObject> goodReinforcementTextPrefab;
    engine::Ref<engine::GameObject> greatReinforcementTextPrefab;
    engine::Ref<engine::GameObject> perfectReinforcementTextPrefab;
    std::vector<std::string> goodReinforcementStrings{"Good", "Nice", "Cool", "Neat"};
    std::vector<std::string> greatReinforcementStrings{"Great", "Sweet",     "Gnarly",     "Awesome",
                                                       "Wow",   "Beautiful", "Impressive", "Excellent",
                                                       "Solid", "Lovely",    "Groovy"};
    std::vector<std::string> perfectReinforcementStrings{
        "Bruh!",        "Jeeeez!",       "Dope!",          "Fire!",   "Super duper!", "Phenomenal!",
        "Flawless!",    "Fantastic!",    "Extraordinary!", "Superb!", "Perfect!",     "Amazing!",
        "Outstanding!", "Unbelievable!", "Sensational!",   "Wtf!",    "Magnificent!", "Magisterial!",
        "Terrific!",    "Spectacular!",  "Mind-blowing!"};

    // A value outside the three strengths does nothing.
    static void ShowReinforcementText(ReinforcementMagnitude magnitude);
    static void ShowReinforcementText(int magnitude);
    static void ShowPopUpTextRelativeToTransform(const std::string& value,
                                                 const engine::Transform* targetTransform,
                                                 engine::Vec3 worldSpaceOffset);
    static void ShowPopUpTextRelativeToWorldPosition(const std::string& value, engine::Vec3 position,
                                                     engine::Vec3 worldSpaceOffset);
    static void ShowCoinTransactionText(int amount);
    static void ShowCoinPopUp(int coinsAmount);

    // The strength's name ("Perfect").
    static const char* MagnitudeName(ReinforcementMagnitude magnitude);
    // "+12", "-5", "0": the transaction pattern "+#;-#;0".
    static std::string FormatTransaction(int amount);

    void Awake() override;
    void OnDestroy() override;

  private:
    // The created object's first text, for the templates whose text sits on a child.
    static engine::GameObject* CreateText(const engine::GameObject* prefab, const std::string& value);
};

}  // namespace crease
