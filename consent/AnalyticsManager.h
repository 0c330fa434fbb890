// The game's thin adapter to the publisher's analytics SDK: the start, the failure and the
// completion of a level, each identified by the score service's level number at the moment of the
// call.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace crease {

class AnalyticsManager : public engine::Behaviour<AnalyticsManager> {
  public:
    static void LevelStart();
    static void LevelFail();
    static void LevelComplete();

    // This run's calls for the headless driver's `dump analytics`, one a line.
    static std::vector<std::string> DumpLines();
};

}  // namespace crease
