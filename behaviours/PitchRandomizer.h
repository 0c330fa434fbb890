// Gives repeated sounds (splashes, pops) a little variety by drawing the source's pitch once.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace crease {

class PitchRandomizer : public engine::Behaviour<PitchRandomizer> {
  public:
    engine::Ref<engine::AudioSource> audioSource;
    // x: the lowest pitch, y: the highest, both included.
    engine::Vec2 randomPitchRange{0.8f, 1.3f};

    void Awake() override;
};

}  // namespace crease
