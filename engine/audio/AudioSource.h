// A component that plays clips: its own clip with Play (once or looping, restarted by each Play),
// and any number of overlapping one-shots with PlayOneShot. Volume, pitch and mute apply at once to
// everything the source is playing. Disabling or destroying the source stops all of it.
//
// Play on awake starts the clip when the source is enabled. The source's execution order puts its
// created and enabled calls after those of ordinary behaviours created with it, so that a behaviour
// that sets the pitch or the clip when created (a pitch randomiser on a splash) is heard in the
// very first play.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour<AudioSource> {
  public:
    static constexpr int ExecutionOrder = 10000;

    AudioSource() = default;
    // A copy (a template copy) takes the settings, never the voices.
    AudioSource(const AudioSource& o);

    const AudioClipPtr& Clip() const { return clip; }
    // Takes effect at the next Play; what is playing goes on.
    void SetClip(AudioClipPtr newClip) { clip = std::move(newClip); }
    float Volume() const { return params.volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return params.pitch; }
    void SetPitch(float pitch);  // clamped to 0..AudioMixer::MaxPitch
    bool Loop() const { return params.loop; }
    void SetLoop(bool loop);
    bool Mute() const { return params.mute; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool play) { playOnAwake = play; }

    // Plays the source's clip from its start, replacing an earlier Play; one-shots go on.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Whether the clip or any one-shot is still sounding.
    bool IsPlaying() const;
    // Plays `oneShotClip` once at `volumeScale` times the source's volume, over whatever plays.
    // Scales above 1 are kept (the sound service plays up to 2).
    void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool CanPlay(const char* operation) const;
    void PushParams();
    std::uint64_t OwnerKey() const { return Id().Key(); }

    AudioClipPtr clip;
    VoiceParams params;
    bool playOnAwake = false;
    VoiceId mainVoice = 0;
    bool hasPlayed = false;  // whether the mixer may hold voices of this source
};

}  // namespace engine
