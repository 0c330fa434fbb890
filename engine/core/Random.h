// The one shared random generator. Seedable for tests and replays; ranges are mapped from the raw
// Mersenne Twister output by our own code, so a seed gives the same numbers with every standard
// library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void Seed(std::uint32_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1], both ends included.
    static float Value();
    static std::uint32_t Next();

  private:
    static std::mt19937& Engine();
};

}  // namespace engine
