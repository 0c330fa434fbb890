// What every widget the player can press shares (buttons, sliders, toggles): whether it takes the
// pointer, the graphic it tints to show its state, and the press the UI system hands it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
};

class Selectable : public Component {
  public:
    static constexpr unsigned ComponentKinds = KindSelectable;
    using KindOwner = Selectable;
    enum class Transition { None, ColorTint };

    Selectable() = default;
    // A copy starts unpressed: a press belongs to the widget the player touched.
    Selectable(const Selectable& o)
        : Component(o),
          interactable(o.interactable),
          targetGraphic(o.targetGraphic),
          transition(o.transition),
          colors(o.colors),
          answersEscape(o.answersEscape) {}

    // A widget that is not interactable ignores the player (it still blocks presses to whatever
    // lies behind it); code can still drive it.
    bool interactable = true;
    // Tinted by `colors` to show the state; the tint multiplies the graphic's own colour.
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The way out of the screen or dialog it sits on (Close, Cancel, Back...): the Escape key
    // presses the frontmost such widget that a tap could reach (UISystem::EscapeTarget).
    bool answersEscape = false;

    // Interactable, and its object active and itself enabled.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    // A press that began on this widget is still held.
    bool IsPressed() const { return pressed_; }
    // The colour the target graphic is multiplied by in the current state.
    Color CurrentTint() const;

    void OnDisable() override { pressed_ = false; }

  protected:
    friend class UISystem;
    // The pointer went down on this widget (which was interactable then).
    virtual void PointerDown(Vec2 screenPosition) { (void)screenPosition; }
    // The pointer moved while the press lasts.
    virtual void PointerDrag(Vec2 screenPosition) { (void)screenPosition; }
    // The press ended; `overThis` says whether it ended on this widget.
    virtual void PointerUp(Vec2 screenPosition, bool overThis) {
        (void)screenPosition;
        (void)overThis;
    }

    bool pressed_ = false;
};

}  // namespace engine
