// Creates a template once a button has been held for a while (a developer screen behind a long
// press, for example), then removes itself so that it fires once.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

class InstantiatePrefabOnButtonHold : public engine::Behaviour<InstantiatePrefabOnButtonHold> {
  public:
    engine::Ref<engine::GameObject> prefab;
    float holdTime = 1.0f;
    float timeHeld = 0.0f;
    bool holding = false;

    // Bound to the button's press and release.
    void StartHold();
    void StopHold();
    void InstantiatePrefab();

    void Update() override;
};

}  // namespace crease
