// Animator states: entering, advancing, chaining, and the animation events on the way.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// A chain of states that all end at once (empty clips pointing at each other) must not hang a frame.
constexpr int MaxTransitionsPerFrame = 16;
}  // namespace

Animator::Animator(const Animator& o) : Behaviour<Animator>(o), updateMode(o.updateMode), speed(o.speed) {
    for (const Layer& l : o.layers_) {
        Layer copy;
        copy.states = l.states;
        copy.defaultState = l.defaultState;
        layers_.push_back(std::move(copy));
    }
}

std::string Animator::Describe() const {
    return gameObject() ? "'" + gameObject()->name + "'" : "(no object)";
}

void Animator::AddState(AnimatorState state) {
    if (state.layer < 0 || state.layer > 31) {
        Log::Error("Animator on " + Describe() + ": state \"" + state.name + "\" names layer " +
                   std::to_string(state.layer) + ", outside 0..31; not added");
        return;
    }
    if (static_cast<int>(layers_.size()) <= state.layer) layers_.resize(state.layer + 1);
    Layer& l = layers_[state.layer];
    for (const auto& s : l.states)
        if (s.name == state.name) {
            Log::Error("Animator on " + Describe() + ": layer " + std::to_string(state.layer) +
                       " already has a state \"" + state.name + "\"");
            return;
        }
    l.states.push_back(std::move(state));
    if (l.defaultState < 0) l.defaultState = 0;
}

void Animator::AddState(std::string name, AnimationClipPtr clip, float stateSpeed, std::string nextState,
                        int layer) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = stateSpeed;
    s.nextState = std::move(nextState);
    s.layer = layer;
    AddState(std::move(s));
}

void Animator::SetDefaultState(const std::string& name, int layer) {
    if (layer >= 0 && layer < LayerCount()) {
        Layer& l = layers_[layer];
        for (std::size_t i = 0; i < l.states.size(); ++i)
            if (l.states[i].name == name) {
                l.defaultState = static_cast<int>(i);
                return;
            }
    }
    Log::Warning("Animator on " + Describe() + ": no state \"" + name + "\" on layer " +
                 std::to_string(layer) + " to make the default");
}

bool Animator::HasState(const std::string& name, int layer) const {
    for (int i = 0; i < LayerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        for (const auto& s : layers_[i].states)
            if (s.name == name) return true;
    }
    return false;
}

const Animator::Layer* Animator::LayerAt(int layer) const {
    return layer >= 0 && layer < LayerCount() ? &layers_[layer] : nullptr;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    for (int i = 0; i < LayerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        const auto& states = layers_[i].states;
        for (std::size_t s = 0; s < states.size(); ++s) {
            if (states[s].name != stateName) continue;
            playRequested_ = true;
            Enter(i, static_cast<int>(s), normalizedTime);
            // The first pose now, so a state started after this frame's evaluation shows at once.
            Layer& l = layers_[i];
            if (IsActiveAndEnabled() && l.states[s].clip)
                l.states[s].clip->Sample(*gameObject(), l.cursor.time);
            return;
        }
    }
    Log::Warning("Animator.Play on " + Describe() + ": no state named \"" + stateName + "\"" +
                 (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    Layer& l = layers_[layer];
    l.current = state;
    ++l.serial;
    const AnimatorState& s = l.states[state];
    float length = s.clip ? s.clip->Length() : 0.0f;
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
    float t = std::clamp(normalizedTime, 0.0f, 1.0f) * length;
    // A looping clip started beyond its first pass starts at the matching point of its loop.
    if (s.clip && s.clip->loop && length > 0.0f && normalizedTime > 1.0f)
        t = std::fmod(normalizedTime, 1.0f) * length;
    l.cursor.Reset(t);
}

bool Animator::IsPlaying(int layer) const {
    const Layer* l = LayerAt(layer);
    return l && l->current >= 0 && !l->cursor.Finished();
}

bool Animator::IsInState(const std::string& name, int layer) const {
    const Layer* l = LayerAt(layer);
    return l && l->current >= 0 && l->states[l->current].name == name;
}

std::string Animator::CurrentStateName(int layer) const {
    const Layer* l = LayerAt(layer);
    return l && l->current >= 0 ? l->states[l->current].name : std::string();
}

float Animator::NormalizedTime(int layer) const {
    const Layer* l = LayerAt(layer);
    if (!l || l->current < 0 || !l->states[l->current].clip) return 0.0f;
    return l->cursor.NormalizedTime(*l->states[l->current].clip);
}

void Animator::OnEnable() {
    if (playRequested_) return;
    // Back to the default states, entered by the next evaluation (states added after the
    // component was enabled, as authoring code adds them, get theirs the same way).
    for (Layer& l : layers_) l.current = -1;
}

void Animator::Update() {
    const TimeState& clock = world().time;
    float dt = updateMode == AnimationUpdateMode::UnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
    float delta = dt * std::max(0.0f, speed);
    for (int i = 0; i < LayerCount(); ++i) {
        if (layers_[i].current < 0 && layers_[i].defaultState >= 0) {
            Enter(i, layers_[i].defaultState, 0.0f);
            const AnimatorState& s = layers_[i].states[layers_[i].current];
            if (s.clip) s.clip->Sample(*gameObject(), 0.0f);
        }
        Evaluate(i, delta);
        // An event may have switched this animator or its object off.
        if (!IsActiveAndEnabled()) return;
    }
}

void Animator::OnDisable() {
    // The next enable starts from the default states again, as a freshly shown object does.
    playRequested_ = false;
}

void Animator::Evaluate(int layerIndex, float delta) {
    for (int transitions = 0; transitions < MaxTransitionsPerFrame; ++transitions) {
        Layer& l = layers_[layerIndex];
        if (l.current < 0) return;
        const AnimatorState& state = l.states[l.current];
        if (!state.clip) return;
        AnimationClipPtr clip = state.clip;  // kept alive even if an event replaces the states
        const std::string next = state.nextState;
        const float stateSpeed = std::max(0.0f, state.speed);
        ClipCursor::Step step = l.cursor.Advance(*clip, delta * stateSpeed);
        clip->Sample(*gameObject(), l.cursor.time);

        unsigned serial = l.serial;
        for (int e : step.events) {
            gameObject()->SendMessage(clip->Events()[e].operation);
            // A Play from the event (or an object switched off) ends this state's events.
            if (layers_[layerIndex].serial != serial || !IsActiveAndEnabled()) return;
        }
        if (!step.reachedEnd || next.empty()) return;

        Layer& after = layers_[layerIndex];
        int target = -1;
        for (std::size_t s = 0; s < after.states.size(); ++s)
            if (after.states[s].name == next) target = static_cast<int>(s);
        if (target < 0) {
            Log::Warning("Animator on " + Describe() + ": state \"" + after.states[after.current].name +
                         "\" goes on to an unknown state \"" + next + "\"");
            return;
        }
        Enter(layerIndex, target, 0.0f);
        // The rest of the frame belongs to the next state, in its own speed.
        delta = stateSpeed > 0.0f ? step.leftover / stateSpeed : 0.0f;
    }
}

}  // namespace engine
