// The listener's statics, on the current audio service's mixer.
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

float AudioListener::Volume() {
    return AudioSystem::Current().Mixer().MasterVolume();
}

// Checks for NaN and infinities before the mixer does, because the mixer's own setter drops them
// without a word. Finite values pass through as they are and the mixer limits them, so setting 3
// reads back as 1.
void AudioListener::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("AudioListener: ignored a master volume that is not a number");
        return;
    }
    AudioSystem::Current().Mixer().SetMasterVolume(volume);
}

bool AudioListener::Paused() {
    return AudioSystem::Current().Mixer().Paused();
}

void AudioListener::SetPaused(bool paused) {
    AudioSystem::Current().Mixer().SetPaused(paused);
}

}  // namespace engine
