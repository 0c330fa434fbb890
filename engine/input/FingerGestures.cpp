// Swipe recognition on the finger feed of the InputSystem.
#include "engine/input/FingerGestures.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace engine {

// Turns pairs of finger-down and finger-up events into swipes. FingerDown stores the start under
// the finger's number, FingerUp takes it out again, measures the move and queues it if it is long
// and quick enough, and RaisePending later hands the queue to the subscribers. A lift without a
// stored start is ignored, so canceled fingers and those forgotten by Reset yield nothing.
SwipeDirection SwipeGesture::Direction() const {
    if (delta.x == 0.0f && delta.y == 0.0f) return SwipeDirection::None;
    if (std::fabs(delta.x) > std::fabs(delta.y))
        return delta.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
    return delta.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
}

FingerGestures* FingerGestures::Current() {
    InputSystem* input = InputSystem::Current();
    return input ? &input->Gestures() : nullptr;
}

float FingerGestures::SwipeDistancePixels() const {
    // At 320 dpi the default 50 becomes 50 * (320 / 160) = 100 pixels.
    return swipeDistance * (Screen::Dpi() / ReferenceDpi);
}

bool FingerGestures::SettingsUsable() {
    const bool usable = std::isfinite(swipeDistance) && swipeDistance >= 0.0f && std::isfinite(swipeTime) &&
                        swipeTime >= 0.0f;
    // The check runs at each tracked lift, so the flag limits the error to one per stretch of bad
    // settings; usable values rearm it.
    if (!usable && !reportedBadSettings_) {
        reportedBadSettings_ = true;
        Log::Error("FingerGestures: swipeDistance " + std::to_string(swipeDistance) + " and swipeTime " +
                   std::to_string(swipeTime) + " must be finite and not negative; no swipes are recognised");
    }
    if (usable) reportedBadSettings_ = false;
    return usable;
}

void FingerGestures::FingerDown(int finger, Vec2 position, double time) {
    down_[finger] = {position, time};
}

void FingerGestures::FingerUp(int finger, Vec2 position, double time) {
    auto it = down_.find(finger);
    if (it == down_.end()) return;  // went down before the recogniser was reset
    const Down start = it->second;
    down_.erase(it);

    SwipeGesture swipe;
    swipe.startPosition = start.position;
    swipe.endPosition = position;
    swipe.delta = position - start.position;
    swipe.fingerIndex = finger;
    swipe.duration = static_cast<float>(time - start.time);

    if (!SettingsUsable()) return;
    const float distance = SwipeDistancePixels();
    const float length2 = swipe.delta.SqrMagnitude();
    // Squared lengths keep a swipe of exactly the threshold (say 3-4-5 pixels) exact.
    const bool farEnough = length2 > 0.0f && length2 >= distance * distance;
    const bool quickEnough = swipe.duration <= swipeTime;
    if (farEnough && quickEnough) pending_.push_back(swipe);
}

void FingerGestures::FingerCanceled(int finger) {
    down_.erase(finger);
}

void FingerGestures::RaisePending() {
    if (pending_.empty()) return;
    std::vector<SwipeGesture> swipes;
    // Emptying the queue before the calls keeps the loop valid if a subscriber feeds events or
    // calls Reset; swipes queued meanwhile wait for the next RaisePending.
    swipes.swap(pending_);
    for (const SwipeGesture& swipe : swipes) OnFingerSwipe.Raise(swipe);
}

void FingerGestures::Reset() {
    down_.clear();
    pending_.clear();
}

}  // namespace engine
