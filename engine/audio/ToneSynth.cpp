// Tone rendering for the built-in effects.
#include "engine/audio/ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Renders a list of tones into one mono buffer. The buffer is sized to the latest tone end, each
// tone is added on top of the others, and the sum is turned down as a whole if it exceeds the
// wanted peak. Noise restarts from the same seed in each tone, so equal input gives equal noise.
constexpr double TwoPi = 6.283185307179586;

// xorshift32: a fixed, library-independent noise source.
struct NoiseSource {
    // Must not be 0, since xorshift would then return 0 forever.
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction to -1..1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// The triangle climbs from -1 at phase 0 to 1 at 0.5 and falls back, passing 0 at 0.25. Anything
// else handled here is a sine.
double Oscillate(Waveform waveform, double phase) {
    // phase in cycles, 0..1
    if (waveform == Waveform::Triangle) return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    return std::sin(TwoPi * phase);
}

void AddTone(const Tone& tone, int sampleRate, std::vector<float>& out) {
    const double duration = tone.durationSeconds;
    // Also skips NaN. The frequency must be positive because the glide divides by it.
    if (!(duration > 0.0) || !(tone.amplitude > 0.0f) || !(tone.frequency > 0.0f)) return;
    // Start and count are rounded as in Render, so the last index fits the buffer. A negative
    // start shifts the tone to 0 without shortening it.
    const int first = std::max(0, static_cast<int>(std::lround(tone.startSeconds * sampleRate)));
    const int count = static_cast<int>(std::lround(duration * sampleRate));
    const double attack = std::clamp(static_cast<double>(tone.attackSeconds), 0.0, duration);
    const double startHz = tone.frequency;
    const double endHz = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;

    NoiseSource noise;
    double phase = 0.0;
    double lowPassed = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double progress = t / duration;
        // Glides by equal ratios: 200 to 800 Hz passes 400 Hz halfway.
        const double hz = startHz * std::pow(endHz / startHz, progress);

        double envelope;
        if (t < attack) {
            // Not reached with a zero attack, so there is no division by zero.
            envelope = t / attack;
        } else {
            const double rest = duration - attack;
            const double u = rest > 0.0 ? (t - attack) / rest : 1.0;
            // Falls quickly at first: a quarter is left halfway through the decay.
            envelope = (1.0 - u) * (1.0 - u);
        }

        double value;
        if (tone.waveform == Waveform::Noise) {
            // One-pole low-pass: the coefficient follows the cut-off as it glides.
            const double k = 1.0 - std::exp(-TwoPi * hz / sampleRate);
            lowPassed += k * (noise.Next() - lowPassed);
            value = lowPassed;
        } else {
            value = Oscillate(tone.waveform, phase);
            // Adding up phase step by step keeps the wave unbroken while the frequency changes.
            phase += hz / sampleRate;
            phase -= std::floor(phase);
        }
        out[std::size_t(first + i)] += static_cast<float>(value * envelope * tone.amplitude);
    }
}

}  // namespace

std::vector<float> ToneSynth::Render(const std::vector<Tone>& tones, int sampleRate, float peak) {
    if (sampleRate <= 0) return {};
    std::size_t length = 0;
    for (const Tone& tone : tones) {
        // Only duration is checked here, so a tone with zero amplitude still lengthens the buffer
        // with silence.
        if (!(tone.durationSeconds > 0.0f)) continue;
        const long first = std::max(0L, std::lround(tone.startSeconds * sampleRate));
        const long count = std::lround(static_cast<double>(tone.durationSeconds) * sampleRate);
        length = std::max(length, static_cast<std::size_t>(first + count));
    }
    std::vector<float> out(length, 0.0f);
    for (const Tone& tone : tones) AddTone(tone, sampleRate, out);

    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::fabs(s));
    // Quiet results are not raised. A loudest sample of 1.5 with peak 0.75 scales everything by
    // 0.5.
    if (loudest > peak && loudest > 0.0f) {
        const float scale = peak / loudest;
        for (float& s : out) s *= scale;
    }
    return out;
}

}  // namespace engine
