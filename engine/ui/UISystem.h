// The UI's part in the frame, and the two reads of the UI from outside it: the pointer, hit-tested
// against the canvases in the input stage (presses, releases and clicks of buttons, dragging of
// sliders), and the flat draw list the front end renders every frame.
//
// Order, back to front (the draw list) and front to back (the pointer): root canvases by
// `sortingOrder`, equal orders in creation order; inside a canvas, depth first in hierarchy order,
// a parent before its children and later siblings in front of earlier ones; on one object, its
// graphics in the order they were added. Only objects active in the hierarchy, not being
// destroyed, under a root canvas that is enabled (with every nested canvas on the way enabled)
// take part; graphics and widgets must be enabled themselves.
//
// The pointer: the frontmost element under it that catches the pointer (a graphic with
// `raycastTarget`, or a widget's own rectangle) is hit; the press goes to the nearest enabled
// widget on that element's object or above it. Whatever is hit blocks everything behind it, and a
// widget that is not interactable takes nothing. A press and a release on the same widget click it;
// a release elsewhere does not.
//
// Keyboard focus: one button or toggle that a key acts on, for players without a touch screen.
// Only widgets a tap could reach take it: interactable, enabled, active, and hit by a press at their
// rectangle's centre, so a dialog's backdrop keeps the focus to the dialog's own buttons. The order
// is reading order (rows top to bottom, each row left to right). The focus drops by itself when its
// widget can no longer be reached (it went inactive, or a dialog now covers it), and when the
// player presses the pointer anywhere else. The front end decides which keys move and use it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class GameObject;
class World;

// One thing to draw, resolved to the screen: pixels, origin bottom left.
struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;  // valid until the end of the frame
    int canvasSortingOrder = 0;

    Rect rect;              // the element's whole rectangle, scales applied
    Vec2 pivot;             // the point rotation turns about
    float rotation = 0.0f;  // degrees, counter-clockwise on the screen, about `pivot`
    Color color;            // the graphic's colour times its widget's state tint

    // Images. A linear fill is already applied: `visibleRect` and the texture coordinates cover
    // the filled part only. A radial fill leaves them whole and sets `radial`; the front end cuts
    // the pie from `fillAmount`, `fillOrigin` (Image::Origin360) and `fillClockwise`.
    SpritePtr sprite;  // none: a white quad tinted by `color`
    Rect visibleRect;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    bool radial = false;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Texts, laid out by the front end inside `rect`.
    std::string text;
    float fontSize = 0.0f;  // pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    std::string font;
};

// The pointer as the UI sees it in one frame.
struct PointerSample {
    Vec2 position;          // screen pixels, origin bottom left
    bool pressed = false;   // the primary button went down in this frame
    bool held = false;      // the primary button is down at the end of this frame
    bool released = false;  // the primary button went up in this frame
};

// How the focused widget is marked in the draw list: two rounded shapes behind its graphics, a ring
// of `ringColor` with a thin `haloColor` line inside it, so that the mark reads on dark and light
// backgrounds alike. Widths are fractions of the widget's shorter side, at least `minimumPixels`.
struct FocusRingStyle {
    Color ringColor = Color::Black();
    Color haloColor = Color::White();
    SpritePtr sprite;  // the shape of both (none: plain rectangles)
    float ringWidth = 0.06f;
    float haloWidth = 0.035f;
    float minimumPixels = 2.0f;
};

// What lies under a screen point.
struct UIHit {
    GameObject* object = nullptr;   // the frontmost element that catches the pointer, or none
    Selectable* handler = nullptr;  // the widget a press there goes to, or none
};

class UISystem : public FrameSystem {
  public:
    using PointerSource = std::function<PointerSample()>;

    // Reads the pointer from the Input facade; the system must be added to the world after the
    // InputSystem, so that the frame's pointer is up to date when it reads it.
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Replaces where the pointer comes from (none restores the Input facade).
    void SetPointerSource(PointerSource source);
    // The Input facade's primary pointer in this frame.
    static PointerSample ReadInputPointer();

    // Lays out the UI, then hands this frame's press, drag and release to the widgets.
    void OnInput(World& world) override;

    // The widget the current press went to, while it lasts.
    Selectable* PressedSelectable() const { return pressed_.Get(); }

    // Keyboard focus (see the top of this file).
    Selectable* Focused() const { return focused_.Get(); }
    // Focuses `s` if it can take the focus now (see FocusOrder); returns whether it did.
    bool SetFocus(World& world, Selectable* s);
    void ClearFocus() { focused_.Reset(); }
    // Moves the focus `step` places along FocusOrder, wrapping at either end; with nothing focused
    // a step forward takes the first widget and a step back the last. Returns the new focus, or none
    // when no widget can take it.
    Selectable* MoveFocus(World& world, int step);
    // Every button and toggle that can take the focus now, in reading order.
    static std::vector<Selectable*> FocusOrder(World& world);
    // Where a tap presses `s`: the centre of its rectangle, if a tap there reaches it and it takes
    // the player's presses.
    static std::optional<Vec2> TapPoint(World& world, const Selectable& s);
    // The frontmost widget marked `answersEscape` that a tap could reach, or none.
    static Selectable* EscapeTarget(World& world);
    FocusRingStyle focusRing;

    // Whether the pointer is over an element that catches it, so that world input (swipes on the
    // board) can leave such presses to the UI.
    bool PointerOverUI(World& world) const;
    // The same for the current world, with its UI system's pointer; false when it has none.
    static bool PointerOverUI();
    // The UI system added to a world, or none.
    static UISystem* Of(const World& world);

    // What a press at a screen point would reach.
    static UIHit Raycast(World& world, Vec2 screenPoint);
    // The centre, in screen pixels, of the frontmost element that takes part in the UI (see the
    // order above) and has a rectangle, whose object is named `name`; none if there is none.
    // The headless driver taps there to click a button by name as a player would.
    static std::optional<Vec2> FindClickable(World& world, const std::string& name);
    // Everything to draw this frame, back to front. The renderer's single read of the UI.
    static std::vector<UIDrawItem> CollectDrawList(World& world);
    // Brings every UI element's Transform up to date with its layout and the screen (the draw
    // list and the input stage do this first).
    static void UpdateLayout(World& world);

  private:
    void Release(Vec2 position, bool canClick, World& world);

    PointerSource source_;
    Ref<Selectable> pressed_;
    Ref<Selectable> focused_;
};

}  // namespace engine
