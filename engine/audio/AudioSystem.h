// The engine's audio service: one mixer and one output for the whole process, as there is one
// sound device and one master volume. Audio sources play through the current instance. Added to a
// world as a frame system, it tells the output how much real time each frame took, which is what
// moves the headless mix along the virtual clock.
//
// Wiring:
//   - the game's start-up adds `&AudioSystem::Current()` to its world (and removes it before the
//     instance is replaced);
//   - the desktop front end installs its SDL output with SetOutput: its Open starts a float device
//     whose callback calls `mixer.Mix(out, frames, channels, rate)`, its Close closes the device;
//   - until then, and in every headless run, the output is a RecordingAudioOutput, which is where
//     tests and the headless driver read the list of plays (Recording()->Plays()).
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/FrameSystem.h"

namespace engine {

class RecordingAudioOutput;

class AudioSystem : public FrameSystem {
  public:
    // With a RecordingAudioOutput when `output` is none.
    explicit AudioSystem(std::unique_ptr<AudioOutput> output = nullptr);
    // Closes the output before the mixer goes, so that no device callback outlives it.
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The process-wide instance; a headless one is made on first use.
    static AudioSystem& Current();
    // The current instance if there is one; never makes one (for teardown paths).
    static AudioSystem* Existing();
    // Installs `system` (none installs a fresh headless one).
    static void SetCurrent(std::unique_ptr<AudioSystem> system);
    static void ResetCurrent() { SetCurrent(nullptr); }

    AudioMixer& Mixer() { return mixer; }
    const AudioMixer& Mixer() const { return mixer; }

    // Closes the old output and opens the new one (none: a fresh RecordingAudioOutput).
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& Output() { return *output; }
    // The output when it is the recording one, otherwise none.
    RecordingAudioOutput* Recording();

    // Starts a voice and reports the request to the output. `sourceName` names the playing object
    // in the record. Returns 0 when nothing was started.
    VoiceId Play(std::uint64_t owner, const std::string& sourceName, const AudioClipPtr& clip, float gain,
                 const VoiceParams& params, bool oneShot);

    void OnEndFrame(World& world) override;

  private:
    AudioMixer mixer;
    std::unique_ptr<AudioOutput> output;
};

}  // namespace engine
