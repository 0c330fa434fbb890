// The mixer on its own: gains, overlapping voices, resampling with the pitch, loops, the master
// volume and pause, stopping, voice stealing, and the hand-over of clips to a real audio thread.
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Clips and output share this rate by default, so at pitch 1 the step is exactly 1 and output
// frame f reads clip frame f.
constexpr int Rate = 8000;

// Interpolating between equal samples changes nothing, so what is rendered from such a clip shows
// the product of the gains directly.
AudioClipPtr Constant(float value, int frames, int rate = Rate, const char* name = "constant") {
    return AudioClip::Create(name, 1, rate, std::vector<float>(std::size_t(frames), value));
}

// Sample i is i / frames: shows exactly where in the clip the mixer reads.
AudioClipPtr Ramp(int frames, int rate = Rate) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[std::size_t(i)] = static_cast<float>(i) / frames;
    return AudioClip::Create("ramp", 1, rate, std::move(s));
}

// Render plays the audio side on the test's own thread, so commands queued by a test take effect
// exactly at its next Render. Each test gets a new mixer, whose voice ids start again at 1.
class AudioMixerTest : public ::testing::Test {
  protected:
    AudioMixer mixer;

    std::vector<float> Render(int frames, int channels = 1, int rate = Rate) {
        std::vector<float> out(std::size_t(frames) * channels, 123.0f);  // Mix must overwrite
        mixer.Mix(out.data(), frames, channels, rate);
        return out;
    }
    VoiceId OneShot(const AudioClipPtr& clip, float gain = 1.0f, VoiceParams params = {}) {
        return mixer.Start(7, clip, gain, params, false);
    }
    // Returns the index of the last non-zero frame plus one, so a leading zero, such as the first
    // sample of a ramp, still counts towards the length. All silence gives 0.
    static int SoundingFrames(const std::vector<float>& out) {
        int last = -1;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0.0f) last = static_cast<int>(i);
        return last + 1;
    }
};

TEST_F(AudioMixerTest, NothingPlayingRendersSilence) {
    EXPECT_EQ(Render(64, 2), std::vector<float>(128, 0.0f));
}

// Rendering all 100 frames ends the first voice, so the second is heard alone and from frame 0,
// and the two buffers can be compared index by index.
TEST_F(AudioMixerTest, OneShotAtHalfVolumeRendersAtHalfAmplitude) {
    const AudioClipPtr clip = Ramp(100);
    OneShot(clip, 1.0f);
    const std::vector<float> full = Render(100);
    OneShot(clip, 0.5f);
    const std::vector<float> half = Render(100);
    for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(half[i], 0.5f * full[i]) << i;
    EXPECT_FLOAT_EQ(full[50], 0.5f);
}

TEST_F(AudioMixerTest, GainMultipliesSourceVolumeAndMasterVolume) {
    mixer.SetMasterVolume(0.5f);
    // The braces fill VoiceParams in order: volume, pitch, mute, loop. With gain, volume and
    // master all at one half, 0.8 comes out as 0.1.
    OneShot(Constant(0.8f, 10), 0.5f, {0.5f, 1.0f, false, false});
    EXPECT_FLOAT_EQ(Render(1)[0], 0.8f * 0.5f * 0.5f * 0.5f);
}

TEST_F(AudioMixerTest, OverlappingOneShotsAddAndTheSumIsClamped) {
    OneShot(Constant(0.25f, 50));
    OneShot(Constant(0.5f, 20));
    // Sixty frames outlast both clips, so the frames past 50 are silent and the next group of
    // voices starts with nothing else sounding.
    const std::vector<float> out = Render(60);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[19], 0.75f);
    EXPECT_FLOAT_EQ(out[20], 0.25f);
    EXPECT_FLOAT_EQ(out[55], 0.0f);

    OneShot(Constant(0.8f, 10));
    OneShot(Constant(0.8f, 10));
    OneShot(Constant(-0.9f, 10, Rate, "neg"));
    OneShot(Constant(-0.9f, 10, Rate, "neg"));
    // 0.8 + 0.8 - 0.9 - 0.9 is -0.2. Clamping after each voice would cut 1.6 to 1 and end at -0.8,
    // so this value proves that only the total is clamped.
    EXPECT_NEAR(Render(1)[0], -0.2f, 1e-6f);
    OneShot(Constant(0.8f, 10));
    OneShot(Constant(0.8f, 10));
    // The four earlier voices have nine frames left and still sound, so the sum is -0.2 + 1.6 =
    // 1.4, which is cut to 1.
    EXPECT_FLOAT_EQ(Render(1)[0], 1.0f);
}

struct PitchCase {
    float pitch;
    int clipRate;
    int expectedFrames;  // output frames of a 100-frame clip at 8000 Hz output
};

