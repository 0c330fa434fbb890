// The desktop's devices behind the engine's seams: the SDL sound device pulling the engine's mixer
// (and the silent fallback when there is no sound card), gamepad rumble as the haptics plug-in, and
// the keys and pointer coordinates SDL reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/GamepadHaptics.h"
#include "app/SdlAudioOutput.h"
#include "app/SdlInput.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace crease::app {
namespace {

int Warnings() {
    int n = 0;
    for (const engine::LogLine& l : engine::Log::Lines()) n += l.level == engine::LogLevel::Warning;
    return n;
}

// Waits (up to a generous bound, so a slow sanitizer build still gets there) for the device to have
// played a short clip through to its end.
bool PlaysThrough(engine::AudioMixer& mixer) {
    auto clip = engine::AudioClip::Create("beep", 1, 48000, std::vector<float>(2400, 0.25f));  // 50 ms
    engine::VoiceId voice = mixer.Start(1, clip, 1.0f, {}, false);
    if (voice == 0) return false;
    for (int i = 0; i < 500 && mixer.IsPlaying(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !mixer.IsPlaying(voice);
}

TEST(SdlAudioOutput, TheDevicePullsTheMixerSoVoicesPlayToTheirEnd) {
    engine::AudioMixer mixer;
    SdlAudioOutput out;
    out.Open(mixer);
    ASSERT_TRUE(out.IsOpen());
    EXPECT_GT(out.SampleRate(), 0);
    EXPECT_GE(out.Channels(), 1);
    EXPECT_TRUE(PlaysThrough(mixer));
    out.Close();
    EXPECT_FALSE(out.IsOpen());
}

TEST(SdlAudioOutput, WithoutASoundDeviceTheGamePlaysSilentlyAfterOneWarning) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::AudioMixer mixer;
    {
        SdlAudioOutput out;
        out.Open(mixer);
        EXPECT_EQ(Warnings(), 1);
        EXPECT_NE(engine::Log::Lines().back().text.find("plays silently"), std::string::npos);
        // The silent device still keeps time: a sound ends when it would have.
        EXPECT_TRUE(out.IsOpen());
        EXPECT_EQ(out.Driver(), "dummy");
        EXPECT_TRUE(PlaysThrough(mixer));
    }
    engine::Log::SetEcho(true);
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

class FakeMotors : public RumbleMotors {
  public:
    struct Call {
        std::uint16_t low, high;
        std::uint32_t ms;
    };
    explicit FakeMotors(std::vector<Call>* log) : calls(log) {}
    bool Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t ms) override {
        calls->push_back({low, high, ms});
        return true;
    }
    std::vector<Call>* calls;
};

TEST(GamepadHaptics, WithoutAControllerNothingVibrates) {
    GamepadHaptics haptics;
    haptics.Start();  // no controller on a test machine
    EXPECT_FALSE(haptics.CanVibrate());
    haptics.Vibrate(300);
    haptics.VibratePeek();
}

TEST(GamepadHaptics, AOneShotRumblesForItsMillisecondsAndAPeekForAHundred) {
    std::vector<FakeMotors::Call> calls;
    GamepadHaptics haptics;
    haptics.UseMotors(std::make_unique<FakeMotors>(&calls));
    EXPECT_TRUE(haptics.CanVibrate());
    haptics.Vibrate(250);
    haptics.VibratePeek();
    haptics.Vibrate(60000);  // cut to the engine's limit before it reaches the motors
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].ms, 250u);
    EXPECT_EQ(calls[1].ms, 100u);
    EXPECT_LT(calls[1].high, calls[0].high) << "a peek is a light tap";
    EXPECT_EQ(calls[2].ms, static_cast<std::uint32_t>(engine::Haptics::MaxMilliseconds));
}

TEST(SdlInput, KeysMapToTheEnginesCodes) {
    EXPECT_EQ(TranslateKey(SDLK_a), engine::KeyCode::A);
    EXPECT_EQ(TranslateKey(SDLK_z), engine::KeyCode::Z);
    EXPECT_EQ(TranslateKey(SDLK_7), engine::KeyCode::Alpha7);
    EXPECT_EQ(TranslateKey(SDLK_SPACE), engine::KeyCode::Space);
    EXPECT_EQ(TranslateKey(SDLK_ESCAPE), engine::KeyCode::Escape);
    EXPECT_EQ(TranslateKey(SDLK_UP), engine::KeyCode::UpArrow);
    EXPECT_EQ(TranslateKey(SDLK_LEFT), engine::KeyCode::LeftArrow);
    EXPECT_EQ(TranslateKey(SDLK_RCTRL), engine::KeyCode::RightControl);
    EXPECT_EQ(TranslateKey(SDLK_F12), engine::KeyCode::F12);
    EXPECT_EQ(TranslateKey(SDLK_KP_ENTER), engine::KeyCode::Return);
    EXPECT_EQ(TranslateKey(SDLK_CAPSLOCK), std::nullopt);
    EXPECT_EQ(TranslateKey('A'), std::nullopt) << "SDL reports letters lower case; 'A' is no key";
}

TEST(SdlInput, WindowPointsBecomeDrawablePixelsFromTheBottomLeftOnHighDpiScreens) {
    PixelMapping m;
    m.windowWidth = 270;
    m.windowHeight = 480;
    m.drawableWidth = 540;
    m.drawableHeight = 960;
    // The top-left window unit covers drawable pixels 0..1 in x and 958..959 in y.
    EXPECT_EQ(m.FromWindow(0, 0), engine::Vec2(0.5f, 958.5f));
    EXPECT_EQ(m.FromWindow(269, 479), engine::Vec2(538.5f, 0.5f));
    EXPECT_EQ(m.FromNormalized(0.5f, 0.25f), engine::Vec2(270, 720));
    PixelMapping plain;
    plain.windowWidth = plain.drawableWidth = 540;
    plain.windowHeight = plain.drawableHeight = 960;
    EXPECT_EQ(plain.FromWindow(100, 0), engine::Vec2(100, 959));
}

}  // namespace
}  // namespace crease::app
