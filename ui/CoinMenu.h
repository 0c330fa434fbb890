// The coin counter. Its text shows the balance, and its place on the screen is where flying coins
// go and coin texts appear.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/Menu.h"

namespace crease {

class CoinMenu : public engine::Behaviour<CoinMenu, Menu> {
  public:
    static inline engine::Ref<CoinMenu> Instance;

    engine::Ref<engine::Text> coinText;

    // Restarts the "Add Coin" pulse from its beginning and gives a medium tap.
    void AddCoin();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace crease
