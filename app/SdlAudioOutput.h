// The engine's mixer on a real sound device: an SDL audio device in 32-bit float stereo whose
// callback pulls AudioMixer::Mix. Without a sound card the game plays silently: one warning, and
// SDL's dummy driver keeps pulling the mix at the device's pace so that voices still end on time.
#pragma once

#include <string>

#include <SDL.h>

#include "engine/audio/AudioOutput.h"

namespace crease::app {

class SdlAudioOutput : public engine::AudioOutput {
  public:
    ~SdlAudioOutput() override;

    void Open(engine::AudioMixer& mixer) override;
    void Close() override;

    bool IsOpen() const { return device != 0; }
    // The driver in use ("pulseaudio", "alsa", ... or "dummy" when there is no sound device).
    const std::string& Driver() const { return driver; }
    int SampleRate() const { return spec.freq; }
    int Channels() const { return spec.channels; }

  private:
    static void Callback(void* self, Uint8* stream, int length);
    bool TryOpen(std::string* error);

    engine::AudioMixer* mixer = nullptr;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    std::string driver;
    bool subsystem = false;
};

}  // namespace crease::app
