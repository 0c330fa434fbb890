// Buying upgrades.
#include "upgrades/UpgradeManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/ScoreManager.h"

namespace crease {

// Sells three upgrades for coins, treating the levels in the preference store as the source for
// buttons and prices. Start loads levels, then prices, then affordability, because the last
// compares the balance with the price held by each button. BuyUpgrade takes the coins and reaches
// Upgrade through pressedUpgradeButton; Upgrade stores the next level and refreshes every button,
// since spending can put the others out of reach.
int UpgradeManager::StoredLevel(UpgradeName name) {
    return engine::PreferenceStore::Current().GetInt(UpgradeKey(name));
}

// Each level multiplies the price by 1.07^3.2, about 1.24, and the result is truncated: from an
// initial 10, level 1 costs 10 and level 2 costs 12.
int UpgradeManager::GetPrice(int level, int initialPrice) {
    const float e = static_cast<float>(level - 1) * 3.2f;
    const float price = std::pow(1.07f, e) * static_cast<float>(initialPrice);
    // Past what a 32-bit balance can hold, the price is out of reach rather than wrapped around.
    if (!(price < static_cast<float>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    // Converting a float outside the int range is undefined, so a hugely negative price is clamped
    // too.
    if (!(price > static_cast<float>(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return static_cast<int>(price);
}

void UpgradeManager::Start() {
    Initialize();
    paymentAlternative = PaymentAlternative::Null;
    UpdatePrices();
    UpdateAffordability();
}

void UpgradeManager::Initialize() {
    upgradeButtons = {speedButton, strengthButton, kickButton};
    for (const auto& b : upgradeButtons)
        if (UpgradeButton* button = b.Get()) button->SetLevel(StoredLevel(button->upgradeName));
    if (const UpgradeButton* speed = speedButton.Get()) maxSpeedUpgrades = speed->max_Level;
    if (const UpgradeButton* strength = strengthButton.Get()) maxStrengthUpgrades = strength->max_Level;
}

void UpgradeManager::UpdatePrices() {
    for (const auto& b : upgradeButtons)
        if (UpgradeButton* button = b.Get())
            button->UpdatePrice(GetPrice(StoredLevel(button->upgradeName), button->initial_price));
}

void UpgradeManager::UpdateAffordability() {
    const int coins = ScoreManager::Coins();
    for (const auto& b : upgradeButtons)
        if (UpgradeButton* button = b.Get())
            button->UpdateAffordability(coins >= button->price, paymentAlternative);
}

void UpgradeManager::BuyUpgrade(UpgradeButton& button) {
    pressedUpgradeButton = &button;
    const int coins = ScoreManager::Coins();
    // A price below 0 would pay the player; nothing is sold for less than nothing.
    if (button.price < 0 || coins < button.price) return;
    // Paid before Upgrade runs, so its affordability pass sees the reduced balance.
    ScoreManager::SetCoins(coins - button.price);
    Upgrade();
}

void UpgradeManager::Upgrade() {
    engine::Log::Info(UpgradedLog);
    if (UpgradeButton* button = pressedUpgradeButton.Get()) {
        const int level = StoredLevel(button->upgradeName);
        // The largest int stays as it is, because adding 1 would overflow.
        const int next = level < std::numeric_limits<int>::max() ? level + 1 : level;
        engine::PreferenceStore::Current().SetInt(UpgradeKey(button->upgradeName), next);
        button->SetLevel(next);
    }
    UpdatePrices();
    UpdateAffordability();
}

// Upgrades whichever button was pressed last, after 0.3 real seconds and without taking coins.
engine::Routine UpgradeManager::UpgradeWithDelay() {
    co_await engine::Wait::RealSeconds(0.3f);
    paymentAlternative = PaymentAlternative::Null;
    Upgrade();
}

}  // namespace crease
