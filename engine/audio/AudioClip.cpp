// Clip storage, our RIFF/WAVE reader and writer, and the built-in effects.
//
// The reader walks the chunk list instead of assuming the canonical 44-byte header: real files
// carry LIST, fact, cue and padding chunks in any order. Every read is bounds-checked against the
// bytes actually present, and every refusal is an error text, never an exception or an assert,
// because a damaged asset must not take the game down.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/audio/ToneSynth.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Turns WAV bytes or lists of tones into clips of float samples, and clips back into WAV bytes.
// LoadWav checks and reads a file, then joins ParseWav in ParseWavBytes; from there the two differ
// only in the names they pass along. Parsing first walks the chunks, then checks the format it
// found, and only then converts samples, so format and data may come in either order. Clips from
// both sources end in the AudioClip constructor, whose limits on layout and sample range the
// encoder's integer conversions rely on.
constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// The finite check must come first: a NaN compares false with both limits, so clamp would pass it
// through. Infinity also becomes 0 here, not full scale.
float Sanitize(float s) {
    if (!std::isfinite(s)) return 0.0f;
    return std::clamp(s, -1.0f, 1.0f);
}

// Builds the value from bytes, low byte first, so neither the host's byte order nor the alignment
// of `p` matters: 0x44 0xAC gives 0xAC44, which is 44100. The caller must have checked that two
// bytes are there.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned 32 bits before its shift; a plain int would have its sign bit
// hit when the top byte is 128 or more.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
// Compares exactly four bytes, including the trailing space of "fmt ", and needs four readable
// bytes at `p`.
bool TagIs(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

WavLoadResult Refuse(const std::string& source, const std::string& problem) {
    return {nullptr, source + ": " + problem};
}

// The fields of a format chunk that decide how the data is read. `blockAlign` is the size of one
// frame in bytes and is later checked against channels and bits.
struct FormatChunk {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

std::string ClipNameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Declared here because LoadWav and ParseWav call it ahead of its definition, which sits in the
// reopened unnamed namespace below them.
WavLoadResult ParseWavBytes(std::span<const std::uint8_t> bytes, const std::string& sourceName,
                            const std::string& clipName);

}  // namespace

AudioClip::AudioClip(std::string clipName, int channelCount, int rate, std::vector<float> data)
    : name(std::move(clipName)),
      channels(channelCount),
      sampleRate(rate),
      frames(0),
      samples(std::move(data)) {
    if (channels < 1 || channels > AudioClip::MaxChannels || sampleRate <= 0 || sampleRate > MaxSampleRate) {
        Log::Error("Audio clip '" + name + "': " + std::to_string(channels) + " channels at " +
                   std::to_string(sampleRate) + " Hz cannot be played; the clip is left empty");
        // One channel keeps the divisions below from dividing by zero, and dropping the samples
        // means data of an unknown layout is not played as if it were mono.
        channels = 1;
        sampleRate = 44100;
        samples.clear();
    }
    // A trailing partial frame cannot be played; drop it rather than read past it later.
    samples.resize(samples.size() - samples.size() % std::size_t(channels));
    for (float& s : samples) s = Sanitize(s);
    // Counted after the trim, so that frames times channels matches the stored samples: three
    // stereo values are cut to two and make one frame.
    frames = static_cast<int>(samples.size() / std::size_t(channels));
}

WavLoadResult AudioClip::LoadWav(const std::string& path) {
    // The error_code overloads report filesystem trouble through `ec` instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Refuse(path, std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Refuse(path, "cannot read its size: " + ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory. Exactly 64 MiB
    // still passes.
    if (size > MaxFileBytes)
        return Refuse(path, "too large for a sound effect (" + std::to_string(size) + " bytes)");

    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(path, "cannot be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and is refused by the parser for want of a header. A file that
    // shrank since its size was taken fails the read here, because fewer bytes arrive than were
    // asked for.
    if (!bytes.empty() &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return Refuse(path, "cannot be read");
    }
    // Errors name the whole path; the clip is known by its file's stem.
    return ParseWavBytes(bytes, path, ClipNameOf(path));
}

WavLoadResult AudioClip::ParseWav(std::span<const std::uint8_t> bytes, const std::string& sourceName) {
    return ParseWavBytes(bytes, sourceName, sourceName);
}

namespace {

WavLoadResult ParseWavBytes(std::span<const std::uint8_t> bytes, const std::string& sourceName,
                            const std::string& clipName) {
    // The twelve bytes are a tag, a size and the form name. The size is not consulted; the walk
    // below is bounded by the bytes present.
    if (bytes.size() < 12 || !TagIs(bytes.data(), "RIFF") || !TagIs(bytes.data() + 8, "WAVE")) {
        return Refuse(sourceName, "not a RIFF/WAVE file");
    }

    std::optional<FormatChunk> fmt;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;

    std::size_t at = 12;
    // Entered only while a whole 8-byte chunk header fits, so `available` cannot wrap below zero.
    // Up to seven stray bytes at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + at;
        const std::size_t chunkSize = ReadU32(header + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (TagIs(header, "fmt ")) {
            // Both the declared size and the bytes present must cover the 16 bytes read below;
            // either one alone could lead past the end.
            if (chunkSize < 16 || available < 16) return Refuse(sourceName, "truncated format chunk");
            const std::uint8_t* p = bytes.data() + body;
            FormatChunk f;
            f.format = ReadU16(p);
            f.channels = ReadU16(p + 2);
            f.sampleRate = ReadU32(p + 4);
            f.blockAlign = ReadU16(p + 12);
            f.bits = ReadU16(p + 14);
            if (f.format == FormatExtensible) {
                // The real format is the first two bytes of the sub-format GUID.
                if (chunkSize < 40 || available < 40)
                    return Refuse(sourceName, "truncated extensible format chunk");
                f.format = ReadU16(p + 24);
            }
            // A later format chunk replaces an earlier one, and the same goes for data chunks.
            fmt = f;
        } else if (TagIs(header, "data")) {
            // Data cut short is refused, not played in part.
            if (chunkSize > available) {
                return Refuse(sourceName, "truncated data (" + std::to_string(chunkSize) +
                                              " bytes declared, " + std::to_string(available) + " present)");
            }
            // Points into the caller's bytes; nothing is copied until the samples are converted
            // below.
            data = bytes.data() + body;
            dataBytes = chunkSize;
        }
        if (chunkSize > available) break;         // an unknown chunk running off the end: nothing follows it
        // A chunk of size 5 at offset 12 has its body at 20 and one pad byte at 25, so the next
        // header is read at 26. Without the pad every later header would be off by one.
        at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }

    if (!fmt) return Refuse(sourceName, "no format chunk");
    if (!data) return Refuse(sourceName, "no data chunk");

    const FormatChunk& f = *fmt;
    const bool pcm = f.format == FormatPcm && (f.bits == 8 || f.bits == 16);
    const bool floating = f.format == FormatFloat && f.bits == 32;
    if (!pcm && !floating) {
        std::string kind = f.format == FormatPcm     ? std::to_string(f.bits) + "-bit PCM"
                           : f.format == FormatFloat ? std::to_string(f.bits) + "-bit float"
                                                     : "encoding " + std::to_string(f.format);
        return Refuse(sourceName,
                      "unsupported format: " + kind + " (8/16-bit PCM and 32-bit float are read)");
    }
    if (f.channels < 1 || f.channels > AudioClip::MaxChannels) {
        return Refuse(sourceName, "unsupported format: " + std::to_string(f.channels) + " channels");
    }
    if (f.sampleRate == 0 || f.sampleRate > std::uint32_t(AudioClip::MaxSampleRate)) {
        return Refuse(sourceName, "unsupported format: sample rate " + std::to_string(f.sampleRate));
    }
    // The checks above leave only 8, 16 or 32 bits, so this is 1, 2 or 4 and is a valid divisor
    // below.
    const std::size_t bytesPerSample = f.bits / 8;
    if (f.blockAlign != bytesPerSample * f.channels) {
        return Refuse(sourceName, "inconsistent format: block size " + std::to_string(f.blockAlign) +
                                      " for " + std::to_string(f.channels) + " channels of " +
                                      std::to_string(f.bits) + " bits");
    }

    // The division drops the bytes of an incomplete last sample; an incomplete last frame is left
    // for the constructor to drop.
    const std::size_t count = dataBytes / bytesPerSample;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * bytesPerSample;
        if (floating) {
            // The bits are assembled in file order and then copied into a float, which avoids an
            // unaligned or aliased read. NaN and infinity may pass here, since the constructor
            // zeroes them.
            const std::uint32_t raw = ReadU32(p);
            float v;
            std::memcpy(&v, &raw, sizeof v);
            samples[i] = v;
        } else if (f.bits == 16) {
            // The cast to int16 brings back the sign: 0xC000 reads as 49152, becomes -16384 and
            // gives -0.5.
            samples[i] = static_cast<float>(static_cast<std::int16_t>(ReadU16(p))) / 32768.0f;
        } else {
            // Eight-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and
            // 255 gives about 0.992.
            samples[i] = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        }
    }
    return {AudioClip::Create(clipName, f.channels, static_cast<int>(f.sampleRate), std::move(samples)), {}};
}

}  // namespace

std::vector<std::uint8_t> AudioClip::EncodeWav(WavEncoding encoding) const {
    const std::uint16_t bits = encoding == WavEncoding::Pcm8 ? 8 : encoding == WavEncoding::Pcm16 ? 16 : 32;
    const std::uint16_t format = encoding == WavEncoding::Float32 ? FormatFloat : FormatPcm;
    const std::uint32_t bytesPerSample = bits / 8u;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    const std::uint32_t padding = dataBytes & 1u;

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + padding);
    PutTag(out, "RIFF");
    // Counts everything after the first 8 bytes: 4 for the form name, 24 for the format chunk and
    // 8 for the data header make 36. With 333 data bytes and a pad it is 370, while the data chunk
    // itself still declares 333.
    PutU32(out, 36 + dataBytes + padding);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, format);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz in 16-bit stereo gives 176400.
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * channels * bytesPerSample);
    PutU16(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    PutU16(out, bits);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : samples) {
        if (encoding == WavEncoding::Float32) {
            std::uint32_t raw;
            std::memcpy(&raw, &s, sizeof raw);
            PutU32(out, raw);
        } else if (encoding == WavEncoding::Pcm16) {
            // Scaling by 32767 keeps +1 inside int16, where 32768 would not fit. The reader
            // divides by 32768, so full scale comes back as 32767/32768, just under 1.
            PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
        } else {
            // Samples from -1 to 1 land on 1 to 255 with silence at 128, so the byte cannot wrap.
            out.push_back(static_cast<std::uint8_t>(std::lround(s * 127.0f) + 128));
        }
    }
    if (padding) out.push_back(0);
    return out;
}

