// A button's answer to the player's press and release.
#include "engine/ui/Button.h"

namespace engine {

void Button::PointerDown(Vec2 /*screenPosition*/) {
    onPress.Invoke();
}

void Button::PointerUp(Vec2 /*screenPosition*/, bool overThis) {
    onRelease.Invoke();
    // Interactable is asked again: a button switched off while held must not click.
    if (overThis && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
