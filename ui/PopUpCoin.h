// One coin image of the coin pop-up: it bursts out with a random velocity, is bent more and more
// towards the coin counter as its steering curve rises, and reports its arrival to the pop-up,
// then shrinks away. It moves in physics steps.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vec2.h"
#include "engine/ui/RectTransform.h"

namespace crease {

class CoinPopUpMenu;

class PopUpCoin : public engine::Behaviour<PopUpCoin> {
  public:
    // Arrival: closer than this (pixels) once the coin's clock has passed MinFlightSeconds.
    static constexpr float ArrivalDistance = 50.0f;
    static constexpr float MinFlightSeconds = 0.5f;
    static constexpr float ShrinkSeconds = 0.3f;

    engine::Ref<CoinPopUpMenu> coinPopUpMenu;
    engine::Ref<engine::RectTransform> rect;
    bool targetIsTransform = true;
    engine::Ref<engine::RectTransform> targetTransform;
    engine::Vec2 targetPosition;
    engine::Vec2 randomTimeOffsetRange{0.0f, 0.0f};
    float randomTimeOffset = 0.0f;
    engine::AnimationCurve accelerationCurve;
    engine::Vec2 movementVelocity;
    engine::Vec2 minStartVelocity;
    engine::Vec2 maxStartVelocity;
    float force = 0.0f;
    float movementTime = 0.0f;
    bool targetReached = false;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace crease
