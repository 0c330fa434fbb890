// The advert facade: the one place through which the game would request and show adverts. No
// advert network is attached to this build, so every request, show, hide and destroy operation is
// present and does nothing. What is live is the facade's shape: the persistent service with its
// Instance, the consent flags, the reward-earned hook through which a revive is granted, and the
// cool-down clock between interstitials.
#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace crease {

class AdManager : public engine::Behaviour<AdManager> {
  public:
    // Created before the start-up manager, which enables it on every run after the first.
    static constexpr int ExecutionOrder = -1000;

    // Advert unit identifiers; empty, as no advert network is attached.
    static constexpr std::string_view iPhoneBannerID = "";
    static constexpr std::string_view AndroidBannerID = "";
    static constexpr std::string_view iPhoneTopBannerID = "";
    static constexpr std::string_view AndroidTopBannerID = "";
    static constexpr std::string_view iPhoneInterstitialID = "";
    static constexpr std::string_view AndroidInterstitialID = "";
    static constexpr std::string_view iPhoneRewardID = "";
    static constexpr std::string_view AndroidRewardID = "";

    static inline engine::Ref<AdManager> Instance;

    engine::EventHook<> BannerLoadedEvent;
    engine::EventHook<> BannerFailedToLoadEvent;
    engine::EventHook<> BannerOpeningEvent;
    engine::EventHook<> BannerFailedToShowEvent;
    engine::EventHook<> BannerClosedEvent;
    engine::EventHook<> BannerLeavingApplicationEvent;
    engine::EventHook<> TopBannerLoadedEvent;
    engine::EventHook<> TopBannerFailedToLoadEvent;
    engine::EventHook<> TopBannerOpeningEvent;
    engine::EventHook<> TopBannerFailedToShowEvent;
    engine::EventHook<> TopBannerClosedEvent;
    engine::EventHook<> TopBannerLeavingApplicationEvent;
    engine::EventHook<> InterstitialLoadedEvent;
    engine::EventHook<> InterstitialFailedToLoadEvent;
    engine::EventHook<> InterstitialOpeningEvent;
    engine::EventHook<> InterstitialFailedToShowEvent;
    engine::EventHook<> InterstitialClosedEvent;
    engine::EventHook<> InterstitialLeavingApplicationEvent;
    engine::EventHook<> RewardLoadedEvent;
    engine::EventHook<> RewardFailedToLoadEvent;
    engine::EventHook<> RewardOpeningEvent;
    engine::EventHook<> RewardFailedToShowEvent;
    engine::EventHook<> RewardClosedEvent;
    engine::EventHook<> RewardLeavingApplicationEvent;
    // The player has earned the reward of a rewarded advert. In this build only the game
    // controller's InvokeRewardedAdComplete raises it.
    engine::EventHook<> OnUserEarnedRewardEvent;

    bool showFpsMeter = true;
    engine::Ref<engine::Text> fpsMeter;
    engine::Ref<engine::Text> statusText;
    float timeSinceLastAd = 15.0f;
    float minTimeBetweenAds = 30.0f;
    int roundsSinceLastAd = 0;

    static inline bool PersonalizedAds = true;
    static inline bool UserIsAdult = true;

    bool InterstitialCoolDownComplete() const { return timeSinceLastAd > minTimeBetweenAds; }
    // Stands for a reload after a failed interstitial load: waits 5 s of real time, then ends.
    void InterstitialFailedToLoad();

    void RequestBannerAd() {}
    void ShowBanner() {}
    void HideBanner() {}
    void DestroyBannerAd() {}
    void RequestTopBannerAd() {}
    void ShowTopBanner() {}
    void HideTopBanner() {}
    void DestroyTopBannerAd() {}
    void RequestAndLoadInterstitialAd() {}
    void ShowInterstitialAd() {}
    void DestroyInterstitialAd() {}
    void RequestAndLoadRewardedAd() {}
    void ShowRewardedAd() {}
    void RequestAndLoadRewardedInterstitialAd() {}
    void ShowRewardedInterstitialAd() {}
    void StartRound() {}
    void EndRound() {}
    void InitialiizeWithMediationAdapterTest() {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine InterstitialReloadWait();
};

}  // namespace crease
