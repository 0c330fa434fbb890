// A handle on a tween, returned by the Tween factories and set up fluently:
//
//     Tween::Move(&hand->transform, target, 0.5f).SetDelay(0.2f).SetEase(Ease::OutBack).SetId("Hand");
//
// The handle is weak: once the tween finished (and was killed, as finished tweens are unless
// SetAutoKill(false)), or its target was destroyed, every call does nothing and IsActive is false.
// Settings take effect at once; a tween only starts counting in the frame after it was created,
// so a chain of settings right after creation always applies from the start.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/TweenRecord.h"

namespace engine {

class GameObject;

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenRecord> record) : record_(std::move(record)) {}

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    // Progress follows the curve over 0..1 in place of an ease.
    TweenHandle& SetEase(AnimationCurve curve);
    // Called once, when the last loop ends (not when the tween is killed or its target dies).
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& SetId(std::string id);
    // True: the tween counts real time and runs on while the time scale is 0.
    TweenHandle& SetUpdate(bool unscaledTime);
    // loops: the number of passes, -1 for ever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // False keeps the finished tween, so that it can be restarted.
    TweenHandle& SetAutoKill(bool autoKill);
    // True: the target value is an offset from the start value.
    TweenHandle& SetRelative(bool relative = true);
    // The tween dies with this object.
    TweenHandle& SetLink(const GameObject* object);

    void Play();
    void Pause();
    // From the beginning, delay included: a tween that had started goes back to its start value.
    void Restart();
    // Complete: jump to the end value and call OnComplete first.
    void Kill(bool complete = false);
    // Jumps to the end value and calls OnComplete (killing the tween unless auto-kill is off).
    void Complete();

    // Exists (not killed, target alive).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed() const;
    float Duration() const;

    std::shared_ptr<TweenRecord> Record() const { return record_.lock(); }

  private:
    std::weak_ptr<TweenRecord> record_;
};

}  // namespace engine
