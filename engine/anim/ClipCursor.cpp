// Moving a playhead and collecting the events it passes.
#include "engine/anim/ClipCursor.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Events in [from, to] when the start counts, else in (from, to].
void Collect(const AnimationClip& clip, float from, float to, bool includeFrom, std::vector<int>& out) {
    const auto& events = clip.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        float t = events[i].time;
        if ((includeFrom ? t >= from : t > from) && t <= to) out.push_back(static_cast<int>(i));
    }
}

}  // namespace

void ClipCursor::Reset(float t) {
    time = std::max(0.0f, std::isfinite(t) ? t : 0.0f);
    loops = 0;
    fresh_ = true;
    finished_ = false;
}

ClipCursor::Step ClipCursor::Advance(const AnimationClip& clip, float delta) {
    Step step;
    if (!(delta > 0.0f)) delta = 0.0f;  // also NaN
    const float length = clip.Length();
    if (finished_) return step;
    bool includeFrom = fresh_;
    fresh_ = false;

    if (!clip.loop || length <= 0.0f) {
        float from = std::min(time, length);
        float end = from + delta;
        float to = std::min(end, length);
        Collect(clip, from, to, includeFrom, step.events);
        time = to;
        if (to >= length) {
            finished_ = true;
            step.reachedEnd = true;
            step.leftover = end - length;
        }
        return step;
    }

    // A very long frame on a very short loop would pass its events thousands of times; nobody can
    // see that, so a step is cut after this many wraps.
    constexpr int MaxWrapsPerStep = 64;
    float from = std::fmod(time, length);
    float remaining = delta;
    for (int wraps = 0;; ++wraps) {
        float end = from + remaining;
        if (end < length || wraps >= MaxWrapsPerStep) {
            end = std::min(end, length);
            Collect(clip, from, end, includeFrom, step.events);
            time = end;
            break;
        }
        Collect(clip, from, length, includeFrom, step.events);
        remaining = end - length;
        from = 0.0f;
        ++loops;
        includeFrom = true;  // the new pass starts at 0, and an event there belongs to it
    }
    return step;
}

float ClipCursor::NormalizedTime(const AnimationClip& clip) const {
    float length = clip.Length();
    if (length <= 0.0f) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(loops) + time / length;
}

}  // namespace engine
