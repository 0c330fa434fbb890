// The advert facade's live parts: its persistence, the personalised-advert flag and the interstitial
// clock.
#include "consent/AdManager.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/PreferenceKeys.h"

namespace crease {

void AdManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    Instance = this;
    PersonalizedAds = engine::PreferenceStore::Current().GetInt(PreferenceKeys::UseData) == 1;
}

void AdManager::Update() {
    timeSinceLastAd += engine::Time::DeltaTime();
}

void AdManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AdManager::InterstitialFailedToLoad() {
    StartRoutine(InterstitialReloadWait());
}

engine::Routine AdManager::InterstitialReloadWait() {
    co_await engine::Wait::RealSeconds(5.0f);
}

}  // namespace crease
