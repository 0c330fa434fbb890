// The seam between the engine's mixer and a sound device. The desktop front end implements it with
// an SDL audio device whose callback pulls AudioMixer::Mix; headless runs and tests use
// RecordingAudioOutput, which is silent but remembers every play request and can render the mix on
// demand.
#pragma once

#include <string>

namespace engine {

class AudioMixer;

// One play request that the mixer accepted.
struct AudioPlayRecord {
    std::string clip;    // the clip's name
    std::string source;  // the name of the playing source's object; empty when played without one
    // The voice's own gain: the one-shot's volume scale times the source's volume, 0 when the source
    // is muted. The master volume is not part of it.
    float volume = 1.0f;
    float pitch = 1.0f;
    bool oneShot = false;
    double time = 0.0;  // real time of the current world when asked, 0 without a world
    int frame = 0;      // frame count of the current world when asked

    bool operator==(const AudioPlayRecord&) const = default;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // The mixer to pull from, from now on. A device output opens its device here.
    virtual void Open(AudioMixer& mixer) = 0;
    // Stops pulling. A device output must not return while its callback may still be inside Mix:
    // the mixer may be destroyed right after.
    virtual void Close() = 0;

    // Called on the main thread for every play request, in order.
    virtual void OnPlay(const AudioPlayRecord&) {}
    // Called once at the end of every frame with that frame's real duration. A device keeps its own
    // time and ignores this; the headless output advances the mix by it.
    virtual void OnFrame(float /*realSeconds*/) {}
};

}  // namespace engine
