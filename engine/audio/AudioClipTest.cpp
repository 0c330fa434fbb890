// WAV files written and read back, damaged files refused with a message that names them, the
// reader's chunk walking, and the built-in effects.
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Exercises clips through real files and through byte sequences built by hand. TempFolder gives a
// test its own directory and removes it again, while Riff assembles chunks in whatever order and
// with whatever sizes a case needs, including wrong ones. The parameterised suites run one body
// over a table: encodings for the round trips, broken files for the refusals, and the generated
// sounds for the effect checks. Well-formed files are compared by samples and layout, refused ones
// by the start and a piece of their error text.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        std::string leaf = std::string("crease-audio-") + std::to_string(::getpid()) + "-" + info->name();
        // Names of parameterised tests contain a slash, which would otherwise be taken as a
        // subfolder.
        std::replace(leaf.begin(), leaf.end(), '/', '_');
        path = fs::temp_directory_path() / leaf;
        // Clears leftovers of an earlier run that had the same process id.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, which matters
        // because an exception leaving a destructor ends the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }

    fs::path path;
};

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A small builder for hand-made RIFF files.
struct Riff {
    // Holds the chunks only; File puts the outer header in front of them.
    std::vector<std::uint8_t> body;

    // Returns the builder, as its siblings do, so that a chunk can be written as one chain of
    // calls. Sizes are passed by hand, which is what lets a test declare a false one.
    Riff& Tag(const char* t) {
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(t[i]));
        return *this;
    }
    Riff& U16(std::uint16_t v) {
        body.push_back(v & 0xFF);
        body.push_back(v >> 8);
        return *this;
    }
    Riff& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) body.push_back((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Riff& Bytes(std::size_t n, std::uint8_t value = 0) {
        body.insert(body.end(), n, value);
        return *this;
    }
    Riff& Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              std::uint16_t blockAlign = 0) {
        // Zero means "work it out": 2 channels of 16 bits give 4. A case that needs a mismatched
        // block size passes its own.
        if (blockAlign == 0) blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
        return Tag("fmt ")
            .U32(16)
            .U16(format)
            .U16(channels)
            .U32(rate)
            .U32(rate * blockAlign)
            .U16(blockAlign)
            .U16(bits);
    }
    // A data chunk of 16-bit samples.
    Riff& Data16(const std::vector<std::int16_t>& samples) {
        // Two bytes per sample make the size even, so no pad byte is ever needed here.
        Tag("data").U32(static_cast<std::uint32_t>(samples.size() * 2));
        for (std::int16_t s : samples) U16(static_cast<std::uint16_t>(s));
        return *this;
    }
    std::vector<std::uint8_t> File(const char* form = "WAVE") const {
        Riff r;
        // The declared size covers the 4-byte form name and the chunks, but not the tag and size
        // field before them.
        r.Tag("RIFF").U32(static_cast<std::uint32_t>(body.size() + 4)).Tag(form);
        r.body.insert(r.body.end(), body.begin(), body.end());
        return r.body;
    }
};

// The second channel has another phase and the opposite sign, so swapped or merged channels would
// show up. The peak of 0.9 stays clear of the clamp.
std::vector<float> TestSignal(int frames, int channels) {
    std::vector<float> samples(std::size_t(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(f) * channels + c] =
                0.9f * std::sin(0.05f * f + 1.3f * c) * (c ? -1.0f : 1.0f);
    return samples;
}

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
    // Serves as file stem, expected clip name and test name, so it is limited to letters, digits
    // and underscores.
    const char* label;
    WavEncoding encoding;
    int channels;
    int sampleRate;
    int frames;
    // The largest difference allowed for a single sample.
    float tolerance;
};

class WavRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WavRoundTrip, WrittenFileReadsBackTheSameSound) {
    const RoundTripCase& c = GetParam();
    TempFolder folder;
    const AudioClip original("tone", c.channels, c.sampleRate, TestSignal(c.frames, c.channels));
    const std::string path = folder.File(std::string(c.label) + ".wav");
    std::string error;
    ASSERT_TRUE(original.WriteWav(path, c.encoding, &error)) << error;

    const WavLoadResult loaded = AudioClip::LoadWav(path);
    ASSERT_TRUE(loaded) << loaded.error;
    const AudioClip& clip = *loaded.clip;
    EXPECT_EQ(clip.Name(), c.label);
    EXPECT_EQ(clip.Channels(), c.channels);
    EXPECT_EQ(clip.SampleRate(), c.sampleRate);
    // Fatal on a mismatch, because the loop below indexes both sample lists by the original's
    // length.
    ASSERT_EQ(clip.Frames(), c.frames);
    EXPECT_FLOAT_EQ(clip.Length(), static_cast<float>(c.frames) / c.sampleRate);
    for (std::size_t i = 0; i < original.Samples().size(); ++i)
        ASSERT_NEAR(clip.Samples()[i], original.Samples()[i], c.tolerance) << "sample " << i;
}

