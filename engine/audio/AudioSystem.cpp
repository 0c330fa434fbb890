// The current audio service and its play reports.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/RecordingAudioOutput.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Holds the process's current audio system and passes plays from sources to the mixer and then to
// the output. The mixer goes first, and only a voice it accepted is reported as a record. At the
// end of each frame the output is told the real duration.
std::unique_ptr<AudioSystem>& OwnedSlot() {
    static std::unique_ptr<AudioSystem> owned;
    return owned;
}
// A plain pointer beside the owner, cleared by the destructor: components destroyed during program
// teardown can ask for it without touching a static that may already be gone.
AudioSystem* existing = nullptr;

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> out) {
    SetOutput(std::move(out));
}

AudioSystem::~AudioSystem() {
    output->Close();
    // A system that is not the current one, such as one built on its own in a test, must leave the
    // pointer alone.
    if (existing == this) existing = nullptr;
}

AudioSystem& AudioSystem::Current() {
    if (!existing) SetCurrent(nullptr);
    return *existing;
}

AudioSystem* AudioSystem::Existing() {
    return existing;
}

void AudioSystem::SetCurrent(std::unique_ptr<AudioSystem> system) {
    if (!system) system = std::make_unique<AudioSystem>();
    AudioSystem* raw = system.get();
    OwnedSlot() = std::move(system);
    // Set last, because the assignment above destroys the old system, whose destructor clears this
    // pointer.
    existing = raw;
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> out) {
    // The old output stops pulling before the new one opens on the same mixer. There is none yet
    // during construction.
    if (output) output->Close();
    output = out ? std::move(out) : std::make_unique<RecordingAudioOutput>();
    output->Open(mixer);
}

RecordingAudioOutput* AudioSystem::Recording() {
    return dynamic_cast<RecordingAudioOutput*>(output.get());
}

VoiceId AudioSystem::Play(std::uint64_t owner, const std::string& sourceName, const AudioClipPtr& clip,
                          float gain, const VoiceParams& params, bool oneShot) {
    const VoiceId id = mixer.Start(owner, clip, gain, params, !oneShot);
    if (id == 0) return 0;
    AudioPlayRecord record;
    record.clip = clip->Name();
    record.source = sourceName;
    // Gain 1.8 at source volume 0.5 is recorded as 0.9; later volume changes do not alter the
    // record.
    record.volume = params.mute ? 0.0f : gain * params.volume;
    record.pitch = params.pitch;
    record.oneShot = oneShot;
    if (const World* world = World::Current()) {
        record.time = world->time.realtimeSinceStartup;
        record.frame = world->time.frameCount;
    }
    output->OnPlay(record);
    return id;
}

void AudioSystem::OnEndFrame(World& world) {
    output->OnFrame(world.time.unscaledDeltaTime);
}

}  // namespace engine
