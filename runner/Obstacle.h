// An animated obstacle of the runner: its clip, start point and speed may be drawn at random, and
// it may wait for the player to come near before it moves.
#pragma once

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class Obstacle : public engine::Behaviour<Obstacle> {
  public:
    bool animateOnTrigger = false;
    float animationStartPercentage = 0.0f;
    float animationSpeed = 1.0f;
    bool randomStartTime = false;
    bool randomAnimationSpeed = false;
    float minRandomSpeed = 1.0f;
    float maxRandomSpeed = 1.0f;
    bool randomizeAnimation = false;
    std::vector<engine::AnimationClipPtr> clips;
    engine::Ref<engine::Animation> anim;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void Pause();
    void Resume();

  private:
    engine::AnimationState* ClipState();
};

}  // namespace crease
