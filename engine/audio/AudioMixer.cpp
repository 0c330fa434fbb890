// Voice hand-over between the main thread and the audio thread, and the mixing itself.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Bad numbers from game code must not reach the mixing loop, where a NaN would poison every sum.
VoiceParams Sanitized(VoiceParams p) {
    // The finite test has to come before the clamp, since std::clamp hands a NaN back unchanged.
    // An infinite value counts as bad too: it becomes volume 0 or pitch 1, not the upper limit.
    p.volume = std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f;
    p.pitch = std::isfinite(p.pitch) ? std::clamp(p.pitch, 0.0f, AudioMixer::MaxPitch) : 1.0f;
    return p;
}

// A gain may go above 1, up to 16, so one voice can play louder than its clip; the clamp at the
// end of Mix still bounds the sum.
float SanitizedGain(float gain) {
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, 16.0f) : 0.0f;
}

}  // namespace

AudioMixer::AudioMixer() {
    pending.reserve(256);
    // Room for every release the audio side can report between two drains by the main thread, so
    // that the callback does not allocate.
    released.reserve(MaxVoices + MaxPendingCommands);
    // One Mix call releases a voice at most once, so MaxVoices entries are enough and the push in
    // Release does not grow the vector.
    releasedLocal.reserve(MaxVoices);
    inFlight.reserve(MaxVoices * 2);
}

// ---------------------------------------------------------------- main thread

AudioMixer::Command AudioMixer::MakeCommand(CommandKind kind, VoiceId voice, std::uint64_t owner) {
    Command command;
    command.kind = kind;
    command.voice = voice;
    command.owner = owner;
    return command;
}

// Does not check MaxPendingCommands itself: Start and SetOwnerParams do that first. Stops are
// queued even when the limit is reached, as their records are already marked stopped and nothing
// would send them again.
void AudioMixer::Post(const Command& command) {
    std::lock_guard lock(mutex);
    pending.push_back(command);
}

// Works in two steps so that clips are let go after the lock is released: the ids are copied out
// under the mutex, then the records are erased without it. It is const because the queries call it
// too, hence the mutable members.
void AudioMixer::Reclaim() const {
    {
        std::lock_guard lock(mutex);
        if (released.empty()) return;
        releasedScratch.assign(released.begin(), released.end());
        // clear() keeps the capacity, so the audio side's next reports do not allocate either.
        released.clear();
    }
    // Erasing a record drops the mixer's reference to the clip. The remaining records keep their
    // order, oldest first, which the search for a victim in Start relies on.
    std::erase_if(inFlight, [this](const InFlight& f) {
        return std::find(releasedScratch.begin(), releasedScratch.end(), f.id) != releasedScratch.end();
    });
    releasedScratch.clear();
}

VoiceId AudioMixer::Start(std::uint64_t owner, AudioClipPtr clip, float gain, const VoiceParams& params,
                          bool mainVoice) {
    // Mix needs at least one frame: it reads s[i] and wraps a loop with fmod by the frame count.
    if (!clip || clip->Frames() == 0) return 0;
    Reclaim();
    bool backlog;
    {
        // The lock can be dropped between this check and the later Post, since only the main
        // thread adds commands; meanwhile the queue can only get shorter.
        std::lock_guard lock(mutex);
        backlog = pending.size() >= MaxPendingCommands;
    }
    if (backlog) {
        if (!warnedBacklog) {
            warnedBacklog = true;
            Log::Warning("Audio: nothing is pulling the mix; new sounds are dropped");
        }
        return 0;
    }

    int live = 0;
    // Stopped records are left out because they wait only for the audio side's report, so inFlight
    // itself may hold more than MaxVoices entries.
    for (const InFlight& f : inFlight) live += !f.stopped;
    if (live >= MaxVoices) {
        // Steal the oldest one-shot: losing the tail of an old effect is less noticeable than
        // cutting a source's own clip, which may be a loop someone is listening to.
        auto victim = std::find_if(inFlight.begin(), inFlight.end(),
                                   [](const InFlight& f) { return !f.stopped && !f.mainVoice; });
        // This second search cannot fail, as at least MaxVoices records are not stopped at this
        // point.
        if (victim == inFlight.end())
            victim =
                std::find_if(inFlight.begin(), inFlight.end(), [](const InFlight& f) { return !f.stopped; });
        victim->stopped = true;
        // The stop enters the queue ahead of the new start, so the audio side goes from 64 voices
        // to 63 and back to 64 and has a slot free when the start arrives.
        Post(MakeCommand(CommandKind::Stop, victim->id));
    }

    const VoiceId id = nextVoice++;
    Command command = MakeCommand(CommandKind::Start, id, owner);
    // The raw pointer has to be taken before the record below moves the clip away. The record in
    // turn is stored before Post, so the clip already has an owner when the audio thread first
    // sees the pointer.
    command.clip = clip.get();
    command.gain = SanitizedGain(gain);
    command.params = Sanitized(params);
    command.mainVoice = mainVoice;
    inFlight.push_back({id, owner, std::move(clip), mainVoice, false});
    Post(command);
    return id;
}

