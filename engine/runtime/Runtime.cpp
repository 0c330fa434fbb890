// Wiring the engine's systems into one world.
#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioSystem.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

void Runtime::AudioFrame::OnEndFrame(World& world) {
    if (AudioSystem* audio = AudioSystem::Existing()) audio->OnEndFrame(world);
}

void Runtime::PreferencesCommit::OnEndFrame(World&) {
    PreferenceStore::Current().EndFrame();
}

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options) {
    if (options.headless) AudioSystem::ResetCurrent();
    input_.SetPointerRaycaster([this](const Ray& ray) { return physics_.PointerRaycast(ray); });
    world_.AddSystem(&physics_);
    world_.AddSystem(&input_);
    world_.AddSystem(&ui_);
    world_.AddSystem(&tweens_);
    world_.AddSystem(&audio_);
    world_.AddSystem(&preferences_);
}

Runtime::~Runtime() = default;

void Runtime::PerformSwipe(Vec2 startPixel, Vec2 delta, int fingerId) {
    input_.QueueFingerDown(fingerId, startPixel);
    Tick(1.0f / 60.0f);
    for (int step = 1; step < SwipeFrames - 1; ++step) {
        input_.QueueFingerMove(fingerId, startPixel + delta * (static_cast<float>(step) / (SwipeFrames - 1)));
        Tick(1.0f / 60.0f);
    }
    input_.QueueFingerUp(fingerId, startPixel + delta);
    Tick(1.0f / 60.0f);
}

void Runtime::PerformTap(Vec2 pixel) {
    input_.QueuePointerDown(pixel);
    Tick(1.0f / 60.0f);
    input_.QueuePointerUp(pixel);
    Tick(1.0f / 60.0f);
}

}  // namespace engine
