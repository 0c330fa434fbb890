// Audio sources and the listener in a world: what the recording output hears and lists, play on
// awake in template copies, stopping with the component, and the system following the virtual clock.
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Runs audio sources in a real world against the silent recording output, then checks the play
// records and the peak of the rendered samples. Clips hold one constant value, so a peak reads
// directly as the sum of the voices' gains times that value. Rendering also moves the mix forward,
// so the order and length of the renders decide what is still sounding. The fixture replaces the
// audio system around each test, which keeps voices and records from carrying over.
AudioClipPtr Constant(const char* name, float value, float seconds) {
    const int rate = RecordingAudioOutput::DefaultSampleRate;
    return AudioClip::Create(name, 1, rate, std::vector<float>(std::size_t(seconds * rate), value));
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    // Absolute values let negative samples count; an empty buffer gives 0.
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Sets its object's source pitch when created, as the scene utility that varies splashes does.
class PitchSetter : public Behaviour<PitchSetter> {
  public:
    float pitch = 1.25f;
    void Awake() override { gameObject()->GetComponent<AudioSource>()->SetPitch(pitch); }
};

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        AudioSystem::ResetCurrent();
        // Fetched after the reset, because the pointer belongs to the current system's output and
        // dies with it.
        recording = AudioSystem::Current().Recording();
        ASSERT_NE(recording, nullptr);
    }
    void TearDown() override {
        // The world member is destroyed after this call, so sources torn down with it meet a fresh
        // system that holds none of their voices.
        AudioSystem::ResetCurrent();
        Log::SetEcho(true);
    }

    AudioSource* MakeSource(const std::string& name) {
        return world.CreateObject(name)->AddComponent<AudioSource>();
    }
    std::size_t Warnings() const {
        std::size_t n = 0;
        for (const LogLine& line : Log::Lines()) n += line.level == LogLevel::Warning;
        return n;
    }

    World world;
    RecordingAudioOutput* recording = nullptr;
    const AudioClipPtr tone = Constant("tone", 0.4f, 0.5f);
    const AudioClipPtr blip = Constant("blip", 0.2f, 0.1f);
};

TEST_F(AudioSourceTest, RecordingListsEveryPlayInOrderWithItsVolume) {
    AudioSource* sfx = MakeSource("Sound");
    sfx->SetVolume(0.5f);
    sfx->PlayOneShot(blip, 1.0f);
    // The audio system is not added to this world, so these frames move the record's time and
    // frame number but not the mix.
    world.RunFrames(3);
    sfx->PlayOneShot(tone, 1.8f);
    sfx->SetMute(true);
    sfx->PlayOneShot(blip, 1.0f);
    sfx->SetMute(false);
    sfx->SetClip(tone);
    sfx->SetPitch(0.9f);
    sfx->Play();

    const std::vector<AudioPlayRecord>& plays = recording->Plays();
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].clip, "blip");
    EXPECT_EQ(plays[0].source, "Sound");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_EQ(plays[0].frame, 0);
    EXPECT_EQ(plays[1].clip, "tone");
    // Scale 1.8 times source volume 0.5 gives 0.9.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.9f);  // scales above 1 are kept
    EXPECT_EQ(plays[1].frame, 3);
    EXPECT_NEAR(plays[1].time, 3.0 / 60.0, 1e-6);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.0f);  // muted
    EXPECT_EQ(plays[3].clip, "tone");
    EXPECT_FALSE(plays[3].oneShot);
    EXPECT_FLOAT_EQ(plays[3].pitch, 0.9f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowTheSourceVolume) {
    AudioSource* sfx = MakeSource("Sound");
    sfx->PlayOneShot(tone, 0.5f);
    sfx->PlayOneShot(tone, 0.5f);
    // Two voices add up: 0.4 * 0.5 twice is 0.4.
    EXPECT_FLOAT_EQ(Peak(recording->Render(0.1f)), 0.4f);
    sfx->SetVolume(0.25f);
    // The voices already sounding keep their 0.5 scale and take the new source volume: 2 * 0.4 *
    // 0.5 * 0.25 is 0.1.
    EXPECT_FLOAT_EQ(Peak(recording->Render(0.1f)), 0.1f);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndStopEndsOneShotsToo) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(tone);
    music->Play();
    recording->Render(0.4f);
    music->Play();  // from the start again: a full half second more
    // 0.8 s have now been rendered in total, so a 0.5 s clip that had not restarted would be over.
    recording->Render(0.4f);
    EXPECT_TRUE(music->IsPlaying());
    // One voice shows that the second Play replaced the first instead of adding to it.
    EXPECT_EQ(AudioSystem::Current().Mixer().VoiceCount(), 1);

    music->PlayOneShot(tone);
    EXPECT_EQ(AudioSystem::Current().Mixer().VoiceCount(), 2);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(Peak(recording->Render(0.1f)), 0.0f);
}

