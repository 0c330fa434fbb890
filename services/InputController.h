// Turns a finger dragged across the screen into the runner's steering value. Steering is relative:
// the value follows the finger's movement since it touched down, measured from a centre reference,
// and a finger that pushes past the range drags the reference along, so that moving back answers
// at once. A short tap is reported through OnClick.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/render/Camera.h"

namespace crease {

enum class PlayerMovementMode { Rotating = 0, Sliding = 1 };

class InputController : public engine::Behaviour<InputController> {
  public:
    // Read by the movements in every physics step, so it reads the pointer before them.
    static constexpr int ExecutionOrder = -100;

    static inline engine::Ref<InputController> Instance;

    engine::EventHook<> OnClick;
    float timeSinceClickStart = 100.0f;
    PlayerMovementMode playerMovementMode = PlayerMovementMode::Rotating;
    engine::Vec2 inputValue{0.0f, 0.0f};
    engine::Vec2 initialTouchPos;
    engine::Vec2 currentTouchPos;
    engine::Vec2 touchPosDifference;
    engine::Vec2 targetTouchPos;
    engine::Vec2 last_targetTouchPos;
    bool touchingScreen = false;
    engine::Vec2 minValue{-1.0f, 0.0f};
    engine::Vec2 maxValue{1.0f, 1.0f};
    engine::Vec2 sensitivity{1.0f, 1.0f};
    float halfScreenWidth = 0.0f;
    float halfScreenHeight = 0.0f;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    bool snapXToZeroOnRelease = false;
    bool snapYToZeroOnRelease = false;
    engine::Ref<engine::Camera> mainCamera;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void StartSteering();
    void ResetY(bool isMaxValue);
    bool Clicked() const;

  private:
    void UpdateTouchPosition(engine::Vec2 pointer);
    void ResetReference();
};

}  // namespace crease
