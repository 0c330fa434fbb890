// The touch-gesture package: recognises finger swipes and reports each once, when its finger lifts,
// to FingerGestures::OnFingerSwipe. The InputSystem owns the recogniser and feeds it every finger
// (and the mouse while it stands in for finger 0) in the input stage, after the raw input state of
// the frame is up to date, so a swipe's subscribers run before the frame's every-frame calls.
//
// What counts as a swipe: when the finger lifts, its end position minus the position where it went
// down is at least SwipeDistancePixels() long (and not zero), and no more than `swipeTime` seconds
// of real time passed between going down and lifting. Only the two end points count: a finger that
// travels far and comes back before lifting is no swipe, and the path in between plays no part.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vec2.h"

namespace engine {

// Screen directions of a swipe, by its dominant axis; a tie counts as vertical.
enum class SwipeDirection { None, Right, Left, Up, Down };

struct SwipeGesture {
    Vec2 startPosition;  // screen pixels where the finger went down (origin bottom left)
    Vec2 endPosition;    // screen pixels where it lifted
    Vec2 delta;          // endPosition - startPosition: x to the right, y up
    int fingerIndex = 0;
    float duration = 0.0f;  // seconds of real time from down to lift

    SwipeDirection Direction() const;
};

class FingerGestures {
  public:
    // The density at which swipeDistance is measured; on denser screens it is scaled up so that a
    // swipe is the same length under the finger.
    static constexpr float ReferenceDpi = 160.0f;

    // Subscribers add themselves (the board in its start call) and remove themselves (when
    // destroyed); the list belongs to nobody's scene, so it keeps them across scene loads.
    static inline EventList<const SwipeGesture&> OnFingerSwipe;

    // The recogniser of the current InputSystem, or none.
    static FingerGestures* Current();

    // Pixels at ReferenceDpi.
    float swipeDistance = 50.0f;
    // Seconds of real (unscaled) time.
    float swipeTime = 0.5f;

    // swipeDistance scaled by the screen's density (Screen::Dpi()).
    float SwipeDistancePixels() const;

    // The InputSystem's feed, in event order; `time` is real seconds. A recognised swipe waits in
    // a list until RaisePending, so that all raw state of the frame is in place when it is heard.
    void FingerDown(int finger, Vec2 position, double time);
    void FingerUp(int finger, Vec2 position, double time);
    // A finger the system took away (focus lost, touch cancelled): never a swipe.
    void FingerCanceled(int finger);
    void RaisePending();

    // Forgets fingers that are down and swipes not yet raised.
    void Reset();
    std::size_t TrackedFingerCount() const { return down_.size(); }

  private:
    bool SettingsUsable();

    struct Down {
        Vec2 position;
        double time;
    };
    std::unordered_map<int, Down> down_;
    std::vector<SwipeGesture> pending_;
    bool reportedBadSettings_ = false;
};

}  // namespace engine
