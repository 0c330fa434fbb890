// Sound effects and the run's sound setting, applied to everything heard through the master volume.
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "behaviours/MathUtils.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameController.h"
#include "flow/GameSettingsData.h"
#include "flow/PreferenceKeys.h"

namespace crease {

void SoundManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    Instance = this;
    Initialize();
}

void SoundManager::Initialize() {
    SoundOn = false;
    if (settingsData && settingsData->allowSound)
        SoundOn = engine::PreferenceStore::Current().GetInt(PreferenceKeys::Sound) == 1;
    // Each game scene re-applies the master volume when it starts.
    GameController::OnSceneLoadedEvent.Remove(sceneLoadedSubscription);
    sceneLoadedSubscription = GameController::OnSceneLoadedEvent.Add([] { SetAudioListenerActive(); }, this);
}

void SoundManager::OnDestroy() {
    GameController::OnSceneLoadedEvent.Remove(sceneLoadedSubscription);
    sceneLoadedSubscription = 0;
    if (Instance == this) Instance = nullptr;
}

void SoundManager::SetAudioListenerActive() {
    engine::AudioListener::SetVolume(1.0f);
    if (!SoundOn) engine::AudioListener::SetVolume(0.0f);
}

void SoundManager::InitializeSound() {
    gameObject()->SetActive(true);
    SoundOn = true;
    SetAudioListenerActive();
}

void SoundManager::DisableSound() {
    gameObject()->SetActive(false);
    SoundOn = false;
    SetAudioListenerActive();
}

void SoundManager::FirstTime() {
    // A setting the player already made is kept, and the service already follows it.
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (prefs.HasKey(PreferenceKeys::Sound)) return;
    prefs.SetInt(PreferenceKeys::Sound, 1);
    if (SoundManager* instance = Instance.Get()) instance->InitializeSound();
}

void SoundManager::PlaySound(const engine::AudioClipPtr& clip, float volume) {
    if (!SoundOn) return;
    SoundManager* instance = Instance.Get();
    if (!instance || !clip) return;
    engine::AudioSource* s = instance->source.Get();
    if (!s) return;
    s->PlayOneShot(clip, volume);
}

void SoundManager::PlayRandomSound(const std::vector<engine::AudioClipPtr>& clips, float volume) {
    // An empty list has nothing to pick from.
    if (clips.empty()) return;
    PlaySound(clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))],
              volume);
}

void SoundManager::PlaySoundWithinVolumeRange(const engine::AudioClipPtr& clip, float value, float minValue,
                                              float maxValue, float minVolume, float maxVolume) {
    float v = MathUtils::GetYValueFromLine(value, {minValue, minVolume}, {maxValue, maxVolume});
    // Equal ends give no line at all; play nothing rather than a volume that is not a number.
    if (!std::isfinite(v)) v = 0.0f;
    v = std::clamp(v, 0.0f, 2.0f);
    std::ostringstream text;
    text << v;
    engine::Log::Info(text.str());
    PlaySound(clip, v);
}

}  // namespace crease
