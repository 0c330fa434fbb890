// What a win is worth and how it is praised, as authored in assets/data/RewardData.json:
//
//     {"coinsAtPar": 25, "coinsNearPar": 15, "coinsForWin": 10, "nearParFolds": 2,
//      "bossLevelInterval": 10, "bossCoinsMultiplier": 2}
//
// A win in the level's par is praised Perfect and earns coinsAtPar, one within nearParFolds folds of
// it Great and coinsNearPar, any other coinsForWin; every bossLevelInterval-th level is a boss level
// (marked on the level strip) and multiplies its coins. A file that cannot be used gives an error
// that names it, and these defaults.
#pragma once

#include <string>
#include <string_view>

namespace crease {

struct RewardData {
    static constexpr const char* File = "data/RewardData.json";

    int coinsAtPar = 25;
    int coinsNearPar = 15;
    int coinsForWin = 10;
    int nearParFolds = 2;
    int bossLevelInterval = 10;
    float bossCoinsMultiplier = 2.0f;
};

struct RewardDataLoad {
    RewardData data;
    std::string error;

    bool Ok() const { return error.empty(); }
};

RewardDataLoad ParseRewardData(std::string_view text, std::string_view nameForErrors);
RewardDataLoad LoadRewardDataFile(const std::string& path);

}  // namespace crease