TEST_F(AudioSourceTest, ALoopKeepsPlayingAndAOneTimeClipEnds) {
    AudioSource* loop = MakeSource("Loop");
    loop->SetClip(blip);
    loop->SetLoop(true);
    loop->Play();
    AudioSource* once = MakeSource("Once");
    once->SetClip(tone);
    once->Play();

    for (int second = 0; second < 3; ++second) {
        // The 0.1 s blip must wrap around many times in each second, while the 0.5 s tone runs out
        // within the first.
        const std::vector<float> out = recording->Render(1.0f);
        // The last tenth of each second still sounds, from the loop alone after the first.
        const std::vector<float> tail(out.end() - 4800 * 2, out.end());
        // 4800 frames of 2 channels are the last 0.1 s at 48000 Hz. The blip alone gives 0.2; a
        // tone still sounding would lift the peak to 0.6.
        EXPECT_FLOAT_EQ(Peak(tail), 0.2f) << "second " << second;
    }
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(once->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourceFallsSilent) {
    AudioSource* source = MakeSource("Splash");
    source->SetClip(tone);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(tone);
    EXPECT_GT(Peak(recording->Render(0.05f)), 0.0f);

    world.Destroy(source->gameObject());
    // A frame runs before the checks, so the test does not depend on Destroy taking effect at
    // once.
    world.RunFrames(1);
    EXPECT_EQ(AudioSystem::Current().Mixer().VoiceCount(), 0);
    EXPECT_EQ(Peak(recording->Render(0.2f)), 0.0f);
}

TEST_F(AudioSourceTest, DeactivatingStopsAndAnInactiveSourceRefusesToPlay) {
    AudioSource* source = MakeSource("Menu");
    source->PlayOneShot(tone);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Peak(recording->Render(0.1f)), 0.0f);

    source->PlayOneShot(tone);
    source->SetClip(tone);
    source->Play();
    // One warning for each refused call. The single record below is the one-shot played while the
    // object was still active.
    EXPECT_EQ(Warnings(), 2u);
    EXPECT_EQ(recording->Plays().size(), 1u);
    EXPECT_EQ(Peak(recording->Render(0.1f)), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeInACopyUsesWhatItsBehavioursSetWhenCreated) {
    GameObject* splash = world.CreateTemplate("Splash");
    // The pitch setter comes second on purpose: the source still plays after it.
    AudioSource* source = splash->AddComponent<AudioSource>();
    source->SetClip(blip);
    source->SetPlayOnAwake(true);
    splash->AddComponent<PitchSetter>()->pitch = 1.25f;
    EXPECT_TRUE(recording->Plays().empty()) << "a template never plays";

    GameObject* copy = world.Instantiate(splash, Vec3{1, 0, 2}, Quat{});
    ASSERT_EQ(recording->Plays().size(), 1u);
    EXPECT_EQ(recording->Plays()[0].clip, "blip");
    EXPECT_FLOAT_EQ(recording->Plays()[0].pitch, 1.25f);
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->IsPlaying());
    // The copy's voice is filed under the copy's own key, so the template's source does not count
    // as playing.
    EXPECT_FALSE(source->IsPlaying());

    // Playing at 1.25 the tenth of a second lasts 0.08 s.
    const std::vector<float> out = recording->Render(0.2f);
    int sounding = 0;
    // Steps by two to look at one channel only, which counts each stereo frame once.
    for (std::size_t i = 0; i < out.size(); i += 2) sounding += out[i] != 0.0f;
    // The clip has 0.1 * 48000 = 4800 frames; read at 1.25 times the speed they fill 4800 / 1.25 =
    // 3840 output frames.
    EXPECT_EQ(sounding, 3840);
}

