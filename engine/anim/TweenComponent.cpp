// Authored tweens: building the tween from the component's settings and replaying it.
#include "engine/anim/TweenComponent.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Copies the settings but leaves out tween_, so a copy begins with an empty handle and cannot
// pause or kill the original's tween. A new setting must be added to this list, or copies would
// silently get its default.
TweenComponent::TweenComponent(const TweenComponent& o)
    : Behaviour<TweenComponent>(o),
      type(o.type),
      target(o.target),
      targetValue(o.targetValue),
      targetColor(o.targetColor),
      targetAlpha(o.targetAlpha),
      shakeStrength(o.shakeStrength),
      vibrato(o.vibrato),
      randomness(o.randomness),
      fadeOut(o.fadeOut),
      duration(o.duration),
      delay(o.delay),
      ease(o.ease),
      id(o.id),
      loops(o.loops),
      loopType(o.loopType),
      relative(o.relative),
      ignoreTimeScale(o.ignoreTimeScale),
      autoPlay(o.autoPlay),
      autoKill(o.autoKill),
      onComplete(o.onComplete) {}

// Overwrites tween_ without ending what it held, so callers check first that no tween is active.
// Returns false if there is no object or the factory refused.
bool TweenComponent::Create() {
    GameObject* object = target ? target.Get() : gameObject();
    if (!object) return false;
    Transform* t = &object->transform;
    switch (type) {
        case Type::Move:
            tween_ = Tween::Move(t, targetValue, duration);
            break;
        case Type::LocalMove:
            tween_ = Tween::LocalMove(t, targetValue, duration);
            break;
        case Type::Scale:
            tween_ = Tween::Scale(t, targetValue, duration);
            break;
        case Type::Color:
            tween_ = Tween::ObjectColor(object, targetColor, duration);
            break;
        case Type::Fade:
            tween_ = Tween::ObjectFade(object, targetAlpha, duration);
            break;
        case Type::ShakePosition:
            tween_ = Tween::ShakePosition(t, duration, shakeStrength, vibrato, randomness, fadeOut);
            break;
    }
    if (!tween_.IsActive()) return false;
    // The callback holds the component weakly, so it never keeps it alive or calls into a
    // destroyed one.
    Ref<TweenComponent> self(this);
    tween_.SetDelay(delay)
        .SetId(id)
        .SetLoops(loops, loopType)
        .SetRelative(relative)
        .SetUpdate(ignoreTimeScale)
        .SetAutoKill(autoKill)
        .SetLink(gameObject())
        .OnComplete([self] {
            if (TweenComponent* c = self.Get()) c->onComplete.Invoke();
        });
    // A shake keeps its own linear default; an authored ease replaces it only when it was chosen.
    if (type != Type::ShakePosition || ease != Easing::Default) tween_.SetEase(ease);
    return true;
}

// Without autoPlay the tween is still built, but paused, ready for Play to resume.
void TweenComponent::Start() {
    if (tween_.IsActive()) return;  // played before it started
    if (Create() && !autoPlay) tween_.Pause();
}

// Resumes an active tween with the settings it was built with; otherwise builds a new one from the
// current settings.
void TweenComponent::Play() {
    if (tween_.IsActive()) {
        tween_.Play();
        return;
    }
    Create();
}

void TweenComponent::Restart() {
    if (tween_.IsActive()) {
        tween_.Restart();
        return;
    }
    Create();
}

void TweenComponent::Pause() {
    tween_.Pause();
}

// Clearing the handle makes a later Play or Restart build afresh.
void TweenComponent::Kill() {
    tween_.Kill();
    tween_ = TweenHandle();
}

// The link set in Create is to the game object, so this covers the component being removed alone,
// even when the tween drives another object.
void TweenComponent::OnDestroy() {
    Kill();
}

}  // namespace engine
