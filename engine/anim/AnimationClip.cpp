// Sampling clips onto object trees.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/PropertyRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Evaluates a clip's curves at one moment and writes the values onto an object tree. The Add
// methods collect tracks and events, and Length derives a duration from them when none was
// authored. Sample clamps the time, finds each track's target from the root and passes the curve's
// value to Apply, whose result tells whether the target has that property. A failing track is
// logged once and skipped while the others still apply; the flags that remember this are the one
// part of the clip that sampling changes.
const char* PropertyName(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::LocalPositionX:
            return "local position x";
        case AnimatedProperty::LocalPositionY:
            return "local position y";
        case AnimatedProperty::LocalPositionZ:
            return "local position z";
        case AnimatedProperty::LocalScaleX:
            return "local scale x";
        case AnimatedProperty::LocalScaleY:
            return "local scale y";
        case AnimatedProperty::LocalScaleZ:
            return "local scale z";
        case AnimatedProperty::LocalScale:
            return "local scale";
        case AnimatedProperty::LocalEulerZ:
            return "local euler z";
        case AnimatedProperty::Active:
            return "active";
        // The channels share a word because what a target can lack is a colour accessor, not a
        // single channel.
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA:
            return "colour";
        case AnimatedProperty::Float:
            return "float";
    }
    return "?";
}

// Returns false when the target lacks the property.
bool Apply(GameObject& target, const AnimationTrack& track, float v) {
    Transform& t = target.transform;
    switch (track.property) {
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ: {
            // Read, change one axis, write back: tracks on the other axes keep their values.
            Vec3 p = t.LocalPosition();
            // The enum difference is the axis index, so X, Y and Z must stay consecutive in
            // AnimatedProperty: LocalPositionZ gives 2 - 0 = 2.
            p[static_cast<int>(track.property) - static_cast<int>(AnimatedProperty::LocalPositionX)] = v;
            t.SetLocalPosition(p);
            return true;
        }
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ: {
            Vec3 s = t.LocalScale();
            // Same rule for the scale axes: LocalScaleY gives 4 - 3 = 1.
            s[static_cast<int>(track.property) - static_cast<int>(AnimatedProperty::LocalScaleX)] = v;
            t.SetLocalScale(s);
            return true;
        }
        case AnimatedProperty::LocalScale:
            t.SetLocalScale({v, v, v});
            return true;
        case AnimatedProperty::LocalEulerZ: {
            Vec3 e = t.LocalEulerAngles();
            e.z = v;
            t.SetLocalEulerAngles(e);
            return true;
        }
        case AnimatedProperty::Active: {
            bool on = v > 0.5f;
            // Sampling repeats while a clip plays, so SetActive is called just when the flag
            // changes. A value of exactly 0.5 counts as off.
            if (target.ActiveSelf() != on) target.SetActive(on);
            return true;
        }
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA: {
            ColorBinding b = PropertyRegistry::FindColor(target);
            if (!b) return false;
            // Starting from the current colour lets separate channel tracks combine, such as one
            // for red and one for alpha.
            Color c = b.Get();
            switch (track.property) {
                case AnimatedProperty::ColorR:
                    c.r = v;
                    break;
                case AnimatedProperty::ColorG:
                    c.g = v;
                    break;
                case AnimatedProperty::ColorB:
                    c.b = v;
                    break;
                // The outer cases admit four channels, so what remains here is alpha.
                default:
                    c.a = v;
                    break;
            }
            b.Set(c);
            return true;
        }
        case AnimatedProperty::Float: {
            FloatBinding b = PropertyRegistry::FindFloat(target, track.floatName);
            if (!b) return false;
            b.Set(v);
            return true;
        }
    }
    return false;
}

}  // namespace

AnimationClip& AnimationClip::AddTrack(std::string path, AnimatedProperty property, AnimationCurve curve) {
    // The braces fill the fields in declaration order; the empty pair is floatName, which this
    // kind of track does not use.
    tracks_.push_back({std::move(path), property, {}, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddFloatTrack(std::string path, std::string floatName, AnimationCurve curve) {
    tracks_.push_back({std::move(path), AnimatedProperty::Float, std::move(floatName), std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string operation) {
    // A NaN would break the ordering that the search below relies on, and an infinite time could
    // become the clip's length.
    if (!std::isfinite(time)) {
        Log::Error("AnimationClip '" + name + "': event '" + operation +
                   "' has no valid time and is ignored");
        return *this;
    }
    // upper_bound finds the first later event, so with events at 1, 2 and 2 a new one at 2 goes
    // last and one at 1.5 goes second.
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, {time, std::move(operation)});
    return *this;
}

float AnimationClip::Length() const {
    // Zero, negative and non-finite lengths fall through to the derived one: a last key at 2 and
    // an event at 2.5 give 2.5, and an empty clip gives 0.
    if (length > 0.0f && std::isfinite(length)) return length;
    float latest = 0.0f;
    for (const auto& t : tracks_) latest = std::max(latest, t.curve.LastKeyTime());
    for (const auto& e : events_) latest = std::max(latest, e.time);
    return latest;
}

void AnimationClip::Sample(GameObject& root, float time) const {
    time = std::clamp(time, 0.0f, Length());
    // Tracks are only ever appended, so flags and tracks share indexes, and growing the list keeps
    // warnings already given.
    if (warned_.size() < tracks_.size()) warned_.resize(tracks_.size(), false);
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const AnimationTrack& track = tracks_[i];
        GameObject* target = &root;
        if (!track.path.empty()) {
            Transform* found = root.transform.Find(track.path);
            target = found ? found->gameObject() : nullptr;
        }
        bool applied = target && Apply(*target, track, track.curve.Evaluate(time));
        // The flag belongs to the shared clip, so a second object with the same gap gets no
        // warning of its own.
        if (!applied && !warned_[i]) {
            warned_[i] = true;
            // A missing float named Glow, for example, reads: has no float 'Glow'.
            std::string what =
                target ? std::string("has no ") + PropertyName(track.property) +
                             (track.property == AnimatedProperty::Float ? " '" + track.floatName + "'" : "")
                       : "is missing";
            Log::Warning("AnimationClip '" + name + "' on '" + root.name + "': the object at path '" +
                         track.path + "' " + what + "; the track is skipped");
        }
    }
}

}  // namespace engine