// Floats must return exactly. For PCM the error is half a rounding step plus the gap between the
// writer's and the reader's scale: at a peak of 0.9 at most about 1.4/32768 for 16 bits, under
// 1/16000, and 1.4/128 for 8 bits, under 1/60.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WavRoundTrip,
    ::testing::Values(RoundTripCase{"pcm16_mono", WavEncoding::Pcm16, 1, 22050, 1000, 1.0f / 16000},
                      RoundTripCase{"pcm16_stereo", WavEncoding::Pcm16, 2, 44100, 777, 1.0f / 16000},
                      RoundTripCase{"float_stereo", WavEncoding::Float32, 2, 48000, 500, 0.0f},
                      RoundTripCase{"float_mono", WavEncoding::Float32, 1, 11025, 300, 0.0f},
                      // An odd number of data bytes needs the pad byte.
                      RoundTripCase{"pcm8_mono_odd", WavEncoding::Pcm8, 1, 8000, 333, 1.0f / 60}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(WavReader, WalksPastExtraChunksInAnyOrder) {
    // LIST with an odd size (so a pad byte follows), data before fmt, and a fmt chunk with the
    // extension size field that some writers add.
    Riff r;
    r.Tag("LIST").U32(5).Bytes(5, 'x').Bytes(1);
    r.Data16({16384, -16384, 32767});
    r.Tag("fact").U32(4).U32(3);
    // The declared 18 bytes include the extension size at the end. A reader that always stepped
    // over 16 would land two bytes short of the next chunk.
    r.Tag("fmt ").U32(18).U16(1).U16(1).U32(8000).U32(16000).U16(2).U16(16).U16(0);
    const WavLoadResult loaded = AudioClip::ParseWav(r.File(), "extra");
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.clip->Frames(), 3);
    EXPECT_EQ(loaded.clip->SampleRate(), 8000);
    // 16384 / 32768 is exactly 0.5, so the expected values need no wider tolerance.
    EXPECT_FLOAT_EQ(loaded.clip->Samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(loaded.clip->Samples()[1], -0.5f);
}

TEST(WavReader, ReadsTheExtensibleFormat) {
    Riff r;
    // The 40 bytes are the 16 basic ones, then 2 + 2 + 4 for the extension fields, then the
    // 16-byte GUID. That puts the sub-format at offset 24, where the reader looks for it.
    r.Tag("fmt ").U32(40).U16(0xFFFE).U16(2).U32(44100).U32(44100 * 4).U16(4).U16(16);
    r.U16(22).U16(16).U32(3);           // extension size, valid bits, channel mask
    r.U16(1).Bytes(14);                 // sub-format GUID: PCM
    r.Data16({8192, -8192, 0, 32767});  // two stereo frames
    const WavLoadResult loaded = AudioClip::ParseWav(r.File(), "extensible");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.clip->Channels(), 2);
    EXPECT_EQ(loaded.clip->Frames(), 2);
    // Frame 0, channel 1 is the second stored value: -8192 / 32768 = -0.25.
    EXPECT_FLOAT_EQ(loaded.clip->Sample(0, 1), -0.25f);
}

