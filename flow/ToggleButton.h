// The on and off pictures of a settings toggle. The button's object is named after the setting's
// preference key ("Sound", "Vibrate"): the toggle reads the stored state under that name, and the
// same button's ToggleSettings stores it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

class ToggleButton : public engine::Behaviour<ToggleButton> {
  public:
    engine::Ref<engine::GameObject> onImage;
    engine::Ref<engine::GameObject> offImage;
    // Authored true: always starts on. Afterwards the state shown.
    bool active = false;

    void Toggle();

    void Start() override;

  private:
    void ShowState();
};

}  // namespace crease
