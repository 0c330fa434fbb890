/*
 * Reads and writes the clock of whichever world is current, looked up anew on each call, so a
 * change of world changes the clock at once. Without a world, reads and setters share one static
 * fallback.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& State() {
    static TimeState fallback;  // no world yet: a clock that stands still
    World* w = World::Current();
    return w ? w->time : fallback;
}
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::GameTime() {
    // The clock is kept in double; only the value handed out is rounded to float.
    return static_cast<float>(State().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(State().realtimeSinceStartup);
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops game time.
    State().timeScale = scale < 0.0f ? 0.0f : scale;
}
float Time::FixedDeltaTime() {
    return State().fixedDeltaTime;
}
float Time::FixedTime() {
    return static_cast<float>(State().fixedTime);
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN lengths are ignored and the old step stays.
    if (seconds > 0.0f) State().fixedDeltaTime = seconds;
}
int Time::FrameCount() {
    return State().frameCount;
}
int Time::TargetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

}  // namespace engine
