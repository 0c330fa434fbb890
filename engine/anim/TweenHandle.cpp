// The handle's settings and operations, each a no-op once the tween is gone.
#include "engine/anim/TweenHandle.h"

#include <cmath>

#include "engine/anim/TweenSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// A record that is still in play.
std::shared_ptr<TweenRecord> Live(const std::weak_ptr<TweenRecord>& w) {
    // Expiry alone is not enough: a killed record stays in the system's list until the end of an
    // advance. The returned pointer also keeps the record alive while the caller works on it.
    auto r = w.lock();
    return r && !r->killed ? r : nullptr;
}
}  // namespace

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Negative, infinite and NaN delays all become 0.
    if (auto r = Live(record_)) r->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto r = Live(record_)) {
        r->ease = ease;
        // Progress prefers a curve over the ease, so a curve left here would make the new ease
        // ineffective.
        r->easeCurve.reset();
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(AnimationCurve curve) {
    if (auto r = Live(record_)) r->easeCurve = std::make_shared<const AnimationCurve>(std::move(curve));
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto r = Live(record_)) r->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (auto r = Live(record_)) r->id = std::move(id);
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (auto r = Live(record_)) r->unscaled = unscaledTime;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto r = Live(record_)) {
        // A negative count becomes -1 and 0 becomes one pass: -5 gives -1, 0 gives 1, 3 stays 3.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
    if (auto r = Live(record_)) r->autoKill = autoKill;
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (auto r = Live(record_)) r->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetLink(const GameObject* object) {
    // Only the id is kept, so a destroyed object is noticed by lookup; null removes the link.
    if (auto r = Live(record_)) r->link = object ? object->Id() : EntityId{};
    return *this;
}

void TweenHandle::Play() {
    if (auto r = Live(record_); r && !r->complete) r->playing = true;
}

void TweenHandle::Pause() {
    // The clock keeps its value, so Play goes on from the same point.
    if (auto r = Live(record_)) r->playing = false;
}

void TweenHandle::Restart() {
    if (auto r = Live(record_)) TweenSystem::RestartRecord(*r);
}

void TweenHandle::Kill(bool complete) {
    if (auto r = Live(record_)) TweenSystem::KillRecord(*r, complete);
}

void TweenHandle::Complete() {
    if (auto r = Live(record_)) TweenSystem::CompleteRecord(*r);
}

bool TweenHandle::IsActive() const {
    auto r = Live(record_);
    // A record whose target died stays stored until the next step, hence the extra question.
    return r && r->TargetAlive();
}

bool TweenHandle::IsPlaying() const {
    auto r = Live(record_);
    return r && r->TargetAlive() && r->playing && !r->complete;
}

bool TweenHandle::IsComplete() const {
    auto r = Live(record_);
    // False for a finished tween that was auto-killed, since Live no longer returns it.
    return r && r->complete;
}

float TweenHandle::Elapsed() const {
    auto r = Live(record_);
    // Counts the delay too. An endless loop has whole periods taken off its clock, so this falls
    // back instead of growing.
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

float TweenHandle::Duration() const {
    auto r = Live(record_);
    return r ? r->duration : 0.0f;
}

}  // namespace engine
