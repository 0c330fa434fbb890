// The catalogue of hand-made levels: an ordered list of board templates and the rule that maps a
// level number (from 1, without limit) to one of them, repeating the catalogue from a chosen
// template on once the player is past the last one.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

// One entry of the catalogue: a board template, either ready or made the first time it is asked
// for, so that loading the game scene builds only the board it plays.
class LevelPrefab {
  public:
    using Maker = std::function<engine::GameObject*()>;

    LevelPrefab() = default;
    LevelPrefab(engine::GameObject* ready) : prefab(ready), made(true) {}
    explicit LevelPrefab(Maker maker) : make(std::move(maker)) {}

    // The template; none when it could not be made (or has been destroyed).
    engine::GameObject* Get() const;

  private:
    mutable engine::Ref<engine::GameObject> prefab;
    mutable Maker make;
    mutable bool made = false;
};

struct LevelsData {
    // 0-based index of the first template repeated once the catalogue is exhausted.
    int indexOfFirstLevelInLoop = 0;
    // Index 0 is level 1.
    std::vector<LevelPrefab> levelPrefabs;
    // The par of each template, in the same order (0 where the catalogue does not say).
    std::vector<int> levelPars;

    int LevelsCount() const { return static_cast<int>(levelPrefabs.size()); }
    // The 0-based template index for a level number (1 or more); -1 when there is none.
    int GetLevelPrefabIndexFromLoop(int level) const;
    // The template for a level number; none for an empty catalogue.
    engine::GameObject* GetLevelPrefabFromLevel(int level) const;
    // The par of the template a level number plays; 0 when unknown.
    int GetParFromLevel(int level) const;
};

}  // namespace crease
