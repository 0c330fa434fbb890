// What a win gives: when the level-complete sequence begins, the folds the win took are measured
// against the level's par, the coins are paid into the balance through the score service and
// stored, the praise is shown and the coin pop-up flies the coins to the counter.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "flow/RewardData.h"

namespace crease {

// A rewarded win.
struct WinReward {
    // Praise strengths, as UIFeedback numbers them.
    static constexpr int Good = 0;
    static constexpr int Great = 1;
    static constexpr int Perfect = 2;

    bool won = false;
    int level = 0;
    int folds = 0;
    int par = 0;  // 0 when the level's par is not known
    int praise = Good;
    int coins = 0;
};

class LevelReward : public engine::Behaviour<LevelReward> {
  public:
    RewardData rewards;

    // The last rewarded win of this scene (won is false before it).
    static WinReward& Last();
    // Perfect at par (or under it), Great within `nearParFolds` of it, Good beyond or without a
    // par: the same steps as the stars of the win.
    static int PraiseFor(int folds, int par, int nearParFolds);
    // The coins a win earns under these rewards.
    int CoinsFor(const WinReward& win) const;

    // Measures, pays and shows the win of the level played in this scene.
    void Reward();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    int level_ = 0;
    bool rewarded_ = false;
    std::uint64_t subscription_ = 0;
};

}  // namespace crease
