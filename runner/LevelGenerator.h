// Builds a runner level: stretches the ground and places a random row of obstacle templates along
// it, more tightly as the level number grows, and keeps the row in the preference store as a level
// code, so that the same level number rebuilds the same row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

// A stored row, read back: obstacle kinds and their z positions, token for token.
struct LevelCode {
    std::vector<int> obstacles;
    std::vector<float> positions;
};

class LevelGenerator : public engine::Behaviour<LevelGenerator> {
  public:
    static constexpr float timeToFinishLevel = 27.0f;
    static constexpr float GroundLength = 100.0f;
    static constexpr const char* ForceGenerateLog = "Force Generate is on, it should be off before building";
    // A row longer than this is not a row this generator wrote.
    static constexpr std::size_t MaxStoredObstacles = 1000;

    bool forceGenerate = false;
    engine::Ref<engine::GameObject> ground;
    std::vector<engine::Ref<engine::GameObject>> obstaclePrefabs;
    std::string generatedLevelCode;
    std::string generatedObstaclePositions;

    void Start() override;
    void GenerateLevel();
    void GenerateNextObstacle(float positionZ);
    void LoadLevel();
    void SetGroundLength(float fieldLength);

    // The row's two texts read back, or why they cannot be: every token a number, a kind among
    // `kinds` templates, a finite position, as many positions as kinds.
    static std::optional<LevelCode> ParseLevelCode(const std::string& obstacles, const std::string& positions,
                                                   int kinds, std::string* problem);
    // A position as the code writes it: the shortest text that reads back as the same float.
    static std::string PositionText(float z);
    // The lower end of the gap drawn between two obstacles at a level.
    static float MinimumGap(int level);

  private:
    void Place(int index, float z);
};

}  // namespace crease
