// The vibration service: the kind-to-request table, the player's setting, bursts and the strength
// ladder, against the recording haptics.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "services/VibrationManager.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

using engine::HapticsRequest;
using engine::HapticsRequestKind;
using Requests = std::vector<HapticsRequest>;

// Checks which haptics requests the vibration service sends by comparing the recorded list with
// the expected one. MakeService stores the setting, creates the service and then clears the
// recording, so a test starts from an empty list. Parameterised suites cover the table of kinds
// and the bands of a range. The other tests step time forward to follow bursts, or change the
// setting midway.
constexpr HapticsRequest Peek{HapticsRequestKind::Peek, 0};
constexpr HapticsRequest OneShot50{HapticsRequestKind::OneShot, 50};
constexpr HapticsRequest OneShot100{HapticsRequestKind::OneShot, 100};

class VibrationTest : public FlowTest {
  protected:
    // A service in a world of its own, with the player's setting as stored.
    VibrationManager* MakeService(std::optional<int> storedVibrate) {
        // Has to be stored before the service wakes and reads it; nullopt leaves the key missing,
        // as on a first run.
        if (storedVibrate) Prefs().SetInt("Vibrate", *storedVibrate);
        VibrationManager* service = nullptr;
        {
            engine::World::CreationBatch batch(World());
            service = World().CreateObject("VibrationManager")->AddComponent<VibrationManager>();
        }
        // Waking with vibration on sends an Initialize request, which would otherwise head the
        // expected lists.
        haptics->ClearRequests();
        return service;
    }
};

struct KindCase {
    VibrationType type;
    HapticsRequest request;
};

class VibrationKindTest : public VibrationTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(VibrationKindTest, EachKindBecomesItsPlugInRequest) {
    MakeService(1);
    VibrationManager::Vibrate(GetParam().type, false);
    // Compares the whole list, so a second, unwanted request fails as well.
    EXPECT_EQ(haptics->Requests(), Requests{GetParam().request});
}

INSTANTIATE_TEST_SUITE_P(Kinds, VibrationKindTest,
                         ::testing::Values(KindCase{VibrationType::Selection, Peek},
                                           KindCase{VibrationType::Success, Peek},
                                           KindCase{VibrationType::Warning, Peek},
                                           KindCase{VibrationType::Failure, Peek},
                                           KindCase{VibrationType::LightImpact, Peek},
                                           KindCase{VibrationType::MediumImpact, OneShot50},
                                           KindCase{VibrationType::HeavyImpact, OneShot100}));

TEST_F(VibrationTest, WithVibrationOffEveryRequestIsDropped) {
    VibrationManager* service = MakeService(0);
    // VibrateOn is static and Initialize only ever merges into it, so this needs the flag to be
    // false when the test begins.
    EXPECT_FALSE(VibrationManager::VibrateOn);
    EXPECT_FALSE(service->gameObject()->ActiveSelf());
    VibrationManager::Vibrate(VibrationType::HeavyImpact, true);
    VibrationManager::MultiVibrate(VibrationType::Selection, 3, 0.1f, 0.0f);
    VibrationManager::VibrateWithinRange(0.5f, 0.0f, 1.0f, VibrationType::Selection,
                                         VibrationType::HeavyImpact, true);
    // The burst's pulses would fall at 0, 0.1 and 0.2 s; a full second gives a late one time to
    // show up.
    Seconds(1.0f);
    EXPECT_TRUE(haptics->Requests().empty());
}

TEST_F(VibrationTest, InitialisingCanSwitchVibrationOnButNeverOff) {
    VibrationManager* service = MakeService(1);
    EXPECT_TRUE(VibrationManager::VibrateOn);
    // The store now says off, but the flag from the first Initialize is still true and wins the
    // "or".
    Prefs().SetInt("Vibrate", 0);
    service->Initialize();
    EXPECT_TRUE(VibrationManager::VibrateOn);
    // Switched on, the plug-in is initialised first.
    EXPECT_EQ(haptics->Requests(), (Requests{{HapticsRequestKind::Initialize, 0}}));
}

