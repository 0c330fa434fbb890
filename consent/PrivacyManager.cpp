// The first-run consent flow and the region check.
#include "consent/PrivacyManager.h"

#include <chrono>
#include <cmath>

#include "consent/AdManager.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/PreferenceKeys.h"

namespace crease {

namespace {

engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}

void EnableAdverts() {
    if (AdManager* ads = AdManager::Instance.Get()) ads->SetEnabled(true);
}

const char* StateName(bool on) {
    return on ? "True" : "False";
}

}  // namespace

void PrivacyManager::Start() {
    if (autoConsent) {
        DataOn();
        DestroyScreen();
        return;
    }
    if (reopened) {
        ShowStoredChoice();
        return;
    }
    engine::PreferenceStore& prefs = Prefs();
    if (prefs.GetInt(PreferenceKeys::EEACheck) != 0) {
        UserIsAdult = prefs.GetInt(PreferenceKeys::Adult) == 1;
        CanUseData = prefs.GetInt(PreferenceKeys::UseData) == 1;
        AdManager::PersonalizedAds = CanUseData;
        AdManager::UserIsAdult = UserIsAdult;
        // The stored choice holds for the analytics too: a player who declined is not tracked on
        // any later run either.
        SetTrackingLimit(!CanUseData);
        DestroyScreen();
        return;
    }
    firstTime = true;
    // Stored before the answer is known: a first run cut short before the player decides is taken
    // on the next start as settled without data use.
    prefs.SetInt(PreferenceKeys::EEACheck, 1);
    StartRoutine(EEACheck());
    Hide();
}

void PrivacyManager::ShowStoredChoice() {
    // Only both switches on grant data use, so a stored grant means both were on; otherwise the
    // consent switch starts off and the age switch shows what was declared.
    engine::PreferenceStore& prefs = Prefs();
    ConsentGiven = prefs.GetInt(PreferenceKeys::UseData) == 1;
    UserIsAdult = prefs.GetInt(PreferenceKeys::Adult) == 1;
    if (engine::Text* text = thanksText.Get())
        text->text = thanksStringIntro + engine::Application::Current().ProductName() + "!";
    UpdateToggles();
    Show();
}

void PrivacyManager::ToggleConsent() {
    ConsentGiven = !ConsentGiven;
    if (engine::Animator* a = consentToggle.Get()) a->Play(StateName(ConsentGiven));
}

void PrivacyManager::ToggleAge() {
    UserIsAdult = !UserIsAdult;
    if (engine::Animator* a = ageToggle.Get()) a->Play(StateName(UserIsAdult));
}

void PrivacyManager::UpdateToggles() {
    if (engine::Animator* a = consentToggle.Get()) a->Play(StateName(ConsentGiven));
    if (engine::Animator* a = ageToggle.Get()) a->Play(StateName(UserIsAdult));
}

void PrivacyManager::Play() {
    engine::PreferenceStore& prefs = Prefs();
    prefs.SetInt(PreferenceKeys::UseData, ConsentGiven ? 1 : 0);
    prefs.SetInt(PreferenceKeys::Adult, UserIsAdult ? 1 : 0);
    UpdateSettings();
    if (firstTime) EnableAdverts();
    DestroyScreen();
}

void PrivacyManager::UpdateSettings() {
    if (UserIsAdult && ConsentGiven)
        DataOn();
    else
        DataOff();
}

void PrivacyManager::DataOn() {
    Prefs().SetInt(PreferenceKeys::UseData, 1);
    CanUseData = true;
    AdManager::PersonalizedAds = true;
    AdManager::UserIsAdult = true;
    EnableAdverts();
    SetTrackingLimit(false);
}

void PrivacyManager::DataOff() {
    Prefs().SetInt(PreferenceKeys::UseData, 0);
    CanUseData = false;
    AdManager::PersonalizedAds = false;
    EnableAdverts();
    SetTrackingLimit(true);
}

void PrivacyManager::Show() {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
}

void PrivacyManager::Hide() {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(true);
}

void PrivacyManager::Initialize() {
    if (Prefs().GetInt(PreferenceKeys::UseData) == 1) {
        AdManager::PersonalizedAds = true;
        CanUseData = true;
    }
}

bool PrivacyManager::OutsideRegion(bool reachable, const engine::WebRequest* answer) {
    // Only a whole answer counts: a time-out, a body cut off at the size limit or a refused address
    // is no answer, and no answer means the player is asked.
    return reachable && answer && answer->IsDone() && answer->Result() == engine::WebRequestResult::Success &&
           answer->Text().find("false") != std::string::npos;
}

engine::Routine PrivacyManager::EEACheck() {
    if (engine::Text* text = thanksText.Get())
        text->text = thanksStringIntro + engine::Application::Current().ProductName() + "!";
    UpdateToggles();

    engine::Application& app = engine::Application::Current();
    const bool reachable = app.InternetReachable();
    if (app.Offline() || !reachable) {
        // Tests, tools and headless runs never reach the real service: no name lookup, no
        // connection, and the answer is the one a device without a network gets. Like a real
        // request, it comes in a later frame, after the screen has hidden its choices.
        engine::Log::Info(app.Offline() ? "Region check: offline, no request sent"
                                        : "Region check: the network is not reachable");
        co_await engine::Wait::NextFrame();
    } else {
        engine::WebRequestOptions options;
        float seconds =
            std::isfinite(regionCheckTimeout) && regionCheckTimeout > 0.0f ? regionCheckTimeout : 10.0f;
        options.timeout =
            std::chrono::milliseconds(static_cast<long long>(std::fmin(seconds, 600.0f) * 1000.0f));
        options.trustedCertificatesFile = trustedCertificatesFile;
        request = engine::WebRequest::Get(regionCheckHost + RegionCheckPath, options);
        co_await engine::Wait::Until([this] { return request->IsDone(); });
        if (request->Result() != engine::WebRequestResult::Success)
            engine::Log::Info("Region check: no answer (" +
                              std::string(engine::WebRequestResultName(request->Result())) +
                              "): " + request->Error());
    }

    if (!app.Offline() && OutsideRegion(reachable, request.get())) {
        engine::Log::Info(OutsideRegionLog);
        engine::PreferenceStore& prefs = Prefs();
        prefs.SetInt(PreferenceKeys::Consent, 1);
        prefs.SetInt(PreferenceKeys::Adult, 1);
        ConsentGiven = true;
        UserIsAdult = true;
        DataOn();
        DestroyScreen();
    } else {
        engine::Log::Info(InsideRegionLog);
        Show();
    }
    request.reset();
}

void PrivacyManager::DestroyScreen() {
    // Out of sight at once: a screen that restores the stored choice when a level loads must not
    // show for the one frame before its destruction takes effect.
    gameObject()->SetActive(false);
    world().Destroy(gameObject());
}

void PrivacyManager::SetTrackingLimit(bool limit) {
    engine::Application::Current().SetLimitUserTracking(limit);
}

}  // namespace crease
