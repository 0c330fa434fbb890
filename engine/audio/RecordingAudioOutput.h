// The output of headless runs and tests: no device, no thread. It remembers every play request in
// order, renders the mix on demand, and when the audio system sits in a world it advances the mix
// by each frame's real time, so that sounds finish on the virtual clock exactly as they would on a
// device (a source stops playing when its clip has run out, and memory stays bounded).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class RecordingAudioOutput : public AudioOutput {
  public:
    static constexpr int DefaultSampleRate = 48000;
    static constexpr int DefaultChannels = 2;
    // A long run must not grow without bound: past this many records the oldest half is dropped.
    static constexpr std::size_t MaxKeptPlays = 100000;

    explicit RecordingAudioOutput(int sampleRate = DefaultSampleRate, int channels = DefaultChannels);

    void Open(AudioMixer& source) override { mixer = &source; }
    void Close() override { mixer = nullptr; }
    void OnPlay(const AudioPlayRecord& record) override;
    void OnFrame(float realSeconds) override;

    // Every play request since the start or the last ClearPlays, oldest first.
    const std::vector<AudioPlayRecord>& Plays() const { return plays; }
    void ClearPlays() { plays.clear(); }

    // Mixes the next stretch of output: interleaved samples, `channels` per frame. Silence while
    // no mixer is open.
    std::vector<float> Render(float seconds);
    std::vector<float> RenderFrames(int frames);

    int SampleRate() const { return sampleRate; }
    int Channels() const { return channels; }

  private:
    int sampleRate;
    int channels;
    AudioMixer* mixer = nullptr;
    std::vector<AudioPlayRecord> plays;
    std::vector<float> scratch;
    double owedFrames = 0.0;  // the fraction of a frame that frame times have not yet covered
};

}  // namespace engine
