// Reading the rewards.
#include "flow/RewardData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/DataFile.h"

namespace crease {

// Reads reward settings from a JSON object, checking each key as it goes and stopping at the first
// error. LoadRewardDataFile passes this parser to the shared file loader, so text and files obey
// the same rules. A key left out keeps its default.
RewardDataLoad ParseRewardData(std::string_view text, std::string_view nameForErrors) {
    using Json = nlohmann::json;
    RewardDataLoad result;
    const std::string name(nameForErrors);
    Json root;
    if (!ParseJsonObject(text, name, "expected a JSON object", root, result.error)) return result;
    // Values gather here and reach result only at the end, so an error on the third key still
    // returns untouched defaults.
    RewardData scratch;
    // Whole numbers of coins and folds, none negative: a negative award would take coins away.
    const std::pair<const char*, int RewardData::*> wholes[] = {
        {"coinsAtPar", &RewardData::coinsAtPar},
        {"coinsNearPar", &RewardData::coinsNearPar},
        {"coinsForWin", &RewardData::coinsForWin},
        {"nearParFolds", &RewardData::nearParFolds},
        {"bossLevelInterval", &RewardData::bossLevelInterval}};
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = false;
        for (const auto& [key, field] : wholes) {
            if (it.key() != key) continue;
            known = true;
            // The type is tested before get is called, and the range check on long long comes
            // before the narrowing to int.
            if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000000) {
                result.error = name + ": \"" + key + "\": expected a whole number from 0 to 1000000";
                return result;
            }
            scratch.*field = static_cast<int>(it->get<long long>());
        }
        if (it.key() == "bossCoinsMultiplier") {
            known = true;
            if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
                it->get<double>() > 100.0) {
                result.error = name + ": \"bossCoinsMultiplier\": expected a number from 0 to 100";
                return result;
            }
            scratch.bossCoinsMultiplier = static_cast<float>(it->get<double>());
        }
        // A misspelt key is refused; otherwise its setting would silently keep the default.
        if (!known) {
            result.error = name + ": \"" + it.key() + "\" is not a reward setting";
            return result;
        }
    }
    result.data = scratch;
    return result;
}

RewardDataLoad LoadRewardDataFile(const std::string& path) {
    return LoadDataFile<RewardDataLoad>(path, ParseRewardData);
}

}  // namespace crease
