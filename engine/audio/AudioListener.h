// The listener: the master volume of everything heard and the global pause. Both are static, as in
// the game's own code they belong to the whole run, not to one object; a scene may still carry an
// AudioListener component where its camera is, which changes nothing about how sounds are heard
// (every sound is heard flat, without position).
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour<AudioListener> {
  public:
    // 0..1; 0 silences every source at once.
    static float Volume();
    static void SetVolume(float volume);  // clamped to 0..1
    // While paused nothing plays on; sources resume where they were.
    static bool Paused();
    static void SetPaused(bool paused);
};

}  // namespace engine
