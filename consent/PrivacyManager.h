// The consent screen: on the first run it asks the advertising platform's consent service whether
// the device is in the European Economic Area. Outside it, data use is granted at once and the
// screen goes; inside it, or when no answer can be had, the player is shown a consent switch, an
// age switch and a play button. The outcome is stored, published in three static flags, copied
// into the advert facade and applied to the engine's analytics tracking limit. On later runs the
// screen restores the stored outcome and removes itself without showing anything.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace crease {

class PrivacyManager : public engine::Behaviour<PrivacyManager> {
  public:
    // The path of the consent-configuration endpoint on the region service's host.
    static constexpr const char* RegionCheckPath = "/getconfig/pubvendors";
    static constexpr const char* OutsideRegionLog =
        "We're not in EEA region!**************************************";
    static constexpr const char* InsideRegionLog =
        "We're in EEA region!**************************************";

    bool autoConsent = false;
    static inline bool ConsentGiven = false;
    static inline bool UserIsAdult = false;
    static inline bool CanUseData = false;
    engine::Ref<engine::Text> thanksText;
    std::string thanksStringIntro;
    engine::Ref<engine::Animator> consentToggle;
    engine::Ref<engine::Animator> ageToggle;
    bool firstTime = false;
    engine::Ref<engine::Canvas> canvas;

    // Where the region check goes: scheme and host, the path above is added. A setting, so that
    // tests and other builds can point it elsewhere.
    std::string regionCheckHost = "https://adservice.google.com";
    // The region check's time-out; an unanswered check counts as no answer.
    float regionCheckTimeout = 10.0f;
    // A PEM file trusted for the region service instead of the system's certificates (tests).
    std::string trustedCertificatesFile;
    // Opened again from the settings screen's privacy entry: the stored choice is shown for the
    // player to change, instead of being restored out of sight.
    bool reopened = false;

    void Start() override;

    void ToggleConsent();
    void ToggleAge();
    void UpdateToggles();
    void Play();
    void UpdateSettings();
    void DataOn();
    void DataOff();
    void Show();
    void Hide();
    static void Initialize();
    engine::Routine EEACheck();

    // The decision rule on a finished request: outside the region only on a real answer whose body
    // says "false". `reachable` is the platform's network reachability.
    static bool OutsideRegion(bool reachable, const engine::WebRequest* request);

  private:
    void DestroyScreen();
    static void SetTrackingLimit(bool limit);
    void ShowStoredChoice();

    std::shared_ptr<engine::WebRequest> request;
};

}  // namespace crease
