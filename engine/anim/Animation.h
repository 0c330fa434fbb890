// The clip animation player: named clips, each with a state of its own (time, length, speed), one
// of them playing at a time. Obstacles pick a clip, a start point and a speed and play it; a clip
// that does not loop stops at its end and rewinds, and Stop rewinds too, so a stopped clip always
// starts over from 0 unless its time is set before it plays.
//
// Like the animator it evaluates in the every-frame stage after the game's behaviours, and Play
// writes the first pose at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipCursor.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AnimationState {
  public:
    std::string name;
    AnimationClipPtr clip;
    // Seconds into the clip; set it to start (or continue) from elsewhere.
    float time = 0.0f;
    // Negative speeds count as 0.
    float speed = 1.0f;

    float Length() const { return clip ? clip->Length() : 0.0f; }
    float NormalizedTime() const;
    void SetNormalizedTime(float t) { time = t * Length(); }
    bool IsPlaying() const { return playing_; }

  private:
    friend class Animation;
    bool playing_ = false;
    ClipCursor cursor_;
};

class Animation : public Behaviour<Animation> {
  public:
    static constexpr int ExecutionOrder = 100000;

    Animation() = default;
    // A copy (template copies) has the same clips, all stopped at the times they were authored.
    Animation(const Animation& o);

    // The default clip: Play() plays it, and it plays by itself when the player is enabled (or,
    // if the clip was set after that, when it starts) while playAutomatically is set. It joins the named
    // clips under its own name when it first plays.
    AnimationClipPtr clip;
    bool playAutomatically = true;
    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;

    // Registers a clip under a name (replacing a clip of that name; its state starts afresh).
    void AddClip(AnimationClipPtr clip, const std::string& name);
    void RemoveClip(const std::string& name);
    int ClipCount() const { return static_cast<int>(states_.size()); }

    // The state of a named clip; none (with a warning) when there is no such clip.
    AnimationState* State(const std::string& name);
    AnimationState* operator[](const std::string& name) { return State(name); }

    // Plays the default clip, or a named one, stopping any other. A clip already playing goes on
    // from where it is. Returns false (with a warning) when there is nothing of that name.
    bool Play();
    bool Play(const std::string& name);
    // Stops every clip, or the named one, and rewinds it to 0.
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;

    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    AnimationState* Find(const std::string& name);
    const AnimationState* Find(const std::string& name) const;
    void StartState(AnimationState& s);
    void Advance(AnimationState& s, float delta);
    std::string Describe() const;
    void TryAutoPlay();

    // Owned one by one, so that a state pointer handed out stays valid while clips are added.
    std::vector<std::unique_ptr<AnimationState>> states_;
    // Automatic play is due once per enable: at the enable, or at the start if the clip came later.
    bool autoPlayPending_ = false;
};

}  // namespace engine
