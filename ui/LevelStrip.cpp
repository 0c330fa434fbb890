// The level strip.
#include "ui/LevelStrip.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "flow/ScoreManager.h"

namespace crease {

// Turns one level number into three neighbouring cells: i - 1 shifts it to the level before, the
// level itself and the one after, and each assigned cell is switched on or off, numbered, then
// coloured. The number is read once at start, so a later change needs another Fill.
void LevelStrip::Start() {
    Fill(ScoreManager::Level);
}

void LevelStrip::Fill(int level) {
    const Look* looks[3] = {&completed, &current, &coming};
    for (int i = 0; i < 3; ++i) {
        LevelProgressTemplate* cell = cells[static_cast<std::size_t>(i)].Get();
        if (!cell) continue;
        // Widened before the shift, so the largest int does not overflow. Level 1 gives 0, 1 and
        // 2, which hides the first cell.
        const long long wide = static_cast<long long>(level) + (i - 1);
        const bool exists = wide >= 1 && wide <= std::numeric_limits<int>::max();
        cell->gameObject()->SetActive(exists);
        if (!exists) continue;
        const int n = static_cast<int>(wide);
        const bool boss = IsBoss(n, bossInterval);
        cell->Initialize(
            n, boss ? LevelProgressTemplate::LevelType::Boss : LevelProgressTemplate::LevelType::Standard);
        const Look& l = *looks[i];
        if (boss && i == 1)
            cell->BossCurrent(l.border, l.background, l.content);
        else if (boss)
            cell->BossDefault(l.border, l.background, l.content);
        else if (i == 0)
            cell->Completed(l.border, l.background, l.content);
        else if (i == 1)
            cell->Current(l.border, l.background, l.content);
        else
            cell->Default(l.border, l.background, l.content);
    }
}

}  // namespace crease
