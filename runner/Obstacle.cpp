// Obstacle animation.
#include "runner/Obstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

namespace crease {

// Start settles the clip, start point and speed, then plays or waits; a waiting obstacle is
// started by OnTriggerEnter. Settings reach the animation through ClipState, which finds the state
// by clip name and gives null without an animation or clip. Pause only zeroes the state's speed,
// and Resume restores `animationSpeed`, where Start has kept any drawn value.
engine::AnimationState* Obstacle::ClipState() {
    engine::Animation* a = anim.Get();
    if (!a || !a->clip) return nullptr;
    return a->State(a->clip->name);
}

void Obstacle::Start() {
    engine::Animation* a = anim.Get();
    if (!a) return;
    if (randomizeAnimation && !clips.empty()) {
        a->clip = clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
        if (a->clip) a->AddClip(a->clip, a->clip->name);
    }
    if (a->clip) {
        // ClipState can only find a clip that has been added under its name, and the start time
        // and speed below are set on that state.
        if (a->ClipCount() == 0 || !ClipState()) a->AddClip(a->clip, a->clip->name);
        if (randomStartTime) animationStartPercentage = engine::Random::Range(0.0f, 1.0f);
        engine::AnimationState* state = ClipState();
        if (state) state->time = state->Length() * animationStartPercentage;
        if (randomAnimationSpeed) animationSpeed = engine::Random::Range(minRandomSpeed, maxRandomSpeed);
        if (state) state->speed = animationSpeed;
    }
    if (!animateOnTrigger) {
        a->Play();
    } else {
        a->playAutomatically = false;
        a->Stop();
    }
}

void Obstacle::OnTriggerEnter(engine::Collider* other) {
    if (!animateOnTrigger || !other || other->gameObject()->tag != "Player") return;
    engine::Animation* a = anim.Get();
    if (!a || !a->clip) return;
    a->Play();
    // Every entry jumps back to the start point: with 0.25, a clip of 2 seconds starts at 0.5.
    if (engine::AnimationState* state = ClipState()) state->time = state->Length() * animationStartPercentage;
}

void Obstacle::Pause() {
    if (engine::AnimationState* state = ClipState()) state->speed = 0.0f;
}

void Obstacle::Resume() {
    if (engine::AnimationState* state = ClipState()) state->speed = animationSpeed;
}

}  // namespace crease