bool AudioClip::WriteWav(const std::string& path, WavEncoding encoding, std::string* error) const {
    const std::vector<std::uint8_t> bytes = EncodeWav(encoding);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only at this point is caught
    // by the check below.
    if (out) out.close();
    if (!out) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

const char* AudioClip::GeneratedName(GeneratedSound sound) {
    switch (sound) {
        case GeneratedSound::Click:
            return "click";
        case GeneratedSound::LevelComplete:
            return "levelComplete";
        case GeneratedSound::GameOver:
            return "gameOver";
        case GeneratedSound::Splash:
            return "splash";
    }
    // Reached only by a value that is none of the enumerators; it keeps the return defined.
    return "generated";
}

AudioClipPtr AudioClip::Generate(GeneratedSound sound, int rate) {
    std::vector<Tone> tones;
    switch (sound) {
        case GeneratedSound::Click:
            // A soft tick: a short triangle that drops a little, with a quiet body an octave down.
            tones.push_back({0.0f, 0.035f, 1400.0f, 900.0f, 0.45f, Waveform::Triangle, 0.001f});
            tones.push_back({0.0f, 0.045f, 700.0f, 0.0f, 0.2f, Waveform::Sine, 0.002f});
            break;
        case GeneratedSound::LevelComplete: {
            // C major, rising; each note rings into the next, the last one longer.
            const float notes[] = {523.25f, 659.26f, 783.99f, 1046.50f};
            // Starts are 0.11 apart and the first three notes last 0.24, so the first is still
            // sounding when the third begins at 0.22. The last starts at 0.33 and ends at 0.83.
            for (int i = 0; i < 4; ++i) {
                const float start = 0.11f * static_cast<float>(i);
                const float length = i == 3 ? 0.5f : 0.24f;
                tones.push_back({start, length, notes[i], 0.0f, 0.35f, Waveform::Sine, 0.006f});
                // Twice the frequency is an octave up, mixed in at 0.06 against the note's 0.35.
                tones.push_back({start, length, notes[i] * 2.0f, 0.0f, 0.06f, Waveform::Triangle, 0.006f});
            }
            break;
        }
        case GeneratedSound::GameOver:
            // Two steps down, then a slow slide: the sound of a puzzle that got away.
            tones.push_back({0.0f, 0.22f, 392.00f, 0.0f, 0.4f, Waveform::Triangle, 0.008f});
            tones.push_back({0.18f, 0.22f, 329.63f, 0.0f, 0.4f, Waveform::Triangle, 0.008f});
            // Begins at 0.36, before the second step ends at 0.40, so there is no gap. The sine
            // below follows the same slide at half the frequency.
            tones.push_back({0.36f, 0.55f, 261.63f, 196.00f, 0.45f, Waveform::Triangle, 0.01f});
            tones.push_back({0.36f, 0.55f, 130.81f, 98.00f, 0.15f, Waveform::Sine, 0.01f});
            break;
        case GeneratedSound::Splash:
            // Bright noise that darkens as it dies away, over a low thump.
            tones.push_back({0.0f, 0.4f, 3500.0f, 400.0f, 0.9f, Waveform::Noise, 0.004f});
            tones.push_back({0.0f, 0.12f, 160.0f, 70.0f, 0.3f, Waveform::Sine, 0.003f});
            break;
    }
    // Passing through Create gives rendered samples the same trimming and clamping as those of a
    // file.
    return Create(GeneratedName(sound), 1, rate, ToneSynth::Render(tones, rate));
}

}  // namespace engine
