// Start-up and first run.
#include "flow/InitializationManager.h"

#include "consent/AdManager.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/DeviceInfo.h"
#include "flow/PreferenceKeys.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"
#include "ui/ReviveMenu.h"

namespace crease {

void InitializationManager::Awake() {
    if (engine::PreferenceStore::Current().GetInt(PreferenceKeys::FirstTime) == 0) {
        FirstTime();
    } else if (AdManager* ads = AdManager::Instance.Get()) {
        // On a first run the consent screen enables the facade once data use is decided.
        ads->SetEnabled(true);
    }
}

void InitializationManager::FirstTime() {
    VibrationManager::FirstTime();
    SoundManager::FirstTime();
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    prefs.SetInt(PreferenceKeys::FirstTime, 1);
    // Only what is missing: a store that lost its "First Time" (or holds it damaged) may still hold
    // the player's level, which a default must not replace.
    if (!prefs.HasKey(PreferenceKeys::Level)) prefs.SetInt(PreferenceKeys::Level, 1);
    if (const std::string version = PreferenceKeys::VersionKey(); !prefs.HasKey(version))
        prefs.SetInt(version, 1);
}

void InitializationManager::RestoreFirstRunKeys() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (engine::Application::Current().SupportsVibration()) {
        prefs.SetInt(PreferenceKeys::AllowVibration, 1);
        prefs.SetInt(PreferenceKeys::Vibrate, VibrationManager::VibrateOn ? 1 : 0);
    }
    prefs.SetInt(PreferenceKeys::Sound, SoundManager::SoundOn ? 1 : 0);
    prefs.SetInt(PreferenceKeys::FirstTime, 1);
    prefs.SetInt(PreferenceKeys::Level, 1);
    prefs.SetInt(PreferenceKeys::VersionKey(), 1);
}

void InitializationManager::Start() {
    Initialize();
}

void InitializationManager::Initialize() {
    DeviceInfo::Initialize();
    ReviveMenu::Initialize();
    world().LoadScene(1);
}

}  // namespace crease
