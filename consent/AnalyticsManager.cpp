// Level reports to the analytics SDK. The score sent is always 0: the SDK's score field is unused by
// this game, the level text carries the information.
#include "consent/AnalyticsManager.h"

#include "consent/AnalyticsClient.h"
#include "flow/ScoreManager.h"

namespace crease {

void AnalyticsManager::LevelStart() {
    AnalyticsClient::Current().GameStarted(std::to_string(ScoreManager::Level));
}

void AnalyticsManager::LevelFail() {
    AnalyticsClient::Current().GameFinished(false, 0.0, std::to_string(ScoreManager::Level), {});
}

void AnalyticsManager::LevelComplete() {
    AnalyticsClient::Current().GameFinished(true, 0.0, std::to_string(ScoreManager::Level), {});
}

std::vector<std::string> AnalyticsManager::DumpLines() {
    return AnalyticsClient::Current().RunLines();
}

}  // namespace crease
