// The advert facade's live parts and the level analytics: the interstitial clock, the consent
// flag, the reward hook, and the calls recorded for the SDK (in memory and in the data folder).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "consent/AdManager.h"
#include "consent/AnalyticsClient.h"
#include "consent/AnalyticsManager.h"
#include "engine/core/World.h"
#include "flow/ScoreManager.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

using Lines = std::vector<std::string>;

// Checks the advert facade and the analytics calls in the flow fixture's world and preferences.
// MakeFacade returns an AdManager whose Awake has already run, even when it is switched off, so
// the consent flag can be read without running a frame; the clock, which Update advances, needs it
// switched on. The analytics tests report through AnalyticsManager and read back either the lines
// kept in memory or the JSON file, whose place follows the preference file unless SetFile names
// another.
class AdvertsTest : public FlowTest {
  protected:
    AdManager* MakeFacade(bool enabled) {
        engine::World::CreationBatch batch(World());
        auto* ads = World().CreateObject("AdManager")->AddComponent<AdManager>();
        ads->SetEnabled(enabled);
        return ads;
    }
};

TEST_F(AdvertsTest, TheInterstitialClockStartsAtFifteenSecondsAndRunsOnlyWhileEnabled) {
    AdManager* ads = MakeFacade(false);
    EXPECT_FALSE(ads->InterstitialCoolDownComplete());
    // Were these 20 s counted, the clock would stand at 35 and the cool-down of 30 would be over.
    Seconds(20.0f);
    EXPECT_FALSE(ads->InterstitialCoolDownComplete());
    ads->SetEnabled(true);
    // 15 + 14.9 = 29.9, just short of 30; the next 0.2 s makes 30.1, and the comparison is a
    // strict "greater than".
    Seconds(14.9f);
    EXPECT_FALSE(ads->InterstitialCoolDownComplete());
    Seconds(0.2f);
    EXPECT_TRUE(ads->InterstitialCoolDownComplete());
}

struct ConsentCase {
    const char* name;
    // No value leaves the preference unwritten, which is not the same case as a stored 0.
    std::optional<int> useData;
    bool personalised;
};

class PersonalisedAdsTest : public AdvertsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(PersonalisedAdsTest, PersonalisedAdvertsNeedUseDataStoredAsOne) {
    // Must come before MakeFacade, as Awake reads the preference once and keeps the result in a
    // static flag.
    if (GetParam().useData) Prefs().SetInt("Use Data", *GetParam().useData);
    MakeFacade(false);
    EXPECT_EQ(AdManager::PersonalizedAds, GetParam().personalised);
}

// "Two" tells a test for exactly 1 from a test for non-zero. The flag is true until an Awake sets
// it, so the false cases also show that Awake wrote it.
INSTANTIATE_TEST_SUITE_P(Consent, PersonalisedAdsTest,
                         ::testing::Values(ConsentCase{"One", 1, true}, ConsentCase{"Zero", 0, false},
                                           ConsentCase{"Missing", std::nullopt, false},
                                           ConsentCase{"Two", 2, false}),
                         CaseName{});

TEST_F(AdvertsTest, EveryAdvertOperationReturnsAtOnceWithoutRaisingAHook) {
    AdManager* ads = MakeFacade(true);
    int raised = 0;
    for (engine::EventHook<>* hook :
         {&ads->BannerLoadedEvent, &ads->InterstitialClosedEvent, &ads->RewardOpeningEvent,
          &ads->TopBannerLeavingApplicationEvent, &ads->OnUserEarnedRewardEvent})
        hook->AddListener([&] { ++raised; });
    ads->RequestBannerAd();
    ads->ShowBanner();
    ads->HideBanner();
    ads->DestroyBannerAd();
    ads->RequestTopBannerAd();
    ads->ShowTopBanner();
    ads->RequestAndLoadInterstitialAd();
    ads->ShowInterstitialAd();
    ads->RequestAndLoadRewardedAd();
    ads->ShowRewardedAd();
    ads->ShowRewardedInterstitialAd();
    ads->StartRound();
    ads->EndRound();
    ads->InterstitialFailedToLoad();
    // InterstitialFailedToLoad leaves a routine waiting 5 s, so the count is read after 6 s and
    // not straight after the calls.
    Seconds(6.0f);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(AdManager::iPhoneRewardID.empty() && AdManager::AndroidBannerID.empty());
}

