// An authored tween: a component that a designer sets up on an object (the camera's "CameraError"
// shake, a coin's collect animations) and that plays through the tween system. Its tween exists
// from the component's start and is not killed when it ends, so Tween::Restart(id) and Restart()
// replay it from its beginning, delay included, as often as wanted.
#pragma once

#include <string>

#include "engine/anim/Ease.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {

class GameObject;

class TweenComponent : public Behaviour<TweenComponent> {
  public:
    enum class Type {
        Move,           // world position to targetValue
        LocalMove,      // local position to targetValue
        Scale,          // local scale to targetValue
        Color,          // the colour of the target's renderer or UI graphic to targetColor
        Fade,           // only its alpha, to targetAlpha
        ShakePosition,  // shakes the local position by shakeStrength and comes back
    };

    TweenComponent() = default;
    // A copy (template copies) has the same settings and a tween of its own once it starts.
    TweenComponent(const TweenComponent& o);

    Type type = Type::Move;
    // The object tweened; none means this component's own object.
    Ref<GameObject> target;
    Vec3 targetValue;
    engine::Color targetColor = engine::Color::White();
    float targetAlpha = 0.0f;
    Vec3 shakeStrength = Vec3::One();
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;

    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Easing::Default;
    std::string id;
    int loops = 1;  // -1 for ever
    LoopType loopType = LoopType::Restart;
    // The target value is an offset from where the tween starts.
    bool relative = false;
    bool ignoreTimeScale = false;
    // Plays when the component starts; otherwise it waits, paused, for Play or a restart.
    bool autoPlay = true;
    bool autoKill = false;

    // Raised each time the tween ends.
    EventHook<> onComplete;

    // Plays (or resumes) the tween; a finished tween stays finished (Restart replays it).
    void Play();
    void Restart();
    void Pause();
    void Kill();
    bool IsPlaying() const { return tween_.IsPlaying(); }
    const TweenHandle& Handle() const { return tween_; }

    void Start() override;
    void OnDestroy() override;

  private:
    // Makes the tween from the current settings; false (with the factory's error) when the target
    // cannot be tweened this way.
    bool Create();

    TweenHandle tween_;
};

}  // namespace engine