TEST_F(AudioSourceTest, InTheWorldTheMixFollowsTheVirtualClock) {
    // Only as a frame system does the audio system hear of each frame's duration and advance the
    // mix.
    world.AddSystem(&AudioSystem::Current());
    AudioSource* source = MakeSource("Click");
    source->PlayOneShot(blip);
    world.RunFrames(3);  // 0.05 s
    EXPECT_TRUE(source->IsPlaying());
    // Seven frames of 1/60 s make about 0.117 s, longer than the 0.1 s blip.
    world.RunFrames(4);  // past 0.1 s
    EXPECT_FALSE(source->IsPlaying());
    // The world must let go of its pointer before TearDown destroys this system.
    world.RemoveSystem(&AudioSystem::Current());
}

TEST_F(AudioSourceTest, ListenerVolumeSilencesEverySourceAndPauseHolds) {
    MakeSource("A")->PlayOneShot(tone);
    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(Peak(recording->Render(0.1f)), 0.0f);
    AudioListener::SetVolume(2.0f);
    // A master volume of 2 is cut to 1, so the next peak is the tone's own 0.4.
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_FLOAT_EQ(Peak(recording->Render(0.1f)), 0.4f);

    AudioListener::SetPaused(true);
    // The pause must hold the voice in place: if this second counted, the 0.5 s clip would be over
    // before the last render.
    EXPECT_EQ(Peak(recording->Render(1.0f)), 0.0f);
    AudioListener::SetPaused(false);
    EXPECT_FLOAT_EQ(Peak(recording->Render(0.1f)), 0.4f);  // 0.3 s into a 0.5 s clip: still there
}

TEST_F(AudioSourceTest, SettingsAreClampedAndNonNumbersRefused) {
    AudioSource* source = MakeSource("S");
    source->SetVolume(4.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetPitch(10.0f);
    EXPECT_EQ(source->Pitch(), AudioMixer::MaxPitch);
    source->SetPitch(std::nanf(""));
    // A refused value leaves the earlier setting untouched.
    EXPECT_EQ(source->Pitch(), AudioMixer::MaxPitch);
    source->SetVolume(std::nanf(""));
    EXPECT_EQ(source->Volume(), 1.0f);
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    // Only the three NaN calls warn; clamping 4 and 10 is silent.
    EXPECT_EQ(Warnings(), 3u);
}

TEST_F(AudioSourceTest, PlayOneShotWithoutAClipWarns) {
    MakeSource("S")->PlayOneShot(nullptr);
    EXPECT_EQ(Warnings(), 1u);
    // The clip check comes before the audio system is asked, so no record is made.
    EXPECT_TRUE(recording->Plays().empty());
}

// An output that only notes how it is opened and closed.
struct OpenCloseLog {
    std::vector<std::string> events;
};
// Writes to a log it does not own, so that the events can still be read after the output is gone.
// The log must outlive it.
class TracingOutput : public AudioOutput {
  public:
    TracingOutput(OpenCloseLog& events, std::string label) : log(events), name(std::move(label)) {}
    void Open(AudioMixer&) override { log.events.push_back(name + ".Open"); }
    void Close() override { log.events.push_back(name + ".Close"); }

  private:
    OpenCloseLog& log;
    std::string name;
};

TEST(AudioSystemOutput, OutputsAreClosedWhenReplacedAndBeforeTheMixerGoes) {
    OpenCloseLog log;
    {
        AudioSystem system(std::make_unique<TracingOutput>(log, "a"));
        system.SetOutput(std::make_unique<TracingOutput>(log, "b"));
        // The installed output is of another type, so the cast to the recording one gives null.
        EXPECT_EQ(system.Recording(), nullptr);
    }
    // The block above has ended, so the system's destructor has already added the last b.Close.
    EXPECT_EQ(log.events, (std::vector<std::string>{"a.Open", "a.Close", "b.Open", "b.Close"}));
}

}  // namespace
}  // namespace engine
