// An authored camera shake: a paused shake of its object's local position, kept under an id so
// that code restarts it by name (the board's refusal restarts "CameraError"). The shake is made
// when the object is created and plays only when restarted.
#pragma once

#include <string>

#include "engine/anim/TweenHandle.h"
#include "engine/core/Behaviour.h"

namespace crease {

class CameraShake : public engine::Behaviour<CameraShake> {
  public:
    std::string id = "CameraError";
    float duration = 0.3f;
    // World units of the largest move.
    float strength = 0.15f;
    // Moves per second.
    int vibrato = 20;
    float randomness = 90.0f;

    // No more shaking in this scene (the reduced-motion setting): a restart by id finds nothing.
    void Silence();

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::TweenHandle shake_;
};

}  // namespace crease
