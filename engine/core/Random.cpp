/*
 * Maps the output of one process-wide Mersenne Twister to integer and float ranges. All draws
 * advance the same sequence, so an added or removed draw shifts every later result.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(1u);
    return engine;
}

void Random::Seed(std::uint32_t seed) {
    Engine().seed(seed);
}

std::uint32_t Random::Next() {
    return static_cast<std::uint32_t>(Engine()());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since INT_MAX - INT_MIN does not fit an int.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span + 1) % span;
    // A span of 5 gives the limit 4294967294, so only 4294967295 is drawn again.
    std::uint32_t r;
    do {
        r = Next();
    } while (r > limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
