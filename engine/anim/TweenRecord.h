// One running tween as the tween system keeps it: its settings (written through a TweenHandle),
// its clock and the kind-specific part that reads and writes the value it drives. The kinds live
// beside the Tween facade; game code only ever holds handles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/core/Entity.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate forwards and backwards
};

class TweenRecord {
  public:
    virtual ~TweenRecord() = default;

    // --- settings
    std::string id;
    float delay = 0.0f;
    float duration = 0.0f;
    Ease ease = Easing::Default;
    std::shared_ptr<const AnimationCurve> easeCurve;  // replaces the ease when set
    int loops = 1;                                    // -1 loops forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    std::function<void()> onComplete;
    EntityId link;  // the tween dies with this entity, when set

    // --- what it drives, for Kill(target): the component or object, and that object
    EntityId targetEntity;
    EntityId targetObject;
    const void* targetPointer = nullptr;  // materials

    // --- clock and state
    std::uint64_t serial = 0;
    int holdFrame = -1;     // the frame it was created or restarted in: it does not advance then
    double elapsed = 0.0;   // since the (re)start, delay included; double, so frames add up exactly enough
    bool captured = false;  // the start value has been taken
    bool playing = true;
    bool complete = false;
    bool killed = false;

    // Whether what it drives still exists; a tween whose target went is dropped without a word.
    virtual bool TargetAlive() const = 0;
    // Takes the start value, at the moment the delay ends.
    virtual void Capture() = 0;
    // Writes the value for an eased progress (0 = start value, 1 = end value; overshooting eases
    // go beyond).
    virtual void Apply(float progress) = 0;
    // Tweens relative to where they start (shakes) take their start again after a restart, so
    // that a restart never drags the target back to where it once was.
    virtual bool RecapturesOnRestart() const { return false; }

    float Progress(float t) const { return easeCurve ? easeCurve->Evaluate(t) : Easing::Evaluate(ease, t); }
};

}  // namespace engine