class MixerPitch : public AudioMixerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitch, PlaybackRateSetsLengthAndReadsBetweenSamples) {
    const PitchCase& c = GetParam();
    const AudioClipPtr clip = Ramp(100, c.clipRate);
    OneShot(clip, 1.0f, {1.0f, c.pitch, false, false});
    // Twice the longest expected length, 200 frames, so every case runs past its end and the voice
    // must be released.
    const std::vector<float> out = Render(400);
    // The ramp starts at 0, so the first sounding frame is the second.
    EXPECT_EQ(SoundingFrames(out), c.expectedFrames);
    const double step = double(c.pitch) * c.clipRate / Rate;
    // The last frame is left out because a one-shot holds its final sample instead of
    // interpolating past it: at pitch 0.5, frame 199 reads position 99.5 but yields 0.99, not
    // 0.995.
    for (int f = 1; f < c.expectedFrames - 1; ++f) {
        const double position = f * step;
        ASSERT_NEAR(out[std::size_t(f)], position / 100.0, 1e-5) << "frame " << f;
    }
    // The one voice started here has id 1, as the mixer is new for each case.
    EXPECT_FALSE(mixer.IsPlaying(1));
}

// Expected lengths are 100 divided by the step, rounded up. In the last case the step is 1.5 *
// 16000 / 8000 = 3, so positions 0, 3, ... 99 are read, which makes 34 frames.
INSTANTIATE_TEST_SUITE_P(Rates, MixerPitch,
                         ::testing::Values(PitchCase{1.0f, Rate, 100}, PitchCase{2.0f, Rate, 50},
                                           PitchCase{0.5f, Rate, 200}, PitchCase{1.0f, Rate / 2, 200},
                                           PitchCase{1.5f, Rate * 2, 34}));

// Each clip here is one frame long, so every Render finishes its voice and the next check starts
// clean. The mono result is the average of the two sides: (0.2 - 0.6) / 2 = -0.2.
TEST_F(AudioMixerTest, MonoFillsBothSidesAndStereoFoldsDownForMono) {
    OneShot(Constant(0.4f, 1));
    const std::vector<float> stereo = Render(1, 2);
    EXPECT_EQ(stereo, (std::vector<float>{0.4f, 0.4f}));

    const AudioClipPtr wide = AudioClip::Create("wide", 2, Rate, {0.2f, -0.6f});
    OneShot(wide);
    EXPECT_EQ(Render(1, 2), (std::vector<float>{0.2f, -0.6f}));
    OneShot(wide);
    EXPECT_FLOAT_EQ(Render(1, 1)[0], -0.2f);
    // A third output channel gets nothing: only left and right exist.
    OneShot(wide);
    EXPECT_EQ(Render(1, 3), (std::vector<float>{0.2f, -0.6f, 0.0f}));
}

TEST_F(AudioMixerTest, MasterVolumeZeroSilencesWhileTheVoiceRunsOn) {
    const AudioClipPtr clip = Ramp(100);
    const VoiceId voice = OneShot(clip);
    mixer.SetMasterVolume(0.0f);
    EXPECT_EQ(Render(40), std::vector<float>(40, 0.0f));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetMasterVolume(1.0f);
    // The 40 silent frames moved the voice on to clip frame 40, whose ramp value is 0.4; a voice
    // held in place would give 0.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.4f);
}

TEST_F(AudioMixerTest, MasterVolumeIsClampedAndIgnoresNonNumbers) {
    mixer.SetMasterVolume(3.0f);
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
    mixer.SetMasterVolume(-1.0f);
    EXPECT_EQ(mixer.MasterVolume(), 0.0f);
    // The volume is 0 from the line before, so the check after this one shows that a NaN leaves
    // the earlier value in place.
    mixer.SetMasterVolume(std::nanf(""));
    EXPECT_EQ(mixer.MasterVolume(), 0.0f);
}

TEST_F(AudioMixerTest, PauseHoldsEveryVoiceWhereItIs) {
    OneShot(Ramp(100));
    Render(30);
    mixer.SetPaused(true);
    EXPECT_EQ(Render(50), std::vector<float>(50, 0.0f));
    mixer.SetPaused(false);
    // Thirty frames were played before the pause, hence 0.3. Had the 50 paused frames counted, the
    // ramp would read 0.8.
    EXPECT_FLOAT_EQ(Render(1)[0], 0.3f);
}

