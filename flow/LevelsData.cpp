// The loop rule of the level catalogue.
#include "flow/LevelsData.h"

namespace crease {

engine::GameObject* LevelPrefab::Get() const {
    if (!made) {
        made = true;
        if (make) prefab = make();
        // What the maker captured (the scene's board pieces) is not needed once the template exists.
        make = nullptr;
    }
    return prefab.Get();
}

int LevelsData::GetLevelPrefabIndexFromLoop(int level) const {
    const int n = LevelsCount();
    const int s = indexOfFirstLevelInLoop;
    // A level below 1 or a loop start outside the catalogue has no template; the numbers come from
    // the preference store and an authored file, so they are refused rather than trusted.
    if (n == 0 || level < 1 || s < 0 || s >= n) return -1;
    if (level <= n) return level - 1;
    return s + (level - n - 1) % (n - s);
}

engine::GameObject* LevelsData::GetLevelPrefabFromLevel(int level) const {
    const int index = GetLevelPrefabIndexFromLoop(level);
    if (index < 0) return nullptr;
    return levelPrefabs[static_cast<std::size_t>(index)].Get();
}

int LevelsData::GetParFromLevel(int level) const {
    const int index = GetLevelPrefabIndexFromLoop(level);
    if (index < 0 || index >= static_cast<int>(levelPars.size())) return 0;
    return levelPars[static_cast<std::size_t>(index)];
}

}  // namespace crease
