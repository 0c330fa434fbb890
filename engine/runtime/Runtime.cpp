// Wiring the engine's systems into one world.
#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Memory.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

// Looks the service up each frame and skips the frame's audio work when none exists.
void Runtime::AudioFrame::OnEndFrame(World& world) {
    if (AudioSystem* audio = AudioSystem::Existing()) audio->OnEndFrame(world);
}

void Runtime::PreferencesCommit::OnEndFrame(World&) {
    PreferenceStore::Current().EndFrame();
}

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options) {
    KeepFreedMemoryForReuse();
    // Must not run for a front end with its own device, whose audio service is left as it is.
    if (options.headless) AudioSystem::ResetCurrent();
    // The callback holds this runtime's address, which stays valid because a Runtime cannot be
    // copied.
    input_.SetPointerRaycaster([this](const Ray& ray) { return physics_.PointerRaycast(ray); });
    // The order of these calls is the order within each stage; preferences go last so that they
    // commit what the other systems wrote.
    world_.AddSystem(&physics_);
    world_.AddSystem(&input_);
    world_.AddSystem(&ui_);
    world_.AddSystem(&tweens_);
    world_.AddSystem(&audio_);
    world_.AddSystem(&preferences_);
}

Runtime::~Runtime() = default;

// The runner captures this runtime and must not outlive it. It has no window to close, so it
// always returns true.
Runtime::FrameRunner Runtime::TickRunner() {
    return [this](float realDeltaSeconds) {
        Tick(realDeltaSeconds);
        return true;
    };
}

void Runtime::PerformSwipe(Vec2 startPixel, Vec2 delta, int fingerId) {
    PerformSwipe(TickRunner(), startPixel, delta, fingerId);
}

void Runtime::PerformTap(Vec2 pixel) {
    PerformTap(TickRunner(), pixel);
}

bool Runtime::PerformSwipe(const FrameRunner& runFrame, Vec2 startPixel, Vec2 delta, int fingerId) {
    input_.QueueFingerDown(fingerId, startPixel);
    if (!runFrame(GestureFrameSeconds)) return false;
    // With four frames the moves land at 1/3 and 2/3 of the way: a delta of 150 passes 50 and 100
    // before lifting at 150. The cast keeps the division from truncating to zero.
    for (int step = 1; step < SwipeFrames - 1; ++step) {
        input_.QueueFingerMove(fingerId, startPixel + delta * (static_cast<float>(step) / (SwipeFrames - 1)));
        if (!runFrame(GestureFrameSeconds)) return false;
    }
    input_.QueueFingerUp(fingerId, startPixel + delta);
    return runFrame(GestureFrameSeconds);
}

// Each event is queued before its frame runs, so press and release fall in separate frames.
bool Runtime::PerformTap(const FrameRunner& runFrame, Vec2 pixel) {
    input_.QueuePointerDown(pixel);
    if (!runFrame(GestureFrameSeconds)) return false;
    input_.QueuePointerUp(pixel);
    return runFrame(GestureFrameSeconds);
}

}  // namespace engine
