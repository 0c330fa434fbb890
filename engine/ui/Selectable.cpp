// The state tint shared by the widgets.
#include "engine/ui/Selectable.h"

namespace engine {

Color Selectable::CurrentTint() const {
    if (transition == Transition::None) return Color::White();
    if (!interactable) return colors.disabledColor;
    return pressed_ ? colors.pressedColor : colors.normalColor;
}

}  // namespace engine
