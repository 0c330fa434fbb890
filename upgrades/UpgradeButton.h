// One levelled upgrade's buy button: its price, the bar of its level, dimming when the player
// cannot afford it, or the panel of another way to pay.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/ProgressBar.h"

namespace crease {

enum class UpgradeName { Speed = 0, Strength = 1, Kick = 2 };
enum class PaymentAlternative { Ad = 0, Follow = 1, Like = 2, Null = 3 };

const char* UpgradeKey(UpgradeName name);

class UpgradeButton : public engine::Behaviour<UpgradeButton> {
  public:
    engine::Ref<engine::Button> button;
    engine::Ref<ProgressBar> progressBar;
    int price = 0;
    int initial_price = 10;
    std::vector<engine::Ref<engine::Text>> priceTexts;
    UpgradeName upgradeName = UpgradeName::Speed;
    int _level = 0;
    int max_Level = 60;
    PaymentAlternative paymentAlternative = PaymentAlternative::Ad;
    engine::Ref<engine::GameObject> followPanel;
    engine::Ref<engine::GameObject> likePanel;
    engine::Ref<engine::GameObject> adPanel;

    int Level() const { return _level; }
    void SetLevel(int value);
    float ProgressBarValue(float percentage) const;
    void UpdatePrice(int newPrice);
    void UpdateAffordability(bool affordable, PaymentAlternative alternative);
    void SetInteractable(bool interactable);
};

}  // namespace crease
