// The game's short sound effects through one audio source, and the player's sound setting applied
// to everything heard through the master volume. Lives in the start-up scene and survives every
// scene change; the play operations are static and act on the one instance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

struct GameSettingsData;

class SoundManager : public engine::Behaviour<SoundManager> {
  public:
    // Created before the start-up manager, whose first run uses the instance.
    static constexpr int ExecutionOrder = -1000;

    static inline engine::Ref<SoundManager> Instance;
    // The sound setting in effect for the whole run; false plays nothing and mutes the master volume.
    static inline bool SoundOn = true;

    engine::AudioClipPtr click;
    engine::AudioClipPtr levelComplete;
    engine::AudioClipPtr gameOver;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<const GameSettingsData> settingsData;

    static void PlaySound(const engine::AudioClipPtr& clip, float volume);
    static void PlayRandomSound(const std::vector<engine::AudioClipPtr>& clips, float volume);
    static void PlaySoundWithinVolumeRange(const engine::AudioClipPtr& clip, float value, float minValue,
                                           float maxValue, float minVolume, float maxVolume);
    static void SetAudioListenerActive();
    // The first run: stores sound on and switches it on, whatever the settings record allows.
    static void FirstTime();

    void InitializeSound();
    void DisableSound();
    void Initialize();

    void Awake() override;
    void OnDestroy() override;

  private:
    std::uint64_t sceneLoadedSubscription = 0;
};

}  // namespace crease
