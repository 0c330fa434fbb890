// Audio source: settings, play requests and stopping with the component.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Turns a component's settings and play calls into voices of the shared mixer. All voices of a
// source go under one owner key, so a settings change or a stop reaches the clip and its one-shots
// together. The mixer is asked only once it has accepted a voice from this source. A copy starts
// with no voice id and that flag unset.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o), clip(o.clip), params(o.params), playOnAwake(o.playOnAwake) {}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("AudioSource: ignored a volume that is not a number");
        return;
    }
    params.volume = std::clamp(volume, 0.0f, 1.0f);
    PushParams();
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Warning("AudioSource: ignored a pitch that is not a number");
        return;
    }
    params.pitch = std::clamp(pitch, 0.0f, AudioMixer::MaxPitch);
    PushParams();
}

void AudioSource::SetLoop(bool loop) {
    params.loop = loop;
    PushParams();
}

void AudioSource::SetMute(bool mute) {
    params.mute = mute;
    PushParams();
}

void AudioSource::PushParams() {
    // Nothing needs updating before the first accepted play, since each play hands over the
    // current params itself.
    if (hasPlayed) AudioSystem::Current().Mixer().SetOwnerParams(OwnerKey(), params);
}

bool AudioSource::CanPlay(const char* operation) const {
    if (IsActiveAndEnabled()) return true;
    const std::string owner = gameObject() ? gameObject()->name : std::string("?");
    Log::Warning(std::string("AudioSource on '") + owner + "': " + operation +
                 " ignored, the source is disabled or its object inactive");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioSystem& audio = AudioSystem::Current();
    // Stops by voice id, because StopOwner would cut the one-shots too. It comes before the clip
    // check, so Play with no clip still ends the earlier one.
    if (mainVoice != 0) audio.Mixer().Stop(mainVoice);
    mainVoice = 0;
    if (!clip) return;
    mainVoice = audio.Play(OwnerKey(), gameObject()->name, clip, 1.0f, params, false);
    hasPlayed |= mainVoice != 0;
}

void AudioSource::Stop() {
    mainVoice = 0;
    // Uses Existing, as a stop during teardown must not create a new audio system.
    if (AudioSystem* audio = AudioSystem::Existing(); audio && hasPlayed)
        audio->Mixer().StopOwner(OwnerKey());
}

bool AudioSource::IsPlaying() const {
    return hasPlayed && AudioSystem::Current().Mixer().IsOwnerPlaying(OwnerKey());
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning("AudioSource: PlayOneShot was given no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // A negative or non-finite scale becomes 0, and the play is still requested and can be
    // recorded.
    const float gain = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    const VoiceId voice =
        AudioSystem::Current().Play(OwnerKey(), gameObject()->name, oneShotClip, gain, params, true);
    hasPlayed |= voice != 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
