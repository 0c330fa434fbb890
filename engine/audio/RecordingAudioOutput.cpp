// The headless output: play records and mixing on the caller's thread.
#include "engine/audio/RecordingAudioOutput.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

// Takes a device's place by keeping play records and pulling the mixer on the caller's thread.
// Frame times mix into a scratch buffer nobody reads, while the render calls return their samples.
// Both advance the same mixer, so what a frame consumed is missing from a later render.
RecordingAudioOutput::RecordingAudioOutput(int rate, int channelCount)
    : sampleRate(rate), channels(channelCount) {
    if (sampleRate <= 0 || channels <= 0) {
        Log::Error("Recording audio output: " + std::to_string(channels) + " channels at " +
                   std::to_string(sampleRate) + " Hz make no sense; using the defaults");
        // Both values fall back even if only one was bad.
        sampleRate = DefaultSampleRate;
        channels = DefaultChannels;
    }
}

void RecordingAudioOutput::OnPlay(const AudioPlayRecord& record) {
    // Dropping half at once makes the costly shift rare: at 100000 records the oldest 50000 go.
    if (plays.size() >= MaxKeptPlays) plays.erase(plays.begin(), plays.begin() + MaxKeptPlays / 2);
    plays.push_back(record);
}

void RecordingAudioOutput::OnFrame(float realSeconds) {
    // The negated comparison also turns away NaN.
    if (!mixer || !(realSeconds > 0.0f)) return;
    // Whole frames only; the remainder carries over, so 1/60 s frames at 44.1 kHz do not drift.
    owedFrames += static_cast<double>(realSeconds) * sampleRate;
    const int frames = static_cast<int>(std::floor(owedFrames));
    if (frames <= 0) return;
    // With 44.1 frames owed, 44 are mixed and 0.1 stays for the next call.
    owedFrames -= frames;
    scratch.resize(std::size_t(frames) * std::size_t(channels));
    mixer->Mix(scratch.data(), frames, channels, sampleRate);
}

std::vector<float> RecordingAudioOutput::Render(float seconds) {
    if (!(seconds > 0.0f)) return {};
    return RenderFrames(static_cast<int>(std::lround(static_cast<double>(seconds) * sampleRate)));
}

std::vector<float> RecordingAudioOutput::RenderFrames(int frames) {
    if (frames <= 0) return {};
    std::vector<float> out(std::size_t(frames) * std::size_t(channels), 0.0f);
    if (mixer) mixer->Mix(out.data(), frames, channels, sampleRate);
    return out;
}

}  // namespace engine