void AudioMixer::Stop(VoiceId voice) {
    if (voice == 0) return;
    Reclaim();
    for (InFlight& f : inFlight) {
        if (f.id == voice && !f.stopped) {
            f.stopped = true;
            Post(MakeCommand(CommandKind::Stop, voice));
        }
    }
}

void AudioMixer::StopOwner(std::uint64_t owner) {
    Reclaim();
    bool any = false;
    for (InFlight& f : inFlight) {
        if (f.owner == owner && !f.stopped) {
            f.stopped = true;
            any = true;
        }
    }
    // One command covers all the owner's voices. Because commands are applied in the order posted,
    // a voice started for the same owner after this call is not affected.
    if (any) Post(MakeCommand(CommandKind::StopOwner, 0, owner));
}

void AudioMixer::StopAll() {
    Reclaim();
    bool any = false;
    for (InFlight& f : inFlight) {
        // The old flag must be read before the next line overwrites it; otherwise no command would
        // ever be posted.
        any |= !f.stopped;
        f.stopped = true;
    }
    if (any) Post(MakeCommand(CommandKind::StopAll));
}

void AudioMixer::SetOwnerParams(std::uint64_t owner, const VoiceParams& params) {
    // Only sources that are heard need telling; this keeps a silent source's setters off the queue.
    if (!IsOwnerPlaying(owner)) return;
    {
        std::lock_guard lock(mutex);
        if (pending.size() >= MaxPendingCommands) return;
    }
    Command command = MakeCommand(CommandKind::SetOwnerParams, 0, owner);
    command.params = Sanitized(params);
    Post(command);
}

// Answers from the main side's records: a Stop shows at once, while a clip that ran out still
// counts as playing until the Mix call that ended it has reported the release.
bool AudioMixer::IsPlaying(VoiceId voice) const {
    Reclaim();
    return std::any_of(inFlight.begin(), inFlight.end(),
                       [voice](const InFlight& f) { return f.id == voice && !f.stopped; });
}

bool AudioMixer::IsOwnerPlaying(std::uint64_t owner) const {
    Reclaim();
    return std::any_of(inFlight.begin(), inFlight.end(),
                       [owner](const InFlight& f) { return f.owner == owner && !f.stopped; });
}

int AudioMixer::VoiceCount() const {
    Reclaim();
    return static_cast<int>(
        std::count_if(inFlight.begin(), inFlight.end(), [](const InFlight& f) { return !f.stopped; }));
}

