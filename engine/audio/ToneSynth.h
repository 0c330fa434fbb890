// A tiny synthesiser for the game's built-in sound effects: tones (sine, triangle, or low-passed
// noise) with a frequency glide and an attack-decay envelope, summed and kept below full scale.
// The noise has its own fixed seed, so a generated clip never draws from the game's shared random
// generator and is the same on every run.
#pragma once

#include <vector>

namespace engine {

enum class Waveform { Sine, Triangle, Noise };

struct Tone {
    float startSeconds = 0.0f;
    float durationSeconds = 0.1f;
    // For noise, the cut-off of its low-pass filter.
    float frequency = 440.0f;
    // The frequency at the end of the tone, reached on an exponential glide; 0 keeps `frequency`.
    float endFrequency = 0.0f;
    float amplitude = 0.5f;
    Waveform waveform = Waveform::Sine;
    // Linear rise from silence; afterwards the tone decays smoothly to exactly silence at its end,
    // so that no tone starts or stops with a click.
    float attackSeconds = 0.005f;
};

class ToneSynth {
  public:
    // Mono samples long enough for every tone. When the sum would peak above `peak` it is scaled
    // down to `peak`; quieter sums are left as they are.
    static std::vector<float> Render(const std::vector<Tone>& tones, int sampleRate, float peak = 0.8f);
};

}  // namespace engine
