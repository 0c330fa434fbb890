// A sound in memory: interleaved float samples (mono or stereo) at a sample rate, with a name.
// Clips are immutable once made and shared by pointer, so that a voice on the audio thread can keep
// reading one while the game drops its own reference. They come from WAV files (our own small
// reader, which never throws and names the file and the problem when it refuses one) or are
// synthesised in code, so that the game has sounds even when no files ship.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// How WriteWav stores the samples.
enum class WavEncoding { Pcm8, Pcm16, Float32 };

// The effects the game can make without any file.
enum class GeneratedSound { Click, LevelComplete, GameOver, Splash };

struct WavLoadResult {
    AudioClipPtr clip;  // none when the file was refused
    std::string error;  // "<file>: <problem>" when refused, empty otherwise

    explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
  public:
    static constexpr int MaxChannels = 2;
    static constexpr int MaxSampleRate = 384000;
    // A sound effect file larger than this is a mistake (or an attack), not an asset.
    static constexpr std::size_t MaxFileBytes = 64u << 20;

    // Samples are interleaved by channel; values outside -1..1 and non-finite values are fixed up
    // (clamped, or zeroed) so that the mixer never has to check.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    static AudioClipPtr Create(std::string name, int channels, int sampleRate, std::vector<float> samples) {
        return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
    }

    const std::string& Name() const { return name; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    int Frames() const { return frames; }
    float Length() const { return sampleRate > 0 ? static_cast<float>(frames) / sampleRate : 0.0f; }
    const std::vector<float>& Samples() const { return samples; }
    float Sample(int frame, int channel) const { return samples[std::size_t(frame) * channels + channel]; }

    // --- WAV files: 8- and 16-bit PCM and 32-bit float, mono or stereo, any rate.
    // The clip is named after the file without its folder and extension.
    static WavLoadResult LoadWav(const std::string& path);
    // The same for bytes already in memory; `sourceName` names them in errors and becomes the
    // clip's name.
    static WavLoadResult ParseWav(std::span<const std::uint8_t> bytes, const std::string& sourceName);
    std::vector<std::uint8_t> EncodeWav(WavEncoding encoding = WavEncoding::Pcm16) const;
    // Returns whether the file was written; on failure `error` (when given) says why.
    bool WriteWav(const std::string& path, WavEncoding encoding = WavEncoding::Pcm16,
                  std::string* error = nullptr) const;

    // --- synthesised effects (mono, short, peaking below full scale, silent at both ends)
    static AudioClipPtr Generate(GeneratedSound sound, int sampleRate = 44100);
    static const char* GeneratedName(GeneratedSound sound);

  private:
    std::string name;
    int channels;
    int sampleRate;
    int frames;
    std::vector<float> samples;
};

}  // namespace engine
