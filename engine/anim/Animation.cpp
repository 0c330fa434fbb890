// The clip player: playing, stopping and rewinding named clips.
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Keeps a list of named clip states and moves the playing one through its clip frame by frame.
// Play marks a state as playing, rewinds the others that were playing and writes the first pose;
// Update then has Advance step the state's cursor, sample the clip and send the events it passed.
// A state carries two times, the public one that callers may set and the cursor's, and Advance
// restarts the cursor when they differ. Automatic play hangs on a pending flag that OnEnable sets
// and that an explicit Play or a full Stop clears.
float AnimationState::NormalizedTime() const {
    float length = Length();
    return length > 0.0f ? time / length : 0.0f;
}

Animation::Animation(const Animation& o)
    : Behaviour<Animation>(o),
      clip(o.clip),
      playAutomatically(o.playAutomatically),
      updateMode(o.updateMode) {
    // The states are held by unique_ptr, so each is rebuilt by hand; the playing flag and cursor
    // are left at their defaults, which makes the copies stopped.
    for (const auto& s : o.states_) {
        auto copy = std::make_unique<AnimationState>();
        copy->name = s->name;
        copy->clip = s->clip;
        copy->time = s->time;
        copy->speed = s->speed;
        states_.push_back(std::move(copy));
    }
}

std::string Animation::Describe() const {
    return gameObject() ? "'" + gameObject()->name + "'" : "(no object)";
}

void Animation::AddClip(AnimationClipPtr newClip, const std::string& name) {
    // Play and Advance use a state's clip without a null test, so a null is turned away here.
    if (!newClip) {
        Log::Error("Animation.AddClip on " + Describe() + ": no clip given for \"" + name + "\"");
        return;
    }
    // Overwriting in place keeps pointers from State() valid; the state ends up stopped, at time 0
    // and speed 1.
    if (AnimationState* existing = Find(name)) {
        *existing = AnimationState();
        existing->name = name;
        existing->clip = std::move(newClip);
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name = name;
    s->clip = std::move(newClip);
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(const std::string& name) {
    std::erase_if(states_, [&](const auto& s) { return s->name == name; });
}

AnimationState* Animation::Find(const std::string& name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

const AnimationState* Animation::Find(const std::string& name) const {
    for (const auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

AnimationState* Animation::State(const std::string& name) {
    AnimationState* s = Find(name);
    if (!s) Log::Warning("Animation on " + Describe() + ": no clip named \"" + name + "\"");
    return s;
}

bool Animation::Play() {
    if (!clip) {
        Log::Warning("Animation.Play on " + Describe() + ": there is no default clip");
        return false;
    }
    // A state already registered is left as it is, so a time or speed set on it beforehand still
    // counts.
    if (!Find(clip->name)) AddClip(clip, clip->name);
    return Play(clip->name);
}

bool Animation::Play(const std::string& name) {
    autoPlayPending_ = false;  // an explicit call settles what plays
    AnimationState* s = Find(name);
    if (!s) {
        Log::Warning("Animation.Play on " + Describe() + ": no clip named \"" + name + "\"");
        return false;
    }
    // Stopped states are passed over, so a start time set on one of them survives another clip's
    // play.
    for (auto& other : states_)
        if (other.get() != s && other->playing_) {
            other->playing_ = false;
            other->time = 0.0f;
        }
    if (!s->playing_) StartState(*s);
    // On an inactive player the state is merely marked as playing and no pose is written.
    if (IsActiveAndEnabled()) s->clip->Sample(*gameObject(), s->cursor_.time);
    return true;
}

void Animation::StartState(AnimationState& s) {
    s.playing_ = true;
    s.cursor_.Reset(s.time);
}

void Animation::Stop() {
    autoPlayPending_ = false;
    for (auto& s : states_) {
        s->playing_ = false;
        s->time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = State(name)) {
        s->playing_ = false;
        s->time = 0.0f;
    }
}

bool Animation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = Find(name);
    return s && s->playing_;
}

void Animation::OnEnable() {
    autoPlayPending_ = true;
    TryAutoPlay();
}

void Animation::Start() {
    // Authoring code that adds the player to an active object sets its clip after the enable.
    TryAutoPlay();
}

void Animation::TryAutoPlay() {
    // Without a clip the flag stays set, which lets Start try again after an enable that came too
    // early.
    if (!autoPlayPending_ || !playAutomatically || !clip) return;
    autoPlayPending_ = false;
    // A disable does not clear the playing flags, so a clip interrupted by one carries on instead
    // of restarting.
    if (!IsPlaying()) Play();
}

void Animation::Update() {
    const TimeState& clock = world().time;
    float dt = updateMode == AnimationUpdateMode::UnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
    // Index loop over a snapshot of the count: an event may add clips.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (!states_[i]->playing_) continue;
        Advance(*states_[i], dt);
        if (!IsActiveAndEnabled()) return;
    }
}

void Animation::Advance(AnimationState& s, float delta) {
    // Someone moved the time since the last step (an obstacle's start point): go on from there.
    if (s.time != s.cursor_.time) s.cursor_.Reset(s.time);
    // A second owner: an event may remove the state, and the clip is still needed afterwards.
    AnimationClipPtr playing = s.clip;
    ClipCursor::Step step = s.cursor_.Advance(*playing, delta * std::max(0.0f, s.speed));
    // Copying the cursor's time back keeps the two equal, so the next step sees a difference only
    // if a caller moved the time.
    s.time = s.cursor_.time;
    playing->Sample(*gameObject(), s.time);
    // Used for comparing addresses, so the search below never reads a state that an event has
    // removed.
    const AnimationState* self = &s;
    for (int e : step.events) {
        gameObject()->SendMessage(playing->Events()[e].operation);
        // The event may have stopped, replaced or removed this clip, or switched the player off.
        bool stillHere =
            std::any_of(states_.begin(), states_.end(), [&](const auto& o) { return o.get() == self; });
        if (!stillHere || !IsActiveAndEnabled() || !s.playing_ || s.clip != playing) return;
    }
    if (step.reachedEnd) {
        // The last pose stays; the state rewinds for its next play.
        s.playing_ = false;
        s.time = 0.0f;
    }
}

}  // namespace engine
