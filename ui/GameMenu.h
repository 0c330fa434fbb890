// The in-game HUD. Whether it shows from the start is authored through its canvas: a HUD whose
// canvas is disabled in the scene starts hidden and appears, canvas enabled, once the game
// controller activates it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "ui/Menu.h"

namespace crease {

class GameMenu : public engine::Behaviour<GameMenu, Menu> {
  public:
    static inline engine::Ref<GameMenu> Instance;

    bool wasActiveOnStart = false;
    engine::Ref<engine::Canvas> canvas;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace crease
