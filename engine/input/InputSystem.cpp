// The input stage: raw events applied in order, then swipes, then pointer callbacks.
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// Live systems, oldest first; the facade reads the newest. A list rather than a single pointer so
// that systems may go away in any order.
std::vector<InputSystem*>& LiveSystems() {
    // Built on first use, so a system constructed during static initialisation still finds the
    // list ready.
    static std::vector<InputSystem*> systems;
    return systems;
}

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::string Describe(Vec2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

bool ValidKey(KeyCode key) {
    int code = static_cast<int>(key);
    // The code later serves as an index into the key sets, so the range check has to hold before
    // they are touched.
    return key != KeyCode::None && code > 0 && code < KeyCodeLimit && IsKnownKeyCode(key);
}

bool ValidButton(int button) {
    return button >= 0 && button < InputSystem::MouseButtonCount;
}

// An object whose destruction (or an ancestor's) has been asked for hears no more pointer
// callbacks, though it stays readable until the end of the frame.
bool Doomed(const GameObject* object) {
    // Walks from the object itself up to the root, since destroying a parent takes its children
    // with it.
    for (const Transform* t = &object->transform; t; t = t->Parent())
        if (t->gameObject()->IsDestroying()) return true;
    return false;
}

bool Ended(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

}  // namespace

InputSystem::InputSystem() {
    LiveSystems().push_back(this);
}

InputSystem::~InputSystem() {
    // Removes this system wherever it stands in the list. If it was the newest, the one created
    // before it becomes current again.
    std::erase(LiveSystems(), this);
}

InputSystem* InputSystem::Current() {
    auto& systems = LiveSystems();
    return systems.empty() ? nullptr : systems.back();
}

// ---------------------------------------------------------------- queue

void InputSystem::Enqueue(RawEvent event) {
    // Producers may run on another thread than the input stage, so the queue is only touched under
    // this lock.
    std::lock_guard lock(queueMutex_);
    queue_.push_back(event);
}

std::size_t InputSystem::PendingEventCount() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void InputSystem::QueuePointerDown(Vec2 pixel, int button) {
    // Bad values are refused before they enter the queue, which is what lets Apply index its
    // arrays by button without checking again.
    if (!ValidButton(button) || !Finite(pixel)) {
        Log::Error("Input: dropped pointer press of button " + std::to_string(button) + " at " +
                   Describe(pixel) + ": buttons are 0 to 2 and positions finite");
        return;
    }
    Enqueue({EventKind::PointerDown, button, pixel});
}

void InputSystem::QueuePointerMove(Vec2 pixel) {
    if (!Finite(pixel)) {
        Log::Error("Input: dropped pointer move to " + Describe(pixel) + ": positions must be finite");
        return;
    }
    Enqueue({EventKind::PointerMove, 0, pixel});
}

void InputSystem::QueuePointerUp(Vec2 pixel, int button) {
    if (!ValidButton(button) || !Finite(pixel)) {
        Log::Error("Input: dropped pointer release of button " + std::to_string(button) + " at " +
                   Describe(pixel) + ": buttons are 0 to 2 and positions finite");
        return;
    }
    Enqueue({EventKind::PointerUp, button, pixel});
}

void InputSystem::QueueKeyDown(KeyCode key) {
    if (!ValidKey(key)) {
        Log::Error("Input: dropped key press of unknown key code " + std::to_string(static_cast<int>(key)));
        return;
    }
    // The event's code field holds the key here, the button for pointer events and the finger id
    // for finger events.
    Enqueue({EventKind::KeyDown, static_cast<int>(key), {}});
}

void InputSystem::QueueKeyUp(KeyCode key) {
    if (!ValidKey(key)) {
        Log::Error("Input: dropped key release of unknown key code " + std::to_string(static_cast<int>(key)));
        return;
    }
    Enqueue({EventKind::KeyUp, static_cast<int>(key), {}});
}

void InputSystem::QueueFingerDown(int fingerId, Vec2 pixel) {
    // The id may be any int, because it is only compared and never used as an index.
    if (!Finite(pixel)) {
        Log::Error("Input: dropped finger " + std::to_string(fingerId) + " down at " + Describe(pixel) +
                   ": positions must be finite");
        return;
    }
    Enqueue({EventKind::FingerDown, fingerId, pixel});
}

void InputSystem::QueueFingerMove(int fingerId, Vec2 pixel) {
    if (!Finite(pixel)) {
        Log::Error("Input: dropped finger " + std::to_string(fingerId) + " move to " + Describe(pixel) +
                   ": positions must be finite");
        return;
    }
    Enqueue({EventKind::FingerMove, fingerId, pixel});
}

void InputSystem::QueueFingerUp(int fingerId, Vec2 pixel) {
    if (!Finite(pixel)) {
        Log::Error("Input: dropped finger " + std::to_string(fingerId) + " up at " + Describe(pixel) +
                   ": positions must be finite");
        return;
    }
    Enqueue({EventKind::FingerUp, fingerId, pixel});
}

void InputSystem::QueueFingerCancel(int fingerId) {
    // Carries no position; Apply ends the touch where it was last seen.
    Enqueue({EventKind::FingerCancel, fingerId, {}});
}

void InputSystem::QueueReleaseAll() {
    // Goes through the queue to keep its place in the order: a press queued before it is released,
    // one queued after it stays down.
    Enqueue({EventKind::ReleaseAll, 0, {}});
}

void InputSystem::SetTouchPresent(bool present) {
    // Takes effect at once rather than through the queue. A mouse finger that is already down
    // keeps moving and lifts normally; only new ones are prevented.
    touchPresent_ = present;
}

void InputSystem::SetPointerRaycaster(PointerRaycaster raycaster) {
    // An empty raycaster turns the pointer callbacks off, while buttons, touches and swipes go on
    // working.
    raycaster_ = std::move(raycaster);
}

// ---------------------------------------------------------------- state

bool InputSystem::MouseButtonDown(int button) const {
    return ValidButton(button) && buttonDown_[button];
}

bool InputSystem::MouseButtonHeld(int button) const {
    if (!ValidButton(button)) return false;
    // The primary button has two sources, the mouse and the primary finger, and is held while
    // either is. If the mouse lets go while the finger is still down, the button stays held and no
    // release is seen.
    return mouseHeld_[button] || (button == 0 && hasPrimaryFinger_);
}

bool InputSystem::MouseButtonUp(int button) const {
    return ValidButton(button) && buttonUp_[button];
}

bool InputSystem::KeyDown(KeyCode key) const {
    return ValidKey(key) && keysDown_.test(static_cast<std::size_t>(key));
}

bool InputSystem::KeyHeld(KeyCode key) const {
    return ValidKey(key) && keysHeld_.test(static_cast<std::size_t>(key));
}

bool InputSystem::KeyUp(KeyCode key) const {
    return ValidKey(key) && keysUp_.test(static_cast<std::size_t>(key));
}

std::vector<Touch> InputSystem::Touches() const {
    std::vector<Touch> out;
    out.reserve(touches_.size());
    for (const TouchState& s : touches_) out.push_back(s.touch);
    return out;
}

const Touch* InputSystem::TouchAt(int index) const {
    if (index < 0 || index >= TouchCount()) return nullptr;
    // The pointer is into touches_, so it must not be kept: new touches and the next BeginFrame
    // can move or erase the entry.
    return &touches_[static_cast<std::size_t>(index)].touch;
}

GameObject* InputSystem::HoveredObject() const {
    return hovered_.Get();
}

GameObject* InputSystem::PressedObject() const {
    return pressed_.Get();
}

// ---------------------------------------------------------------- the input stage

void InputSystem::OnInput(World& world) {
    // Unscaled, so swipes are timed in real time even when the game is paused. The events of one
    // frame share this value, so a press and lift applied together are 0 s apart.
    const double now = world.time.unscaledTime;
    // Has to come before the events, because it clears the per-frame state they are about to set.
    BeginFrame();
    std::vector<RawEvent> events;
    {
        // The lock is held only for the swap. Callbacks run later without it and can queue events
        // without blocking on themselves.
        std::lock_guard lock(queueMutex_);
        events.swap(queue_);
    }
    // Events that the frame's callbacks queue from here on wait for the next frame.
    for (const RawEvent& e : events) Apply(e, now);
    // Swipes are raised once the whole batch is applied, so a subscriber reads the frame's final
    // input state and not one halfway through.
    gestures_.RaisePending();
    DeliverPointerCallbacks();
}

void InputSystem::BeginFrame() {
    // The down and up flags last one frame; the held state is kept.
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    keysDown_.reset();
    keysUp_.reset();
    // Touches that ended in the previous frame have been visible for that frame and go now. This
    // runs before pending ends are turned into phases, or those would be erased unseen.
    std::erase_if(touches_, [](const TouchState& s) { return Ended(s.touch); });
    for (TouchState& s : touches_) {
        s.touch.deltaPosition = {};
        // A touch that began and ended in the same frame: Began in frame N, Ended or Canceled in N
        // + 1, removed in N + 2.
        if (s.endPending) {
            s.touch.phase = s.endPhase;
            s.endPending = false;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }
    // Without a raycaster nothing takes these out. Clearing them keeps old presses from reaching
    // objects when one is set later.
    primaryTransitions_.clear();
}

void InputSystem::Apply(const RawEvent& e, double now) {
    switch (e.kind) {
        case EventKind::PointerDown: {
            pointerPosition_ = e.position;
            // A repeated press moves the pointer but gives no second down flag and no second
            // touch.
            if (mouseHeld_[e.code]) break;
            // The held state must be read before it is changed, since PointerHoldChanged compares
            // the two. The same pattern returns at each change of a hold below.
            const bool before = MouseButtonHeld(e.code);
            mouseHeld_[e.code] = true;
            if (e.code == 0 && MousePlaysFinger()) BeginTouch(MouseFingerId, e.position, true, now);
            PointerHoldChanged(e.code, before, e.position);
            break;
        }
        case EventKind::PointerMove:
            pointerPosition_ = e.position;
            if (TouchState* s = ActiveTouch(MouseFingerId, true)) MoveTouch(*s, e.position);
            break;
        case EventKind::PointerUp: {
            pointerPosition_ = e.position;
            // A release without a press is ignored, for instance when ReleaseAll has already let
            // the button go.
            if (!mouseHeld_[e.code]) break;
            const bool before = MouseButtonHeld(e.code);
            mouseHeld_[e.code] = false;
            // The mouse's touch may be gone by now because a real finger took over; the button
            // itself is still released below.
            if (e.code == 0)
                if (TouchState* s = ActiveTouch(MouseFingerId, true)) EndTouch(*s, e.position, false, now);
            PointerHoldChanged(e.code, before, e.position);
            break;
        }
        case EventKind::KeyDown:
            // Key repeat from the platform arrives as more presses, and only the first sets the
            // down flag.
            if (!keysHeld_.test(static_cast<std::size_t>(e.code))) {
                keysHeld_.set(static_cast<std::size_t>(e.code));
                keysDown_.set(static_cast<std::size_t>(e.code));
            }
            break;
        case EventKind::KeyUp:
            // Press and release in one frame leave both flags set and the key not held.
            if (keysHeld_.test(static_cast<std::size_t>(e.code))) {
                keysHeld_.reset(static_cast<std::size_t>(e.code));
                keysUp_.set(static_cast<std::size_t>(e.code));
            }
            break;
        case EventKind::FingerDown: {
            if (TouchState* s = ActiveTouch(e.code, false)) {
                Log::Warning("Input: finger " + std::to_string(e.code) +
                             " went down while already down; taken as a move");
                MoveTouch(*s, e.position);
                if (hasPrimaryFinger_ && primaryFinger_ == e.code) pointerPosition_ = e.position;
                break;
            }
            // A real finger takes over from the mouse's finger; the mouse's one is taken away, not lifted.
            if (TouchState* mouse = ActiveTouch(MouseFingerId, true))
                EndTouch(*mouse, mouse->touch.position, true, now);
            // Comes after the mouse's finger was cancelled: the recogniser gets only the id, so a
            // real finger 0 would otherwise collide with the mouse's. BeginTouch can also move the
            // list that `mouse` points into.
            BeginTouch(e.code, e.position, false, now);
            // The first finger down drives the pointer. When it lifts, fingers still down don't
            // inherit the role; only the next one to go down becomes primary.
            if (!hasPrimaryFinger_) {
                // True if the mouse is still holding the button; the finger then joins that hold
                // without a second press.
                const bool before = MouseButtonHeld(0);
                hasPrimaryFinger_ = true;
                primaryFinger_ = e.code;
                pointerPosition_ = e.position;
                PointerHoldChanged(0, before, e.position);
            }
            break;
        }
        case EventKind::FingerMove: {
            TouchState* s = ActiveTouch(e.code, false);
            // Happens for instance after ReleaseAll, when the platform still sends events for a
            // finger that is physically down.
            if (!s) {
                Log::Warning("Input: ignored a move of finger " + std::to_string(e.code) +
                             ", which is not down");
                break;
            }
            MoveTouch(*s, e.position);
            if (hasPrimaryFinger_ && primaryFinger_ == e.code) pointerPosition_ = e.position;
            break;
        }
        case EventKind::FingerUp:
        case EventKind::FingerCancel: {
            const bool cancel = e.kind == EventKind::FingerCancel;
            TouchState* s = ActiveTouch(e.code, false);
            if (!s) {
                Log::Warning("Input: ignored finger " + std::to_string(e.code) +
                             (cancel ? " cancel" : " up") + ", which is not down");
                break;
            }
            // A cancel event has no position of its own, so the touch ends where it was last seen.
            const Vec2 at = cancel ? s->touch.position : e.position;
            EndTouch(*s, at, cancel, now);
            if (hasPrimaryFinger_ && primaryFinger_ == e.code) {
                const bool before = MouseButtonHeld(0);
                hasPrimaryFinger_ = false;
                pointerPosition_ = at;
                PointerHoldChanged(0, before, at);
            }
            break;
        }
        case EventKind::ReleaseAll:
            // Touches that have ended or are about to are skipped, so the recogniser isn't told of
            // the same end twice.
            for (TouchState& s : touches_)
                if (!Ended(s.touch) && !s.endPending) EndTouch(s, s.touch.position, true, now);
            for (int b = 0; b < MouseButtonCount; ++b) {
                const bool before = MouseButtonHeld(b);
                mouseHeld_[b] = false;
                // Cleared between the two readings of button 0, so that a hold by finger is
                // released as well as one by mouse.
                if (b == 0) hasPrimaryFinger_ = false;
                PointerHoldChanged(b, before, pointerPosition_);
            }
            // Each held key gets its up flag before the held set is emptied. The |= keeps keys
            // that were already released earlier in this frame.
            keysUp_ |= keysHeld_;
            keysHeld_.reset();
            break;
    }
}

// A touch that has ended but is still listed for this frame doesn't stop the mouse from playing a
// finger.
bool InputSystem::MousePlaysFinger() const {
    if (touchPresent_) return false;
    for (const TouchState& s : touches_)
        if (!s.emulated && !Ended(s.touch) && !s.endPending) return false;
    return true;
}

void InputSystem::PointerHoldChanged(int button, bool before, Vec2 position) {
    const bool after = MouseButtonHeld(button);
    if (before == after) return;
    (after ? buttonDown_ : buttonUp_)[button] = true;
    // Only the primary button is recorded, so the secondary and middle buttons never lead to
    // OnPointerDown or OnPointerUp.
    if (button == 0) primaryTransitions_.push_back({after, position});
}

InputSystem::TouchState* InputSystem::ActiveTouch(int fingerId, bool emulated) {
    // Matches the mouse flag as well as the id, so a real finger 0 isn't taken for the mouse.
    // Ending touches don't match, so a finger can go down again in the frame it lifted and then
    // has two entries.
    for (TouchState& s : touches_)
        if (s.emulated == emulated && s.touch.fingerId == fingerId && !Ended(s.touch) && !s.endPending)
            return &s;
    return nullptr;
}

void InputSystem::BeginTouch(int fingerId, Vec2 position, bool emulated, double now) {
    TouchState s;
    s.touch = {fingerId, position, {}, TouchPhase::Began};
    s.emulated = emulated;
    touches_.push_back(s);
    gestures_.FingerDown(fingerId, position, now);
}

void InputSystem::MoveTouch(TouchState& s, Vec2 position) {
    // Adds up over the moves of a frame: from 100 to 180 and then to 200 gives 80 + 20 = 100. The
    // old position is needed here, so it is overwritten only afterwards.
    s.touch.deltaPosition += position - s.touch.position;
    s.touch.position = position;
    // Began stays Began when the finger moves in its first frame, so readers don't miss the start.
    if (s.touch.phase == TouchPhase::Stationary) s.touch.phase = TouchPhase::Moved;
}

void InputSystem::EndTouch(TouchState& s, Vec2 position, bool canceled, double now) {
    // The last stretch up to the lift counts in this frame's deltaPosition. The phase this may set
    // is replaced below, unless the touch began in this frame.
    MoveTouch(s, position);
    if (canceled) {
        gestures_.FingerCanceled(s.touch.fingerId);
    } else {
        gestures_.FingerUp(s.touch.fingerId, position, now);
    }
    const TouchPhase end = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    if (s.touch.phase == TouchPhase::Began) {
        // Readers of this frame still see it begin; the end shows in the next frame.
        s.endPending = true;
        s.endPhase = end;
    } else {
        s.touch.phase = end;
    }
}

// ---------------------------------------------------------------- pointer callbacks

GameObject* InputSystem::CastPointer(Vec2 position) {
    Camera* camera = Camera::Main();
    // Having no camera counts as pointing at nothing, so a hovered object gets its exit.
    if (!camera) return nullptr;
    GameObject* hit = nullptr;
    try {
        // The raycaster is supplied from outside. If it throws, the cast counts as a miss and the
        // rest of the input stage still runs.
        hit = raycaster_(camera->ScreenPointToRay({position.x, position.y, 0.0f}));
    } catch (const std::exception& ex) {
        Log::Error(std::string("Input: the pointer ray cast failed: ") + ex.what());
        return nullptr;
    } catch (...) {
        Log::Error("Input: the pointer ray cast failed");
        return nullptr;
    }
    // A hit that can't take callbacks counts as a miss; no object behind it is looked for.
    if (hit && (hit->IsTemplate() || !hit->ActiveInHierarchy() || Doomed(hit))) return nullptr;
    return hit;
}

void InputSystem::UpdateHover(GameObject* hit) {
    GameObject* previous = hovered_.Get();
    if (previous == hit) return;
    // Stored before the callbacks run, so HoveredObject() already gives the new object inside
    // OnPointerExit, which is sent before the other's OnPointerEnter.
    hovered_ = hit;
    if (previous) Send(previous, &Component::OnPointerExit);
    if (hit) Send(hit, &Component::OnPointerEnter);
}

void InputSystem::Send(GameObject* object, void (Component::*callback)()) {
    // A snapshot: callbacks may add components or destroy things while we walk.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object->Components())
        if (c->IsActiveAndEnabled() && !c->IsDestroying()) receivers.emplace_back(c.get());
    // Checked again before each call, because an earlier receiver may have disabled or destroyed
    // this component or its object. Components added by a callback don't hear the current event.
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled() && !c->IsDestroying() && !Doomed(object))
            (c->*callback)();
}

void InputSystem::DeliverPointerCallbacks() {
    if (!raycaster_) return;
    // Each press and release is judged where it happened, so a tap within one frame still reaches
    // the object under it.
    std::vector<PrimaryTransition> transitions;
    // Moved to a local list, so the loop doesn't depend on the member while callbacks run.
    transitions.swap(primaryTransitions_);
    for (const PrimaryTransition& t : transitions) {
        GameObject* hit = CastPointer(t.position);
        // Hover is brought up to date first, so an object gets OnPointerEnter before
        // OnPointerDown.
        UpdateHover(hit);
        if (t.down) {
            // Also stored when nothing was hit, so a press on empty space leaves no earlier object
            // waiting for a release.
            pressed_ = hit;
            if (hit) Send(hit, &Component::OnPointerDown);
        } else {
            // The release goes to the object that took the press, even if the pointer has left it:
            // press on A, drag to B, lift, and A gets OnPointerUp while B only gets
            // OnPointerEnter.
            GameObject* pressed = pressed_.Get();
            // Reset before sending, so PressedObject() is already null inside OnPointerUp.
            pressed_.Reset();
            if (pressed) Send(pressed, &Component::OnPointerUp);
        }
    }
    // Cast each frame even if the pointer is still, since objects and the camera may have moved
    // under it. A tap within one frame therefore casts three times: press, release and resting
    // position.
    UpdateHover(CastPointer(pointerPosition_));
}

}  // namespace engine
