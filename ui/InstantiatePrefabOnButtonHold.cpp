// Hold to create.
#include "ui/InstantiatePrefabOnButtonHold.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace crease {

// A press restarts the timer and Update adds to it until it passes holdTime, which creates the
// prefab; an earlier release stops the count.
void InstantiatePrefabOnButtonHold::StartHold() {
    timeHeld = 0.0f;
    holding = true;
}

void InstantiatePrefabOnButtonHold::StopHold() {
    holding = false;
}

void InstantiatePrefabOnButtonHold::Update() {
    if (!holding) return;
    timeHeld += engine::Time::DeltaTime();
    if (holdTime < timeHeld) InstantiatePrefab();
}

void InstantiatePrefabOnButtonHold::InstantiatePrefab() {
    if (engine::GameObject* p = prefab.Get()) world().Instantiate(p);
    holding = false;
    // Destroys this component, even when no prefab was set.
    world().Destroy(this);
}

}  // namespace crease
