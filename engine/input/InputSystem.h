// The engine's input service. The front end (translating SDL events) or the headless driver queues
// raw events at any time; they take effect in the input stage of the next frame, in the order they
// were queued. The system then holds the frame's state that the Input facade reports, feeds the
// swipe recogniser (FingerGestures) and delivers the per-object pointer callbacks.
//
// Fingers and the mouse, one rule:
// - The primary mouse button plays finger 0 (MouseFingerId) whenever no real finger is down, unless
//   the front end declared a touch screen (SetTouchPresent(true)): it then appears among the
//   touches and can swipe. This is how the desktop and the headless driver's `press/move/release`
//   swipe. A real finger that goes down takes over: the mouse's finger is cancelled.
// - Real fingers always appear among the touches. The primary finger (one that goes down while no
//   finger is primary) also drives pointer button 0 and the pointer position, as on a phone, so the game's
//   pointer code works there. Pointer button 0 counts as held while the mouse button or the
//   primary finger is down. The front end must drop the mouse events SDL synthesises from touches.
//
// Several events in one frame are all kept: a press and a release make Down and Up both true in
// that frame. A finger that goes down and lifts within one frame shows as Began in that frame and
// as Ended in the next (its swipe, if any, is reported in the first).
//
// Pointer callbacks (Component::OnPointerDown/Up/Enter/Exit) need a raycaster: the physics glue
// installs one that returns the object whose collider a ray hits first. Without one, no pointer
// callbacks are sent. The ray goes from Camera::Main() through the pointer.
//
// A scripted swipe (the headless driver): QueueFingerDown, run a frame, QueueFingerMove and
// QueueFingerUp, run a frame; FingerGestures reports the swipe in that second frame's input stage.
//
// The system must outlive the worlds it is added to (or be removed from them first).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/FingerGestures.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"

namespace engine {

class GameObject;
class Component;

class InputSystem : public FrameSystem {
  public:
    static constexpr int MouseButtonCount = 3;
    static constexpr int MouseFingerId = 0;

    using PointerRaycaster = std::function<GameObject*(const Ray&)>;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system the Input facade reads: the latest one constructed that is still alive.
    static InputSystem* Current();

    // --- raw events (any thread); bad values are logged and dropped ---
    void QueuePointerDown(Vec2 pixel, int button = 0);
    void QueuePointerMove(Vec2 pixel);
    void QueuePointerUp(Vec2 pixel, int button = 0);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);
    void QueueFingerDown(int fingerId, Vec2 pixel);
    void QueueFingerMove(int fingerId, Vec2 pixel);
    void QueueFingerUp(int fingerId, Vec2 pixel);
    void QueueFingerCancel(int fingerId);
    // The window lost focus: everything held is released (keys and buttons report Up), fingers are
    // cancelled.
    void QueueReleaseAll();
    std::size_t PendingEventCount() const;

    // The device has a touch screen: the mouse no longer plays finger 0.
    void SetTouchPresent(bool present);
    bool TouchPresent() const { return touchPresent_; }

    void SetPointerRaycaster(PointerRaycaster raycaster);

    FingerGestures& Gestures() { return gestures_; }
    const FingerGestures& Gestures() const { return gestures_; }

    // --- this frame's state (what Input reports) ---
    bool MouseButtonDown(int button) const;
    bool MouseButtonHeld(int button) const;
    bool MouseButtonUp(int button) const;
    Vec2 PointerPosition() const { return pointerPosition_; }
    bool KeyDown(KeyCode key) const;
    bool KeyHeld(KeyCode key) const;
    bool KeyUp(KeyCode key) const;
    bool AnyKeyDown() const { return keysDown_.any(); }
    std::vector<Touch> Touches() const;
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* TouchAt(int index) const;
    // The objects the pointer callbacks remember (none when destroyed).
    GameObject* HoveredObject() const;
    GameObject* PressedObject() const;

    void OnInput(World& world) override;

  private:
    enum class EventKind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        ReleaseAll
    };
    struct RawEvent {
        EventKind kind;
        int code;  // button, key or finger id
        Vec2 position;
    };
    struct TouchState {
        Touch touch;
        bool emulated = false;    // the mouse playing finger 0
        bool endPending = false;  // lifted in the frame it began; shows its end next frame
        TouchPhase endPhase = TouchPhase::Ended;
    };
    struct PrimaryTransition {
        bool down;
        Vec2 position;
    };

    void Enqueue(RawEvent event);
    void BeginFrame();
    void Apply(const RawEvent& event, double now);
    bool MousePlaysFinger() const;
    // Reports Down or Up (and, for the primary button, a transition for the pointer callbacks)
    // when a change of its sources changed whether the button counts as held.
    void PointerHoldChanged(int button, bool heldBefore, Vec2 position);
    TouchState* ActiveTouch(int fingerId, bool emulated);
    void BeginTouch(int fingerId, Vec2 position, bool emulated, double now);
    void MoveTouch(TouchState& state, Vec2 position);
    void EndTouch(TouchState& state, Vec2 position, bool canceled, double now);
    void DeliverPointerCallbacks();
    GameObject* CastPointer(Vec2 position);
    void UpdateHover(GameObject* hit);
    static void Send(GameObject* object, void (Component::*callback)());

    mutable std::mutex queueMutex_;
    std::vector<RawEvent> queue_;

    std::array<bool, MouseButtonCount> mouseHeld_{};  // the mouse's own buttons
    std::array<bool, MouseButtonCount> buttonDown_{};
    std::array<bool, MouseButtonCount> buttonUp_{};
    Vec2 pointerPosition_;
    std::bitset<KeyCodeLimit> keysHeld_;
    std::bitset<KeyCodeLimit> keysDown_;
    std::bitset<KeyCodeLimit> keysUp_;
    std::vector<TouchState> touches_;
    bool touchPresent_ = false;
    bool hasPrimaryFinger_ = false;  // the primary finger also holds pointer button 0
    int primaryFinger_ = 0;

    FingerGestures gestures_;

    PointerRaycaster raycaster_;
    std::vector<PrimaryTransition> primaryTransitions_;
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
};

}  // namespace engine
