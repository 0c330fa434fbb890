// An on/off switch: each click flips it; its mark graphic shows while it is on.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Behaviour<Toggle, Selectable> {
  public:
    // Enabled exactly while the toggle is on.
    Ref<Graphic> graphic;
    // Raised with the new state whenever it changes, by the player or by SetIsOn.
    EventHook<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override { UpdateVisuals(); }

  protected:
    void PointerUp(Vec2 screenPosition, bool overThis) override;

  private:
    void UpdateVisuals() const;
    bool isOn_ = false;
};

}  // namespace engine
