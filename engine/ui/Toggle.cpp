// The toggle's state and its mark.
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and mark are both updated before the event is raised, so a listener that reads IsOn or
    // calls SetIsOn again starts from the new state.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateVisuals();
}

void Toggle::UpdateVisuals() const {
    if (Graphic* mark = graphic.Get()) mark->SetEnabled(isOn_);
}

void Toggle::PointerUp(Vec2 /*screenPosition*/, bool overThis) {
    if (overThis && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
