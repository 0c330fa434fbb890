// Vibration feedback: the player's setting, the kind-to-request table, bursts and the strength
// ladder for values within a range.
#include "services/VibrationManager.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Haptics.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/PreferenceKeys.h"

namespace crease {

namespace {
// Turns kinds of vibration into haptics requests, gated by the static VibrateOn flag. Awake
// publishes the instance, and Initialize merges the stored preferences into the static flags
// before enabling or disabling the service. Single requests, bursts and range requests all end in
// Vibrate, so the flag is checked again at the moment of each pulse. Bursts run as routines on the
// instance, which keeps a handle to the latest one only.
engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}
}  // namespace

void VibrationManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    Instance = this;
    Initialize();
}

void VibrationManager::Initialize() {
    // "or": a run that has switched vibration on keeps it on whatever the store says.
    VibrateOn = VibrateOn || Prefs().GetInt(PreferenceKeys::Vibrate) == 1;
    // Merged the same way, so a stored 0 does not clear a flag that is already true.
    AllowVibration = AllowVibration || Prefs().GetInt(PreferenceKeys::AllowVibration) == 1;
    if (VibrateOn)
        InitializeVibrations();
    else
        DisableVibrations();
}

void VibrationManager::InitializeVibrations() {
    gameObject()->SetActive(true);
    engine::Haptics::Current().Initialize();
    VibrateOn = true;
}

void VibrationManager::DisableVibrations() {
    // A running burst is not stopped here: Vibrate drops its pulses while the flag is false, and
    // those still due are felt if vibration comes back on in time.
    VibrateOn = false;
    gameObject()->SetActive(false);
}

void VibrationManager::FirstTime() {
    if (engine::Application::Current().SupportsVibration()) {
        // A setting the player already made is kept.
        if (!Prefs().HasKey(PreferenceKeys::AllowVibration))
            Prefs().SetInt(PreferenceKeys::AllowVibration, 1);
        if (!Prefs().HasKey(PreferenceKeys::Vibrate)) Prefs().SetInt(PreferenceKeys::Vibrate, 1);
    }
    // Runs again after the defaults are written, so a newly stored 1 takes effect in this run.
    if (VibrationManager* instance = Instance.Get()) instance->Initialize();
}

void VibrationManager::Vibrate(VibrationType vibrationType, bool stopMultiVibrateCoroutine) {
    if (!VibrateOn) return;
    // Comes after the flag check, so a call made while vibration is off leaves a running burst
    // alone.
    if (stopMultiVibrateCoroutine) StopMultiVibrateCoroutine();
    engine::Haptics& haptics = engine::Haptics::Current();
    switch (vibrationType) {
        case VibrationType::MediumImpact:
            haptics.Vibrate(50);
            break;
        case VibrationType::HeavyImpact:
            haptics.Vibrate(100);
            break;
        case VibrationType::Selection:
        case VibrationType::Success:
        case VibrationType::Warning:
        case VibrationType::Failure:
        case VibrationType::LightImpact:
        // A value outside the enum gets the same light request as the five kinds above.
        default:
            haptics.VibratePeek();
            break;
    }
}

void VibrationManager::StopMultiVibrateCoroutine() {
    VibrationManager* instance = Instance.Get();
    if (!instance || instance->multiVibrateRoutine.IsNone()) return;
    instance->StopRoutine(instance->multiVibrateRoutine);
    // An empty handle makes a second stop return at the IsNone check.
    instance->multiVibrateRoutine = {};
}

void VibrationManager::MultiVibrate(VibrationType vibrationType, int numberOfVibrations,
                                    float timeBetweenVibrations, float startDelay) {
    if (!VibrateOn) return;
    VibrationManager* instance = Instance.Get();
    if (!instance) return;
    // A burst already running goes on; only the handle moves to the new one.
    instance->multiVibrateRoutine = instance->StartRoutine(
        instance->MultiVibrateRoutine(vibrationType, numberOfVibrations, timeBetweenVibrations, startDelay));
}

// Pulse i is due at startDelay + i * timeBetweenVibrations: a delay of 0.25 and a gap of 0.5 give
// 0.25, 0.75, 1.25 and so on. A count of zero or less sends nothing.
engine::Routine VibrationManager::MultiVibrateRoutine(VibrationType vibrationType, int numberOfVibrations,
                                                      float timeBetweenVibrations, float startDelay) {
    co_await engine::Wait::Seconds(startDelay);
    for (int i = 0; i < numberOfVibrations; ++i) {
        // Passing false keeps a pulse from stopping the burst that sends it.
        Vibrate(vibrationType, false);
        co_await engine::Wait::Seconds(timeBetweenVibrations);
    }
}

// Cuts the range into equal bands, one for each kind left on the ladder, weakest first. From 0 to
// 1 with the full ladder a band is 0.25 wide, so 0.3 falls in the second and gives LightImpact. A
// value exactly on a boundary belongs to the band above it.
void VibrationManager::VibrateWithinRange(float value, float minValue, float maxValue,
                                          VibrationType minVibration, VibrationType maxVibration,
                                          bool vibrateBelowMinValue) {
    std::vector<VibrationType> ladder{VibrationType::Selection, VibrationType::LightImpact,
                                      VibrationType::MediumImpact, VibrationType::HeavyImpact};
    auto find = [&ladder](VibrationType t) {
        for (std::size_t i = 0; i < ladder.size(); ++i)
            if (ladder[i] == t) return static_cast<int>(i);
        // Success, Warning and Failure are not on the ladder; as a limit they leave that end
        // untrimmed.
        return -1;
    };
    if (minVibration != VibrationType::Selection) {
        const int at = find(minVibration);
        if (at > 0) ladder.erase(ladder.begin(), ladder.begin() + at);
    }
    if (maxVibration != VibrationType::HeavyImpact) {
        // Searches the ladder already trimmed from below. With limits in reverse, such as
        // HeavyImpact to LightImpact, the maximum is no longer found and HeavyImpact alone
        // remains.
        const int at = find(maxVibration);
        if (at >= 0) ladder.erase(ladder.begin() + at + 1, ladder.end());
    }
    // A range or ladder that leaves nothing to choose from has no answer; stay silent.
    if (ladder.empty() || !(maxValue > minValue)) return;
    const int n = static_cast<int>(ladder.size());
    const float w = (maxValue - minValue) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        if (value < minValue + w * static_cast<float>(i + 1)) {
            // Any value below the minimum also passes the first band's test, so it is sorted out
            // here; when allowed, it gets the weakest kind.
            if (value < minValue && !vibrateBelowMinValue) return;
            Vibrate(ladder[static_cast<std::size_t>(i)], false);
            return;
        }
    }
    // The band tests are strict, so the maximum itself and anything above it arrive here and get
    // the strongest kind.
    if (value >= maxValue) Vibrate(ladder.back(), false);
}

}  // namespace crease
