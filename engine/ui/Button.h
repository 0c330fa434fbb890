// A push button: a press and a release on it make a click.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Behaviour<Button, Selectable> {
  public:
    // Component's delayed calls by name stay reachable next to the click's Invoke.
    using Component::Invoke;

    // Raised when the player presses and then releases on the button while it is interactable.
    EventHook<> onClick;
    // Raised when the player's press on the button begins, and when that press ends (wherever it
    // ends, even if the button has stopped being interactable meanwhile): hold-to-act listeners
    // use these.
    EventHook<> onPress;
    EventHook<> onRelease;

    // Invoking the click from code (a listener that starts the game "as if the play button had
    // been clicked"): runs onClick whether or not the button is interactable or active, because
    // the caller has already decided. Only the player's path is gated by `interactable`.
    void Invoke() const { onClick.Invoke(); }

  protected:
    void PointerDown(Vec2 screenPosition) override;
    void PointerUp(Vec2 screenPosition, bool overThis) override;
};

}  // namespace engine