class AnalyticsTest : public FlowTest {};

TEST_F(AnalyticsTest, LevelReportsCarryTheLevelNumberAtTheMomentOfTheCall) {
    ScoreManager::Level = 12;
    AnalyticsManager::LevelStart();
    AnalyticsManager::LevelFail();
    // Changed between the calls, so a level remembered from LevelStart would show up as 12 in the
    // last line.
    ScoreManager::Level = 13;
    AnalyticsManager::LevelComplete();
    EXPECT_EQ(AnalyticsManager::DumpLines(),
              (Lines{"analytics start level=12", "analytics finish complete=false score=0 level=12",
                     "analytics finish complete=true score=0 level=13"}));
}

TEST_F(AnalyticsTest, CallsAreAppendedToTheDataFolderBesideThePreferences) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("crease-flow-analytics-" + std::to_string(getpid()));
    // Calls are appended, so a file left by an earlier run with the same id would spoil the count
    // of two.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A file-backed preference store is what switches the file on: FilePath puts analytics.jsonl
    // in the same folder.
    ASSERT_TRUE(Prefs().Open((folder / "prefs.sqlite").string()));
    EXPECT_EQ(AnalyticsClient::Current().FilePath(), (folder / "analytics.jsonl").string());
    ScoreManager::Level = 4;
    AnalyticsManager::LevelStart();
    AnalyticsManager::LevelComplete();
    std::ifstream in(folder / "analytics.jsonl");
    std::vector<nlohmann::json> calls;
    for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["call"], "GameStarted");
    EXPECT_EQ(calls[0]["level"], "4");
    EXPECT_EQ(calls[1]["call"], "GameFinished");
    EXPECT_EQ(calls[1]["levelComplete"], true);
    EXPECT_EQ(calls[1]["score"], 0.0);
    EXPECT_TRUE(calls[1]["properties"].empty());
    // The time itself can't be foreseen, so only its length of 24 characters is compared.
    EXPECT_EQ(calls[1]["time"].get<std::string>().size(), std::string("2024-01-01T00:00:00.000Z").size());
    // Back to memory before the folder goes, so that later calls don't look for their file there.
    Prefs().OpenInMemory();
    std::filesystem::remove_all(folder);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenKeepsTheCallsInMemoryWithOneWarning) {
    // A path set here wins over the preferences, so an append is tried although they live in
    // memory.
    AnalyticsClient::Current().SetFile("/proc/crease-cannot-write/analytics.jsonl");
    AnalyticsManager::LevelStart();
    AnalyticsManager::LevelStart();
    // The client is one object for the whole process; without this the path would carry over into
    // later tests.
    AnalyticsClient::Current().SetFile({});
    int warnings = 0;
    for (const auto& l : engine::Log::Lines())
        if (l.level == engine::LogLevel::Warning && l.text.find("Analytics") == 0) ++warnings;
    // The first failed append sets a flag that keeps the second one quiet.
    EXPECT_EQ(warnings, 1);
    // Record keeps the line in memory before it tries the file, so a failed write loses neither
    // call.
    EXPECT_EQ(AnalyticsManager::DumpLines().size(), 2u);
}

TEST_F(AnalyticsTest, TestsAndInMemoryPreferencesWriteNoFile) {
    // An empty path makes Append return before it opens anything.
    EXPECT_EQ(AnalyticsClient::Current().FilePath(), "");
}

}  // namespace
}  // namespace crease::test
