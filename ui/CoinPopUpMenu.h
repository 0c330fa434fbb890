// The coin pop-up: the awarded amount counting up behind a plus sign, and coin images that fly on
// curved paths to the coin counter, which steps up and pulses as each arrives, so that it reaches
// the new total with the last one. The coins must already be in the balance when it shows.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/Menu.h"

namespace crease {

class PopUpCoin;

class CoinPopUpMenu : public engine::Behaviour<CoinPopUpMenu, Menu> {
  public:
    engine::Ref<engine::GameObject> coinTemplate;
    engine::Ref<PopUpCoin> coinTemplateLerper;
    engine::Ref<engine::Text> coinText;
    std::vector<engine::Ref<engine::GameObject>> coins;
    float coinCountValue = 0.0f;
    // Counting speed: larger is faster.
    float numberLerpTime = 3.0f;
    float coinAmountMultiplier = 0.5f;
    int coinsImagesCollected = 0;
    int coinsAmount = 0;
    bool shown = false;

    void Show(int _coinsAmount);
    void CoinCollected();

    void Update() override;

  private:
    // The counter's text, when there is a counter.
    static void SetCounter(long long value);
};

}  // namespace crease