// Both voices are given the loop flag and differ only in the mainVoice argument. Frame 5 has both,
// 0.5 + 0.25; by frame 999 only the looping one is left.
TEST_F(AudioMixerTest, AMainVoiceLoopsAndAOneShotNever) {
    const AudioClipPtr clip = Constant(0.5f, 10);
    const VoiceId loop = mixer.Start(1, clip, 1.0f, {1.0f, 1.0f, false, true}, true);
    const VoiceId once = mixer.Start(2, clip, 0.5f, {1.0f, 1.0f, false, true}, false);
    const std::vector<float> out = Render(1000);
    EXPECT_FLOAT_EQ(out[5], 0.75f);
    EXPECT_FLOAT_EQ(out[999], 0.5f);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_FALSE(mixer.IsPlaying(once));

    // Clearing the loop flag lets the clip run out at its end.
    mixer.SetOwnerParams(1, {1.0f, 1.0f, false, false});
    // A thousand frames are a hundred full passes, which leave the position at 10, not yet
    // wrapped. With the flag cleared, this call finds the voice at its end and releases it before
    // it sounds again.
    Render(10);
    EXPECT_FALSE(mixer.IsOwnerPlaying(1));
}

TEST_F(AudioMixerTest, LoopWrapsWithInterpolationAcrossTheSeam) {
    const AudioClipPtr clip = AudioClip::Create("seam", 1, Rate, {0.0f, 1.0f});
    // The step is 0.5. Frame 3 is at position 1.5, between the last sample and the first, and
    // gives 0.5; frame 4 reaches 2 and wraps to 0. These values are exact in binary, so plain
    // equality works.
    mixer.Start(1, clip, 1.0f, {1.0f, 0.5f, false, true}, true);
    // Half speed reads 0, 0.5, 1, then halfway from the last frame back to the first.
    const std::vector<float> out = Render(6);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f}));
}

TEST_F(AudioMixerTest, OwnerParamsApplyToEveryVoiceOfThatOwnerOnly) {
    const AudioClipPtr clip = Constant(0.4f, 100);
    mixer.Start(1, clip, 1.0f, {}, true);
    mixer.Start(1, clip, 0.5f, {}, false);
    mixer.Start(2, clip, 1.0f, {}, false);
    EXPECT_FLOAT_EQ(Render(1)[0], 1.0f);  // 0.4 + 0.2 + 0.4
    mixer.SetOwnerParams(1, {0.5f, 1.0f, false, false});
    EXPECT_FLOAT_EQ(Render(1)[0], 0.7f);  // 0.2 + 0.1 + 0.4
    // The whole set of params is replaced, so this call also puts the volume back to 1. Both
    // voices of owner 1 are muted, and the 0.4 that remains comes from owner 2.
    mixer.SetOwnerParams(1, {1.0f, 1.0f, true, false});
    EXPECT_FLOAT_EQ(Render(1)[0], 0.4f);
}

TEST_F(AudioMixerTest, StoppingByVoiceOwnerOrAll) {
    const AudioClipPtr clip = Constant(0.1f, 1000);
    const VoiceId a = mixer.Start(1, clip, 1.0f, {}, true);
    const VoiceId b = mixer.Start(1, clip, 1.0f, {}, false);
    const VoiceId c = mixer.Start(2, clip, 1.0f, {}, false);
    mixer.Start(3, clip, 1.0f, {}, false);
    // Counted before the first Render: the number comes from the main side's records, not from the
    // voices being mixed.
    EXPECT_EQ(mixer.VoiceCount(), 4);

    mixer.Stop(a);
    EXPECT_FALSE(mixer.IsPlaying(a));  // at once, before the audio side has seen it
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_NEAR(Render(1)[0], 0.3f, 1e-6f);

    mixer.StopOwner(1);
    EXPECT_FALSE(mixer.IsOwnerPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(c));
    EXPECT_NEAR(Render(1)[0], 0.2f, 1e-6f);

    mixer.StopAll();
    EXPECT_EQ(mixer.VoiceCount(), 0);
    EXPECT_EQ(Render(1)[0], 0.0f);
}

TEST_F(AudioMixerTest, RefusesNothingToPlay) {
    EXPECT_EQ(OneShot(nullptr), 0u);
    EXPECT_EQ(OneShot(AudioClip::Create("empty", 1, Rate, {})), 0u);
    EXPECT_EQ(mixer.VoiceCount(), 0);
}

// A bad gain or volume silences its voice, so only the third is heard, at 0.5. Its length of 10
// frames shows that the pitch became 1: at 0 it would sound through all 20.
TEST_F(AudioMixerTest, BadNumbersNeverReachTheOutput) {
    OneShot(Constant(0.5f, 10), std::nanf(""), {});
    OneShot(Constant(0.5f, 10), 1.0f, {std::nanf(""), 1.0f, false, false});
    OneShot(Constant(0.5f, 10), 1.0f, {1.0f, std::nanf(""), false, false});  // the pitch falls back to 1
    const std::vector<float> out = Render(20);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_EQ(SoundingFrames(out), 10);
}

