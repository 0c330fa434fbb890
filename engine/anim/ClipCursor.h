// The playhead of one clip: its time, the loops done, and which events a step passes. Animators
// and clip players both move it; it makes the rule "each event fires once every time the playhead
// passes it" hold in one place, including an event exactly at the end of a clip, which fires on
// the frame that reaches the end (however far that frame overshoots) and never again while the
// playhead rests there.
#pragma once

#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class ClipCursor {
  public:
    // Puts the playhead at a time; the next step counts events at exactly that time as passed.
    void Reset(float time = 0.0f);

    float time = 0.0f;  // within 0..length
    int loops = 0;      // completed loops of a looping clip

    bool Finished() const { return finished_; }

    struct Step {
        std::vector<int> events;  // indices into the clip's events, in the order passed
        bool reachedEnd = false;  // a clip that does not loop reached its end in this step
        float leftover = 0.0f;    // the part of the step beyond the end, for a following clip
    };
    // Moves the playhead forward by delta seconds (a negative delta counts as none). A looping clip
    // wraps; one that does not loop stops at its end.
    Step Advance(const AnimationClip& clip, float delta);

    // Loops done plus the fraction of the current pass (1 once a clip that does not loop ended).
    float NormalizedTime(const AnimationClip& clip) const;

  private:
    bool fresh_ = true;  // the start time itself has not been passed yet
    bool finished_ = false;
};

}  // namespace engine
