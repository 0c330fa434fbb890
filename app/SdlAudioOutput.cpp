// The SDL sound device.
#include "app/SdlAudioOutput.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace crease::app {

namespace {

// Null: SDL's own choice (or the player's SDL_AUDIODRIVER); a name overrides even that.
bool InitDriver(const char* name) {
    if (name) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::TryOpen(std::string* error) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms: short enough for a tap's click to feel immediate
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &spec,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        *error = SDL_GetError();
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::Open(engine::AudioMixer& m) {
    Close();
    mixer = &m;
    std::string error;
    bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
    struct stat st {};
    bool soundCards = stat("/dev/snd", &st) == 0;
    // With no sound card SDL would fall through to ALSA, which fails after printing a page of
    // complaints; the sound servers fail quietly, so try only those, then the dummy driver.
    if (chosen || soundCards) {
        subsystem = InitDriver(nullptr);
        if (subsystem && TryOpen(&error)) return;
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!subsystem) error = SDL_GetError();
    } else {
        for (const char* server : {"pulseaudio", "pipewire"}) {
            subsystem = InitDriver(server);
            if (subsystem && TryOpen(&error)) return;
            if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        error = "no sound card and no sound server";
    }
    subsystem = InitDriver("dummy");
    std::string dummyError;
    if (subsystem && TryOpen(&dummyError)) {
        engine::Log::Warning("No audio device (" + error + "); the game plays silently");
        return;
    }
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem = false;
    mixer = nullptr;
    engine::Log::Warning("No audio device (" + error + "); the game plays silently");
}

void SdlAudioOutput::Close() {
    if (device != 0) {
        // Returns only once the callback has left Mix, so the mixer may go right after.
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem = false;
    }
    mixer = nullptr;
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int length) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int channels = out->spec.channels > 0 ? out->spec.channels : 2;
    const int frames = length / static_cast<int>(sizeof(float)) / channels;
    if (out->mixer) {
        out->mixer->Mix(reinterpret_cast<float*>(stream), frames, channels, out->spec.freq);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(length));
    }
}

}  // namespace crease::app
