// The engine's software mixer. The main thread starts and stops voices; the audio thread (the
// front end's device callback, or the headless output on the main thread) renders them with Mix.
//
// Hand-over: every request from the main thread becomes a command in a queue guarded by a mutex
// that both sides hold only to append or to drain. Mix drains the queue into its own fixed array of
// voices and renders without the lock, so the callback never waits on game code and never
// allocates. A voice reads its clip through a plain pointer; the main thread keeps the clip alive
// until the audio side reports the voice released, so dropping a clip in game code while it plays
// is safe, and no clip memory is ever freed on the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 is "none"

// What a voice takes from its source; changing it later applies to all the source's voices.
struct VoiceParams {
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate, 0..MaxPitch; 1 = normal
    bool mute = false;
    bool loop = false;  // only a source's main voice follows it; one-shots never loop
};

class AudioMixer {
  public:
    static constexpr int MaxVoices = 64;
    static constexpr float MaxPitch = 3.0f;
    // Commands waiting for the audio side; more than this means nothing is pulling the mix.
    static constexpr std::size_t MaxPendingCommands = 8192;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- main thread
    // Starts `clip` for `owner` (any non-zero key, such as a source's entity key; 0 for none) at
    // `gain` times the params' volume. A main voice follows the owner's loop flag; a one-shot plays
    // once. When MaxVoices are already live the oldest one-shot (or, failing that, the oldest voice)
    // is stopped to make room. Returns 0 when refused (no clip, or nothing pulls the mix).
    VoiceId Start(std::uint64_t owner, AudioClipPtr clip, float gain, const VoiceParams& params,
                  bool mainVoice);
    void Stop(VoiceId voice);
    void StopOwner(std::uint64_t owner);
    void StopAll();
    void SetOwnerParams(std::uint64_t owner, const VoiceParams& params);

    // As far as the main thread knows: started, not stopped, and not reported finished.
    bool IsPlaying(VoiceId voice) const;
    bool IsOwnerPlaying(std::uint64_t owner) const;
    int VoiceCount() const;

    // Master volume 0..1; 0 silences everything, while voices keep their place.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume.load(std::memory_order_relaxed); }
    // While paused nothing advances and Mix renders silence.
    void SetPaused(bool paused);
    bool Paused() const { return paused.load(std::memory_order_relaxed); }

    // --- audio thread (one caller at a time)
    // Renders `frames` interleaved frames of `channels` channels at `sampleRate` into `out`,
    // replacing what was there. Mono clips go to every output channel up to the second; stereo clips
    // go left and right (averaged for a mono output).
    void Mix(float* out, int frames, int channels, int sampleRate);

  private:
    enum class CommandKind { Start, Stop, StopOwner, StopAll, SetOwnerParams };
    struct Command {
        CommandKind kind = CommandKind::Stop;
        VoiceId voice = 0;
        std::uint64_t owner = 0;
        const AudioClip* clip = nullptr;
        float gain = 1.0f;
        VoiceParams params;
        bool mainVoice = false;
    };
    // The audio side's view of a voice.
    struct Voice {
        VoiceId id = 0;
        std::uint64_t owner = 0;
        const AudioClip* clip = nullptr;
        double position = 0.0;  // in clip frames
        float gain = 1.0f;
        VoiceParams params;
        bool mainVoice = false;
    };
    // The main side's record of a voice whose clip must stay alive.
    struct InFlight {
        VoiceId id;
        std::uint64_t owner;
        AudioClipPtr clip;
        bool mainVoice;
        bool stopped;  // asked to stop; waiting for the audio side to let go
    };

    static Command MakeCommand(CommandKind kind, VoiceId voice = 0, std::uint64_t owner = 0);
    void Post(const Command& command);
    // Takes the audio side's release reports and lets go of those clips.
    void Reclaim() const;
    void ApplyCommands();
    // Drops the voice in `slot` (the last voice takes its place) and reports it in `reports`.
    void Release(int slot, std::vector<VoiceId>& reports);

    // Shared, under `mutex`.
    mutable std::mutex mutex;
    std::vector<Command> pending;
    mutable std::vector<VoiceId> released;

    std::atomic<float> masterVolume{1.0f};
    std::atomic<bool> paused{false};

    // Main thread only.
    mutable std::vector<InFlight> inFlight;
    mutable std::vector<VoiceId> releasedScratch;
    VoiceId nextVoice = 1;
    bool warnedBacklog = false;

    // Audio thread only.
    std::array<Voice, MaxVoices> voices{};
    int voiceCount = 0;
    std::vector<VoiceId> releasedLocal;
};

}  // namespace engine