TEST(WavReader, NonFiniteFloatSamplesBecomeSilence) {
    Riff r;
    r.Fmt(3, 1, 8000, 32);
    r.Tag("data").U32(12);
    // Infinity is expected as 0, while the finite 3.0 is clamped to 1, which tells the two repairs
    // apart.
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0f}) {
        std::uint32_t raw;
        std::memcpy(&raw, &v, 4);
        r.U32(raw);
    }
    const WavLoadResult loaded = AudioClip::ParseWav(r.File(), "wild");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.clip->Samples(), (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

// ---------------------------------------------------------------- refusals

struct BadFileCase {
    const char* label;
    std::vector<std::uint8_t> bytes;  // not written at all when `missing`
    const char* problem;              // a piece of the expected message
    bool missing = false;
};

class WavRefusal : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(WavRefusal, NamesTheFileAndTheProblem) {
    const BadFileCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File(std::string(c.label) + ".wav");
    // A missing case leaves the path without a file; the empty case does write one, of zero bytes,
    // and so gets a different refusal.
    if (!c.missing) WriteBytes(path, c.bytes);

    const WavLoadResult loaded = AudioClip::LoadWav(path);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.clip, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(loaded.error.rfind(path + ": ", 0), 0u) << loaded.error;
    EXPECT_NE(loaded.error.find(c.problem), std::string::npos) << loaded.error;
}

// Each file is meant to fail at one particular check, so a case must pass all the checks the
// parser makes before that one. The surround file, for example, has a supported encoding and a
// correct block size, leaving only its six channels to object to.
std::vector<BadFileCase> BadFiles() {
    std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'};
    Riff truncated;
    // Declares 1000 bytes of data but supplies 10.
    truncated.Fmt(1, 1, 8000, 16).Tag("data").U32(1000).Bytes(10);
    Riff noData;
    noData.Fmt(1, 1, 8000, 16).Tag("LIST").U32(2).Bytes(2);
    Riff noFmt;
    noFmt.Data16({1, 2, 3});
    Riff pcm24;
    pcm24.Fmt(1, 1, 8000, 24).Tag("data").U32(6).Bytes(6);
    Riff adpcm;
    // With 4 bits the derived block size would be 4 / 8, which is 0 in integers, so one is given
    // explicitly.
    adpcm.Fmt(2, 1, 8000, 4, 256).Tag("data").U32(4).Bytes(4);
    Riff double64;
    double64.Fmt(3, 1, 8000, 64).Tag("data").U32(8).Bytes(8);
    Riff surround;
    surround.Fmt(1, 6, 48000, 16).Tag("data").U32(12).Bytes(12);
    Riff zeroRate;
    zeroRate.Fmt(1, 1, 0, 16).Data16({1});
    Riff badBlock;
    // Two channels of 16 bits need a block of 4, not 3.
    badBlock.Fmt(1, 2, 8000, 16, 3).Data16({1, 2});
    Riff shortFmt;
    // The chunk promises 16 bytes but ends after 4, so the declared size passes and the count of
    // bytes present does not.
    shortFmt.Tag("fmt ").U32(16).U16(1).U16(1);
    return {
        {"missing", {}, "no such file", true},
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", text, "not a RIFF/WAVE file"},
        {"avi", Riff{}.Fmt(1, 1, 8000, 16).Data16({1}).File("AVI "), "not a RIFF/WAVE file"},
        {"truncated", truncated.File(), "truncated data"},
        {"no_data", noData.File(), "no data chunk"},
        {"no_fmt", noFmt.File(), "no format chunk"},
        {"pcm24", pcm24.File(), "unsupported format: 24-bit PCM"},
        {"adpcm", adpcm.File(), "unsupported format: encoding 2"},
        {"double", double64.File(), "unsupported format: 64-bit float"},
        {"surround", surround.File(), "unsupported format: 6 channels"},
        {"zero_rate", zeroRate.File(), "sample rate 0"},
        {"bad_block", badBlock.File(), "inconsistent format"},
        {"short_fmt", shortFmt.File(), "truncated format chunk"},
    };
}

INSTANTIATE_TEST_SUITE_P(Damaged, WavRefusal, ::testing::ValuesIn(BadFiles()),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(WavReader, AFolderIsNotASound) {
    TempFolder folder;
    const WavLoadResult loaded = AudioClip::LoadWav(folder.path.string());
    EXPECT_FALSE(loaded);
    // The folder exists, so the message must differ from the one for a missing path.
    EXPECT_NE(loaded.error.find("not a regular file"), std::string::npos) << loaded.error;
}

TEST(WavReader, EveryCutOfAGoodFileIsRefusedNotMisread) {
    const AudioClip clip("cut", 2, 8000, TestSignal(40, 2));
    const std::vector<std::uint8_t> bytes = clip.EncodeWav(WavEncoding::Pcm16);
    ASSERT_TRUE(AudioClip::ParseWav(bytes, "whole"));
    // The whole file is 44 + 160 bytes. Cuts below 12 lose the RIFF header, those up to 19 have no
    // format chunk, 20 to 35 truncate it, 36 to 43 have no complete data header, and from 44 on
    // the data is shorter than declared.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(length));
        const WavLoadResult loaded = AudioClip::ParseWav(prefix, "cut");
        EXPECT_FALSE(loaded) << "a file cut to " << length << " bytes was read";
        EXPECT_EQ(loaded.error.rfind("cut: ", 0), 0u) << loaded.error;
    }
}

TEST(WavWriter, ReportsAFolderThatDoesNotExist) {
    TempFolder folder;
    const AudioClip clip("x", 1, 8000, {0.1f});
    std::string error;
    const std::string path = folder.File("no/such/folder/x.wav");
    // An output stream does not create missing folders, so opening fails and WriteWav reports it
    // through `error`.
    EXPECT_FALSE(clip.WriteWav(path, WavEncoding::Pcm16, &error));
    EXPECT_EQ(error, path + ": cannot be written");
}

// ---------------------------------------------------------------- clips

TEST(AudioClipData, UnplayableLayoutsLeaveAnEmptyClipAndSaySo) {
    Log::SetEcho(false);
    Log::Clear();
    // Five channels exceed MaxChannels, so all fifty samples are dropped and one error is logged.
    const AudioClip clip("wide", 5, 44100, std::vector<float>(50, 0.5f));
    EXPECT_EQ(clip.Frames(), 0);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
    EXPECT_NE(Log::Lines()[0].text.find("'wide'"), std::string::npos);
    Log::SetEcho(true);
}

TEST(AudioClipData, APartialLastFrameIsDroppedAndLoudSamplesClamped) {
    // Three values in stereo make one frame and a lone -3.0. It is trimmed away, so no -1 appears
    // in the result, while 2.0 is clamped to 1.
    const AudioClip clip("odd", 2, 8000, {0.5f, 2.0f, -3.0f});
    EXPECT_EQ(clip.Frames(), 1);
    EXPECT_EQ(clip.Samples(), (std::vector<float>{0.5f, 1.0f}));
}

// ---------------------------------------------------------------- generated effects

class GeneratedEffect : public ::testing::TestWithParam<GeneratedSound> {};

TEST_P(GeneratedEffect, IsAudibleShortAndFreeOfClipsAndClicks) {
    const AudioClipPtr clip = AudioClip::Generate(GetParam(), 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), AudioClip::GeneratedName(GetParam()));
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_GT(clip->Length(), 0.02f);
    EXPECT_LT(clip->Length(), 1.5f);

    double energy = 0.0;
    float peak = 0.0f;
    for (float s : clip->Samples()) {
        // Summed in double, so that tens of thousands of small squares do not lose precision.
        energy += double(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    const double rms = std::sqrt(energy / clip->Samples().size());
    EXPECT_GT(rms, 0.02) << "too quiet to hear";
    // The small margin allows for float rounding at a peak of exactly 0.8.
    EXPECT_LE(peak, 0.8f + 1e-6f) << "no headroom left for overlapping effects";
    // Envelopes start and end at silence, so that starting or cutting the sound does not click.
    EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f);
    // Index 0 and the last sample need only be near silence, within 0.01, not exactly zero.
    EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
}

// Matters most for the splash, whose noise must come out sample for sample the same on each call.
TEST_P(GeneratedEffect, IsTheSameEveryTime) {
    EXPECT_EQ(AudioClip::Generate(GetParam(), 22050)->Samples(),
              AudioClip::Generate(GetParam(), 22050)->Samples());
}

INSTANTIATE_TEST_SUITE_P(Effects, GeneratedEffect,
                         ::testing::Values(GeneratedSound::Click, GeneratedSound::LevelComplete,
                                           GeneratedSound::GameOver, GeneratedSound::Splash),
                         [](const auto& param) {
                             return std::string(AudioClip::GeneratedName(param.param));
                         });

TEST(GeneratedEffects, ArpeggioRisesAndGameOverFalls) {
    // Count zero crossings in the first and last quarter: pitch up means more crossings later.
    auto crossings = [](const AudioClip& clip, float from, float to) {
        const auto& s = clip.Samples();
        const std::size_t a = std::size_t(from * s.size()), b = std::size_t(to * s.size());
        int count = 0;
        // Counts sign changes, with zero taken as positive. Starting at a + 1 keeps s[i - 1]
        // inside the window, even when the window begins at 0.
        for (std::size_t i = a + 1; i < b; ++i) count += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
        return count;
    };
    const AudioClipPtr up = AudioClip::Generate(GeneratedSound::LevelComplete);
    const AudioClipPtr down = AudioClip::Generate(GeneratedSound::GameOver);
    // Both windows span a fifth of the clip, so the counts can be compared directly. The later one
    // falls on the last and highest note, the earlier one on the first two.
    EXPECT_GT(crossings(*up, 0.55f, 0.75f), crossings(*up, 0.0f, 0.2f));
    // The later window lies in the closing slide from 261.63 down to 196, the earlier one on the
    // opening 392.
    EXPECT_LT(crossings(*down, 0.6f, 0.8f), crossings(*down, 0.0f, 0.2f));
}

}  // namespace
}  // namespace engine
