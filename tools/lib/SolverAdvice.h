// The solver as the game's fold advisor: the search that the front ends install at launch, so that
// the HUD can tell a dead end and give hints.
#pragma once

#include <cstdint>

#include "flow/FoldAdvisor.h"

namespace crease {

// A board's advice from a breadth-first search that stores at most `maxStates` boards; reaching
// that answers "no answer" with the limit named. The default answers every shipped board in a few
// milliseconds and bounds a foreign board's search to well under a second.
inline constexpr std::uint64_t AdvisorMaxStates = 200'000;
FoldAdvisor::Solve SolverAdvice(std::uint64_t maxStates = AdvisorMaxStates);

}  // namespace crease
