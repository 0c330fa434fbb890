// An animation controller: named states on layers, each playing a clip at a speed and optionally
// moving on to a next state when its clip ends. Screens play "Show" and "Hide" on it, coin
// counters "Add Coin", hints a state per gesture.
//
// When it runs: the animator evaluates in the every-frame stage, after every behaviour of a lower
// execution order (all game behaviours by default). So a state played from a behaviour's Update
// shows in the same frame, tweens (which advance right after the every-frame stage) are applied
// over it, and an animation event that calls Destroy takes effect at the end of that frame. Play
// also writes the state's first pose at once, so a state started late in a frame (from a routine)
// never shows a frame of the old pose.
//
// Each frame every layer's current state is written, finished ones included, so a finished state
// holds its last pose, as designers expect. Layers are written in rising order, later layers over
// earlier ones.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipCursor.h"
#include "engine/core/Behaviour.h"

namespace engine {

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;
    float speed = 1.0f;
    // Entered when the clip (which must not loop) ends; empty for none.
    std::string nextState;
    int layer = 0;
};

class Animator : public Behaviour<Animator> {
  public:
    static constexpr int ExecutionOrder = 100000;

    Animator() = default;
    // A copy (template copies) has the same states and starts from each layer's default state.
    Animator(const Animator& o);

    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;
    // A multiplier on every state's speed; negative speeds count as 0.
    float speed = 1.0f;

    // Adds a state to its layer; the first state of a layer is its default, entered from its start
    // at the first evaluation after the animator is enabled, unless a state was played since. A
    // second state of the same name on a layer is refused with an error.
    void AddState(AnimatorState state);
    void AddState(std::string name, AnimationClipPtr clip, float stateSpeed = 1.0f,
                  std::string nextState = {}, int layer = 0);
    void SetDefaultState(const std::string& name, int layer = 0);
    bool HasState(const std::string& name, int layer = -1) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }

    // Enters the state at a normalised time (0 = start, 1 = end). Layer -1 means the first layer
    // that has the state. An unknown state or layer writes a warning and changes nothing.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);

    // A state is playing until a clip that does not loop reaches its end.
    bool IsPlaying(int layer = 0) const;
    bool IsInState(const std::string& name, int layer = 0) const;
    // Empty when the layer has no current state.
    std::string CurrentStateName(int layer = 0) const;
    // Loops done plus the fraction of the current pass; 0 without a state.
    float NormalizedTime(int layer = 0) const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    struct Layer {
        std::vector<AnimatorState> states;
        int defaultState = -1;
        int current = -1;
        ClipCursor cursor;
        // Rises with every state change, so that event handling notices a Play made by an event.
        unsigned serial = 0;
    };

    void Enter(int layer, int state, float normalizedTime);
    void Evaluate(int layer, float delta);
    const Layer* LayerAt(int layer) const;
    std::string Describe() const;

    std::vector<Layer> layers_;
    // A Play since the last disable, which enabling must not override with the default state.
    bool playRequested_ = false;
};

}  // namespace engine