// The main voice and the 64 one-shots make 65 starts. The last start finds 64 live voices and
// stops the first one-shot, passing over the main voice although that is older. What remains is
// 0.001 + 63 * 0.01 = 0.631.
TEST_F(AudioMixerTest, APastMaximumOfVoicesTheOldestOneShotMakesRoom) {
    const AudioClipPtr loop = Constant(0.001f, 100);
    const VoiceId kept = mixer.Start(1, loop, 1.0f, {1.0f, 1.0f, false, true}, true);
    std::vector<VoiceId> shots;
    for (int i = 0; i < AudioMixer::MaxVoices; ++i) shots.push_back(OneShot(Constant(0.01f, 100)));
    EXPECT_EQ(mixer.VoiceCount(), AudioMixer::MaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(kept));
    EXPECT_FALSE(mixer.IsPlaying(shots.front()));
    EXPECT_TRUE(mixer.IsPlaying(shots.back()));
    EXPECT_NEAR(Render(1)[0], 0.001f + 0.01f * (AudioMixer::MaxVoices - 1), 1e-5f);
}

TEST_F(AudioMixerTest, KeepsAClipAliveUntilTheAudioSideLetsGo) {
    std::weak_ptr<const AudioClip> watch;
    {
        AudioClipPtr clip = Constant(0.5f, 10);
        watch = clip;
        OneShot(clip);
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_FLOAT_EQ(Render(5)[4], 0.5f);
    EXPECT_FALSE(watch.expired());
    // The voice has five frames left, so it ends within this call. The clip itself goes only when
    // the main side next collects the reports.
    Render(10);
    mixer.VoiceCount();  // any main-thread call collects what the audio side released
    EXPECT_TRUE(watch.expired());

    // A stopped voice's clip goes only once the audio side has seen the stop.
    AudioClipPtr clip = Constant(0.5f, 1000);
    watch = clip;
    const VoiceId voice = OneShot(clip);
    // Leaves the mixer's record as the only owner, so that the weak pointer shows exactly when the
    // mixer lets go.
    clip.reset();
    mixer.Stop(voice);
    EXPECT_FALSE(watch.expired());
    // The start and the stop are both still queued, so this one call adds the voice, releases it
    // at once and reports it without playing a frame.
    Render(1);
    mixer.VoiceCount();
    EXPECT_TRUE(watch.expired());
}

TEST_F(AudioMixerTest, AudioThreadMixesWhileTheGameStartsAndStops) {
    // The device callback runs on its own thread; clips dropped by the game mid-play must stay
    // valid for it (the sanitizer build turns any slip into a failure).
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> out(256 * 2);
        while (running.load()) {
            mixer.Mix(out.data(), 256, 2, 48000);
            // Written as a negated range so that a NaN fails too; testing for below -1 or above 1
            // would let it pass, as every comparison with NaN is false.
            for (float s : out)
                if (!(s >= -1.0f && s <= 1.0f)) std::abort();
            blocks.fetch_add(1);
        }
    });
    std::vector<std::weak_ptr<const AudioClip>> watched;
    // The different moduli make the flags, lengths, pitches and stops fall together in changing
    // combinations, with clips from 50 to 349 frames. Each local clip pointer ends with its pass,
    // leaving the mixer to keep the clip alive.
    for (int i = 0; i < 3000; ++i) {
        AudioClipPtr clip = Constant(0.05f * (i % 7), 50 + i % 300, 48000);
        watched.push_back(clip);
        const std::uint64_t owner = 1 + i % 5;
        const VoiceId voice =
            mixer.Start(owner, clip, 1.0f, {1.0f, 0.5f + 0.25f * (i % 5), false, i % 3 == 0}, i % 4 == 0);
        if (i % 11 == 0) mixer.Stop(voice);
        if (i % 17 == 0) mixer.StopOwner(owner);
        if (i % 13 == 0) mixer.SetOwnerParams(owner, {0.5f, 2.0f, i % 2 == 0, false});
        if (i % 101 == 0) mixer.SetMasterVolume(static_cast<float>(i % 3) / 2.0f);
        if (i % 300 == 0) std::this_thread::yield();
    }
    // The wait that follows asks for two more blocks because the first one counted may have
    // drained the queue before this stop was posted; the second is sure to have begun after it.
    mixer.StopAll();
    // Let the audio side pass the stop at least once more before it ends.
    const int seen = blocks.load();
    while (blocks.load() < seen + 2) std::this_thread::yield();
    // Must come before the join, since the audio loop ends only when it sees the flag cleared.
    running.store(false);
    audio.join();

    // This call also collects the last release reports, so it has to stand before the check that
    // every clip has expired.
    EXPECT_EQ(mixer.VoiceCount(), 0);
    for (const auto& w : watched) EXPECT_TRUE(w.expired());
}

}  // namespace
}  // namespace engine