void AudioMixer::SetMasterVolume(float volume) {
    if (!std::isfinite(volume)) return;
    masterVolume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void AudioMixer::SetPaused(bool pause) {
    paused.store(pause, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- audio thread

void AudioMixer::Release(int slot, std::vector<VoiceId>& reports) {
    // The id must be saved first, because the next line overwrites the slot with the last voice.
    reports.push_back(voices[std::size_t(slot)].id);
    voices[std::size_t(slot)] = voices[std::size_t(voiceCount - 1)];
    --voiceCount;
}

// Runs with `mutex` held.
void AudioMixer::ApplyCommands() {
    for (const Command& c : pending) {
        switch (c.kind) {
            case CommandKind::Start:
                // The refused voice is reported as released all the same, or its record and clip
                // would stay in inFlight for good.
                if (voiceCount == MaxVoices) {
                    // The main side steals before it starts, so this only guards the array.
                    released.push_back(c.voice);
                    break;
                }
                voices[std::size_t(voiceCount++)] = {c.voice, c.owner,  c.clip,     0.0,
                                                     c.gain,  c.params, c.mainVoice};
                break;
            case CommandKind::Stop:
            case CommandKind::StopOwner:
            case CommandKind::StopAll:
                for (int i = 0; i < voiceCount;) {
                    const Voice& v = voices[std::size_t(i)];
                    const bool hit = c.kind == CommandKind::StopAll ||
                                     (c.kind == CommandKind::Stop ? v.id == c.voice : v.owner == c.owner);
                    // The index moves on only after a miss: Release has put another voice into
                    // slot i, and that one must be tested as well.
                    if (hit) {
                        Release(i, released);
                    } else {
                        ++i;
                    }
                }
                break;
            case CommandKind::SetOwnerParams:
                for (int i = 0; i < voiceCount; ++i)
                    if (voices[std::size_t(i)].owner == c.owner) voices[std::size_t(i)].params = c.params;
                break;
        }
    }
    pending.clear();
}

void AudioMixer::Mix(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    // Voices are added onto the buffer, so it must start at zero; the early return below then
    // leaves plain silence.
    std::fill(out, out + std::size_t(frames) * std::size_t(channels), 0.0f);
    {
        std::lock_guard lock(mutex);
        ApplyCommands();
    }
    // Stands after the commands are applied, so that stops take effect and clips are released even
    // during a pause.
    if (sampleRate <= 0 || Paused()) return;

    const float master = MasterVolume();
    for (int slot = 0; slot < voiceCount;) {
        Voice& v = voices[std::size_t(slot)];
        const AudioClip& clip = *v.clip;
        const int n = clip.Frames();
        const int cc = clip.Channels();
        const float* s = clip.Samples().data();
        const bool loop = v.mainVoice && v.params.loop;
        // Mute only zeroes the gain; the position still advances, so an unmuted voice is heard
        // further on in its clip.
        const float gain = v.params.mute ? 0.0f : v.gain * v.params.volume * master;
        // Clip frames per output frame: pitch 1.5 with a 16000 Hz clip and 8000 Hz output gives 3.
        // At pitch 0 the step is 0, and the voice stays on its frame until it is stopped or its
        // pitch changes.
        const double step = static_cast<double>(v.params.pitch) * clip.SampleRate() / sampleRate;

        bool finished = false;
        float* o = out;
        for (int f = 0; f < frames; ++f, o += channels) {
            if (v.position >= n) {
                if (!loop) {
                    finished = true;
                    break;
                }
                // One step can be longer than the whole clip, so a single subtraction would not
                // do: position 25 in a 10-frame clip wraps to 5.
                v.position = std::fmod(v.position, static_cast<double>(n));
            }
            const int i = static_cast<int>(v.position);
            const float frac = static_cast<float>(v.position - i);
            // Past the last frame a loop reads on from its start; a one-time clip holds its end.
            const int j = i + 1 < n ? i + 1 : (loop ? 0 : i);
            if (cc == 1) {
                const float a = s[i];
                const float x = (a + (s[j] - a) * frac) * gain;
                o[0] += x;
                if (channels > 1) o[1] += x;
            } else {
                const float l0 = s[2 * i], r0 = s[2 * i + 1];
                const float l = (l0 + (s[2 * j] - l0) * frac) * gain;
                const float r = (r0 + (s[2 * j + 1] - r0) * frac) * gain;
                if (channels == 1) {
                    o[0] += 0.5f * (l + r);
                } else {
                    o[0] += l;
                    o[1] += r;
                }
            }
            v.position += step;
        }
        // A voice that reached its end exactly on the last frame is done now, not one call later.
        if (!finished && !loop && v.position >= n) finished = true;
        if (finished) {
            Release(slot, releasedLocal);
        } else {
            ++slot;
        }
    }

    // Clamps only after all voices are summed, so that loud voices of opposite sign can cancel
    // first.
    for (float* p = out; p != out + std::size_t(frames) * std::size_t(channels); ++p)
        *p = std::clamp(*p, -1.0f, 1.0f);

    // Once these ids are visible the main thread may free the clips, so the voices must already be
    // out of the array, as Release has seen to.
    if (!releasedLocal.empty()) {
        std::lock_guard lock(mutex);
        released.insert(released.end(), releasedLocal.begin(), releasedLocal.end());
        releasedLocal.clear();
    }
}

}  // namespace engine
