/*
 * Checks that a seed replays its sequence and that results stay in range.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(Random, SeedReplaysTheSameSequenceAndRangesHold) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-1.0f, 1.0f));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-1.0f, 1.0f), first[i]);

    // One flag for each value from 3 to 7; 1000 draws make a missed value practically impossible.
    bool seen[5] = {};
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen[v - 3] = true;
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    for (bool s : seen) EXPECT_TRUE(s);
    // Empty and reversed ranges both give the first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
}  // namespace engine
