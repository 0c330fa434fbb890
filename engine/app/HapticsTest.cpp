// The haptics seam: requests are checked once for every implementation and recorded in order by
// the default one.
#include "engine/app/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/RecordingHaptics.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Each test starts from a freshly installed RecordingHaptics, drives it through the public Haptics
// calls and compares what was recorded with an expected list. The fixture does not own the
// recorder: its pointer refers to the instance installed by SetUp, so a test that installs another
// one takes its own pointer. The log belongs to the whole process, so it is emptied before each
// test and its echo is switched back on afterwards.
class HapticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Haptics::ResetCurrent();
        // The cast gives null if the default instance is of another type; the assertion then stops
        // the test before its body uses the pointer.
        recording = dynamic_cast<RecordingHaptics*>(&Haptics::Current());
        ASSERT_NE(recording, nullptr);
    }
    void TearDown() override {
        Haptics::ResetCurrent();
        Log::SetEcho(true);
    }

    RecordingHaptics* recording = nullptr;
};

using Kind = HapticsRequestKind;

TEST_F(HapticsTest, RecordsEveryRequestInOrder) {
    Haptics& haptics = Haptics::Current();
    haptics.Initialize();
    haptics.Vibrate(50);
    haptics.VibratePeek();
    haptics.Vibrate(100);
    haptics.VibratePeek();
    EXPECT_EQ(
        recording->Requests(),
        (std::vector<HapticsRequest>{
            {Kind::Initialize}, {Kind::OneShot, 50}, {Kind::Peek}, {Kind::OneShot, 100}, {Kind::Peek}}));
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(HapticsTest, DurationsOutsideTheUsableRangeAreRefusedOrCut) {
    Haptics& haptics = Haptics::Current();
    haptics.Vibrate(0);
    haptics.Vibrate(-20);
    haptics.Vibrate(Haptics::MaxMilliseconds);
    haptics.Vibrate(600000);
    EXPECT_EQ(recording->Requests(),
              (std::vector<HapticsRequest>{{Kind::OneShot, Haptics::MaxMilliseconds},
                                           {Kind::OneShot, Haptics::MaxMilliseconds}}));
    // The refusals of 0 and -20 and the cut of 600000 to 5000 warn once each; a request of exactly
    // 5000 is in range and logs nothing.
    ASSERT_EQ(Log::Lines().size(), 3u);
    for (const LogLine& line : Log::Lines()) EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_EQ(Log::Lines()[0].text, "Ignored a vibration of 0 ms: the duration must be positive");
}

TEST_F(HapticsTest, CurrentInstanceCanBeReplacedAndReset) {
    auto installed = std::make_unique<RecordingHaptics>();
    installed->SetCanVibrate(true);
    // Taken before the move, which leaves `installed` null.
    RecordingHaptics* raw = installed.get();
    Haptics::SetCurrent(std::move(installed));
    EXPECT_TRUE(Haptics::Current().CanVibrate());
    Haptics::Current().VibratePeek();
    EXPECT_EQ(raw->Requests().size(), 1u);

    Haptics::ResetCurrent();
    auto* fresh = dynamic_cast<RecordingHaptics*>(&Haptics::Current());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->CanVibrate());
    EXPECT_TRUE(fresh->Requests().empty());
}

}  // namespace
}  // namespace engine
