// Fold progress on the HUD bar.
#include "ui/FoldProgress.h"

#include <algorithm>

#include "board/TileCounter.h"
#include "ui/ProgressManager.h"

namespace crease {

// Turns the playable tile count into a share of the bar, measured from the largest count seen, and
// skips empty or unchanged counts.
void FoldProgress::Update() {
    TileCounter* counter = TileCounter::Instance.Get();
    ProgressManager* bar = ProgressManager::Instance.Get();
    if (!counter || !bar) return;
    const std::size_t tiles = counter->playableTiles.size();
    if (tiles == 0 || tiles == shownTiles) return;
    shownTiles = tiles;
    mostTiles = std::max(mostTiles, tiles);
    // With at most 5 tiles and 3 left, 2 / 4 = 0.5.
    const float done =
        mostTiles > 1 ? static_cast<float>(mostTiles - tiles) / static_cast<float>(mostTiles - 1) : 1.0f;
    bar->UpdatePlayerProgress(std::clamp(done, 0.0f, 1.0f));
}

}  // namespace crease
