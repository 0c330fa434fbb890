// An animation clip: curves over time that drive properties of an object and its descendants, and
// events at authored times that call operations by name on the animated object. Clips are assets,
// shared by every animator and player that plays them, and never changed by playing.
//
//     auto hide = AnimationClip::Create("Hide", 0.25f);
//     hide->AddTrack("", AnimatedProperty::LocalScale, AnimationCurve::Linear(0, 1, 0.25f, 0));
//     hide->AddTrack("Panel", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 1, 0.25f, 0));
//     hide->AddEvent(0.25f, "Destroy");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"

namespace engine {

class GameObject;

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalScale,  // all three axes to the one value
    LocalEulerZ,
    Active,  // the object's own active flag: on when the curve is above 0.5
    ColorR,  // channels of the colour of the first component with a registered colour accessor
    ColorG,
    ColorB,
    ColorA,
    Float,  // a named float of the first component that registered one under `floatName`
};

// Whether clips advance in game time (stopping with the time scale) or in real time.
enum class AnimationUpdateMode { Normal, UnscaledTime };

struct AnimationTrack {
    // From the animated object: "" is the object itself, "a/b" its descendant b under child a.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    std::string floatName;  // for AnimatedProperty::Float
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0.0f;
    // Sent with GameObject::SendMessage to the animated object's components.
    std::string operation;
};

class AnimationClip {
  public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName, float clipLength = 0.0f, bool looping = false)
        : name(std::move(clipName)), length(clipLength), loop(looping) {}

    static std::shared_ptr<AnimationClip> Create(std::string name, float length = 0.0f, bool loop = false) {
        return std::make_shared<AnimationClip>(std::move(name), length, loop);
    }

    std::string name;
    // Seconds; 0 takes the latest key or event time (see Length()).
    float length = 0.0f;
    bool loop = false;

    AnimationClip& AddTrack(std::string path, AnimatedProperty property, AnimationCurve curve);
    AnimationClip& AddFloatTrack(std::string path, std::string floatName, AnimationCurve curve);
    // Events are kept in time order; events at the same time keep the order they were added in.
    AnimationClip& AddEvent(float time, std::string operation);

    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // The authored length, or when none was given the time of the latest key or event.
    float Length() const;

    // Writes every track's value at `time` (seconds, clamped into the clip) onto the object tree.
    // A track whose object or property is missing is skipped, with one warning per clip and track.
    void Sample(GameObject& root, float time) const;

  private:
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
    mutable std::vector<bool> warned_;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
