// The coin pop-up.
#include "ui/CoinPopUpMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "flow/ScoreManager.h"
#include "ui/CoinMenu.h"
#include "ui/PopUpCoin.h"

namespace crease {

void CoinPopUpMenu::SetCounter(long long value) {
    if (CoinMenu* menu = CoinMenu::Instance.Get())
        if (engine::Text* text = menu->coinText.Get()) text->text = std::to_string(value);
}

void CoinPopUpMenu::Show(int _coinsAmount) {
    shown = true;
    coinsAmount = _coinsAmount;
    if (coinsAmount == 0) {
        gameObject()->SetActive(false);
        return;
    }
    CoinMenu* menu = CoinMenu::Instance.Get();
    PopUpCoin* lerper = coinTemplateLerper.Get();
    if (lerper && menu)
        if (engine::Text* counter = menu->coinText.Get())
            lerper->targetTransform = counter->gameObject()->GetComponent<engine::RectTransform>();
    // Truncated towards zero, as the images are counted.
    const int images = static_cast<int>(coinAmountMultiplier * static_cast<float>(coinsAmount));
    if (engine::GameObject* image = coinTemplate.Get()) {
        engine::Transform* parent = image->transform.Parent();
        for (int i = 0; i < images; ++i) {
            engine::GameObject* clone = world().Instantiate(image, parent, false);
            coins.emplace_back(clone);
            if (auto* coin = clone->GetComponent<PopUpCoin>()) coin->coinPopUpMenu = this;
        }
        world().Destroy(image);
    }
    const long long total = ScoreManager::Coins();
    if (coins.empty()) {
        // Too few coins for an image: nothing will arrive to bring the counter up, so it shows the
        // total at once, with one pulse for the award.
        SetCounter(total);
        if (menu) menu->AddCoin();
        return;
    }
    SetCounter(total - coinsAmount);
}

void CoinPopUpMenu::Update() {
    if (!shown) return;
    const float n = static_cast<float>(coinsAmount);
    const float t = std::clamp(engine::Time::DeltaTime() * numberLerpTime, 0.0f, 1.0f);
    // Aimed one past the amount, so that the exponential approach reaches it in finite time.
    const float v = coinCountValue + ((n + 1.0f) - coinCountValue) * t;
    coinCountValue = std::clamp(v, std::min(0.0f, n), std::max(0.0f, n));
    if (engine::Text* text = coinText.Get())
        text->text = "+" + std::to_string(static_cast<long long>(coinCountValue));
}

void CoinPopUpMenu::CoinCollected() {
    coinsImagesCollected += 1;
    if (CoinMenu* menu = CoinMenu::Instance.Get()) menu->AddCoin();
    if (coins.empty()) return;
    const float share = static_cast<float>(coinsImagesCollected) / static_cast<float>(coins.size());
    const long long shown_ = static_cast<long long>(share * static_cast<float>(coinsAmount));
    SetCounter(static_cast<long long>(ScoreManager::Coins()) - coinsAmount + shown_);
}

}  // namespace crease