// The pulses are due 0.25, 0.75, 1.25 and 1.75 s after the start, and the checks fall between
// them. Switching off deactivates the object without ending the routine, so the third and fourth
// pulses still come at their original times.
TEST_F(VibrationTest, ABurstKeepsItsScheduleAndDropsWhatFallsWhileVibrationIsOff) {
    VibrationManager* service = MakeService(1);
    VibrationManager::MultiVibrate(VibrationType::MediumImpact, 4, 0.5f, 0.25f);
    Seconds(0.2f);
    EXPECT_TRUE(haptics->Requests().empty());
    Seconds(0.1f);  // 0.3 s: the first
    EXPECT_EQ(haptics->Requests().size(), 1u);
    service->DisableVibrations();
    Seconds(0.5f);  // 0.8 s: the second, dropped
    EXPECT_EQ(haptics->Requests().size(), 1u);
    service->InitializeVibrations();
    // Removes the first pulse and the Initialize request that switching on has just sent, leaving
    // only later pulses to count.
    haptics->ClearRequests();
    Seconds(1.0f);  // 1.3 s and 1.8 s: the third and the fourth
    EXPECT_EQ(haptics->Requests(), (Requests{OneShot50, OneShot50}));
    // Runs past the end of the burst to show that no fifth pulse follows.
    Seconds(1.0f);
    EXPECT_EQ(haptics->Requests().size(), 2u);
}

TEST_F(VibrationTest, AskingToStopTheBurstEndsTheLatestOne) {
    MakeService(1);
    VibrationManager::MultiVibrate(VibrationType::Selection, 5, 0.5f, 0.0f);
    // Long enough for the pulse at 0 s, too short for the next one at 0.5 s.
    Seconds(0.1f);
    VibrationManager::Vibrate(VibrationType::HeavyImpact, true);
    Seconds(3.0f);
    // The four pulses left, due between 0.5 and 2 s, must be missing although 3 s have passed.
    EXPECT_EQ(haptics->Requests(), (Requests{Peek, OneShot100}));
}

TEST_F(VibrationTest, AFirstRunOnADeviceWithoutVibrationStoresNothingAndTheToggleStillWorks) {
    VibrationManager* service = MakeService(std::nullopt);
    // Relies on the test device reporting no vibration support, so FirstTime skips both defaults
    // and only runs Initialize again.
    VibrationManager::FirstTime();
    EXPECT_FALSE(Prefs().HasKey("Vibrate"));
    EXPECT_FALSE(Prefs().HasKey("Allow Vibration"));
    EXPECT_FALSE(VibrationManager::VibrateOn);
    // Sets the flag directly, consulting neither the store nor the device's support.
    service->InitializeVibrations();
    VibrationManager::Vibrate(VibrationType::Selection, false);
    // Looks at the last request only, because switching on recorded an Initialize request before
    // it.
    EXPECT_EQ(haptics->Requests().back(), Peek);
}

// The sound tests have a different struct of this name; the unnamed namespace keeps the two apart
// in one test program.
struct RangeCase {
    const char* name;
    float value;
    float minValue;
    float maxValue;
    VibrationType minVibration;
    VibrationType maxVibration;
    bool belowMin;
    Requests expected;
};

class VibrateWithinRangeTest : public VibrationTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(VibrateWithinRangeTest, TheBandOfTheValuePicksTheStrength) {
    const RangeCase& c = GetParam();
    MakeService(1);
    VibrationManager::VibrateWithinRange(c.value, c.minValue, c.maxValue, c.minVibration, c.maxVibration,
                                         c.belowMin);
    EXPECT_EQ(haptics->Requests(), c.expected);
}

constexpr VibrationType Sel = VibrationType::Selection;
constexpr VibrationType Heavy = VibrationType::HeavyImpact;
constexpr VibrationType Medium = VibrationType::MediumImpact;

INSTANTIATE_TEST_SUITE_P(
    Bands, VibrateWithinRangeTest,
    ::testing::Values(RangeCase{"Selection", 0.1f, 0, 1, Sel, Heavy, false, {Peek}},
                      RangeCase{"Light", 0.3f, 0, 1, Sel, Heavy, false, {Peek}},
                      RangeCase{"Medium", 0.5f, 0, 1, Sel, Heavy, false, {OneShot50}},
                      RangeCase{"HeavyInside", 0.9f, 0, 1, Sel, Heavy, false, {OneShot100}},
                      RangeCase{"HeavyAtTheTop", 1.0f, 0, 1, Sel, Heavy, false, {OneShot100}},
                      RangeCase{"HeavyAbove", 7.0f, 0, 1, Sel, Heavy, false, {OneShot100}},
                      RangeCase{"BelowIgnored", -0.2f, 0, 1, Sel, Heavy, false, {}},
                      RangeCase{"BelowAsked", -0.2f, 0, 1, Sel, Heavy, true, {Peek}},
                      RangeCase{"NarrowLadderLow", 4.9f, 0, 10, Medium, Heavy, false, {OneShot50}},
                      RangeCase{"NarrowLadderHigh", 5.0f, 0, 10, Medium, Heavy, false, {OneShot100}},
                      RangeCase{"EmptyRange", 5.0f, 5, 5, Sel, Heavy, true, {}}),
    CaseName{});

}  // namespace
}  // namespace crease::test
