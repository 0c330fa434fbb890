// The catalogue of hand-made levels: an ordered list of board templates and the rule that maps a
// level number (from 1, without limit) to one of them, repeating the catalogue from a chosen
// template on once the player is past the last one.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

struct LevelsData {
    // 0-based index of the first template repeated once the catalogue is exhausted.
    int indexOfFirstLevelInLoop = 0;
    // Index 0 is level 1.
    std::vector<engine::Ref<engine::GameObject>> levelPrefabs;

    int LevelsCount() const { return static_cast<int>(levelPrefabs.size()); }
    // The 0-based template index for a level number (1 or more).
    int GetLevelPrefabIndexFromLoop(int level) const;
    // The template for a level number; none for an empty catalogue.
    engine::GameObject* GetLevelPrefabFromLevel(int level) const;
};

}  // namespace crease
