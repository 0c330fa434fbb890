// The runner scene's own wiring between the parts: it starts the player when the round starts,
// applies the bought upgrades, turns a dead player into a ragdoll, ends a fall off the track, and
// keeps the round's figures for the HUD and the headless driver.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "runner/LevelGenerator.h"
#include "runner/Player.h"
#include "runner/PlayerController.h"
#include "runner/Ragdoll.h"
#include "runner/SlidingPlayerMovement.h"

namespace crease {

class RunnerRound : public engine::Behaviour<RunnerRound> {
  public:
    // After the level generator, whose obstacles carry the coins it adjusts.
    static constexpr int ExecutionOrder = 100;

    static inline engine::Ref<RunnerRound> Instance;

    engine::Ref<Player> player;
    engine::Ref<PlayerController> controller;
    engine::Ref<SlidingPlayerMovement> movement;
    engine::Ref<Ragdoll> ragdoll;
    engine::Ref<engine::GameObject> finish;
    engine::Ref<LevelGenerator> generator;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::Text> distanceText;
    // "run N", the runner's own level, written once the scene's score service has read it.
    engine::Ref<engine::Text> levelText;
    // Below this height the player has left the track.
    float fallHeight = -4.0f;
    // Per bought level: forward speed, sideways agility, coins a pickup is worth every ten levels.
    float speedPerLevel = 0.01f;
    float agilityPerLevel = 0.02f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // How far the player has run from the start, and the distance left to the finish.
    float Distance() const;
    float Remaining() const;
    float Speed() const;

  private:
    void BeginRound();
    void FallApart();

    std::uint64_t startListener = 0;
    float startZ = 0.0f;
    bool running = false;
    bool ragdolled = false;
};

}  // namespace crease
