// The pitch is drawn when the object is created; the audio source's own created call runs after
// ordinary behaviours, so a source that plays on awake already plays at the drawn pitch.
#include "behaviours/PitchRandomizer.h"

#include "engine/core/Random.h"

namespace crease {

void PitchRandomizer::Awake() {
    if (engine::AudioSource* source = audioSource.Get())
        source->SetPitch(engine::Random::Range(randomPitchRange.x, randomPitchRange.y));
}

}  // namespace crease
