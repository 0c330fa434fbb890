// The upgrade panel: three levelled upgrades (speed, strength, kick) bought with coins at prices
// that grow with each level; the levels live in the preference store.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "upgrades/UpgradeButton.h"

namespace crease {

class UpgradeManager : public engine::Behaviour<UpgradeManager> {
  public:
    static constexpr const char* UpgradedLog = "upgraded ****";

    engine::Ref<UpgradeButton> speedButton;
    engine::Ref<UpgradeButton> strengthButton;
    engine::Ref<UpgradeButton> kickButton;
    std::vector<engine::Ref<UpgradeButton>> upgradeButtons;
    static inline int maxSpeedUpgrades = 0;
    static inline int maxStrengthUpgrades = 0;
    static inline int maxKickUpgrades = 0;
    PaymentAlternative paymentAlternative = PaymentAlternative::Null;
    engine::Ref<UpgradeButton> pressedUpgradeButton;
    bool listeningForReward = false;

    void Start() override;
    void Initialize();
    void UpdatePrices();
    void UpdateAffordability();
    void BuyUpgrade(UpgradeButton& button);
    void Upgrade();
    static int GetPrice(int level, int initialPrice);
    engine::Routine UpgradeWithDelay();
    void CreatePaymentAlternative() { paymentAlternative = PaymentAlternative::Null; }

    // The level bought of an upgrade, as stored.
    static int StoredLevel(UpgradeName name);
};

}  // namespace crease
