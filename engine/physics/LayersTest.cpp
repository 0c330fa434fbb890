// Layer names, masks and the collision matrix.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"

namespace engine {
namespace {

// The registry is one static object shared by the whole process, so it is reset on both sides of
// each test; otherwise names registered here would use up slots for later tests.
class LayersTest : public ::testing::Test {
  protected:
    void SetUp() override { Layers::Reset(); }
    void TearDown() override { Layers::Reset(); }
};

TEST_F(LayersTest, BuiltInNamesSitAtTheirNumbers) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::IgnoreRaycast);
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::UI);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(Layers::LayerToName(Layers::UI), "UI");
    EXPECT_EQ(Layers::DefaultRaycastLayers & Layers::Bit(Layers::IgnoreRaycast), 0u);
    EXPECT_NE(Layers::DefaultRaycastLayers & Layers::Bit(Layers::Default), 0u);
}

TEST_F(LayersTest, NewNamesRegisterOnceAndMasksUseThem) {
    EXPECT_EQ(Layers::FindLayer("Tile"), -1);  // looking up never registers
    int tile = Layers::NameToLayer("Tile");
    int only = Layers::NameToLayer("Raycast Only");
    // After a reset the free slots are handed out from 8 up, so these two get 8 and 9.
    ASSERT_GE(tile, 8);
    ASSERT_GE(only, 8);
    EXPECT_NE(tile, only);
    EXPECT_EQ(Layers::NameToLayer("Tile"), tile);
    EXPECT_EQ(Layers::FindLayer("Tile"), tile);
    EXPECT_EQ(Layers::LayerToName(tile), "Tile");
    EXPECT_EQ(Layers::Mask({"Tile"}), 1u << tile);
    // With those slots the mask is 256 + 512 + 1 = 769.
    EXPECT_EQ(Layers::Mask({"Tile", "Raycast Only", "Default"}), (1u << tile) | (1u << only) | 1u);
    // A mask names a layer that does not exist yet: it is registered, so a mask built before
    // the first tile still matches the tiles later.
    std::uint32_t ground = Layers::Mask({"Ground"});
    EXPECT_EQ(ground, 1u << Layers::FindLayer("Ground"));
}

TEST_F(LayersTest, RunningOutOfLayersIsAnErrorNotACrash) {
    Log::SetEcho(false);
    Log::Clear();
    int registered = 0;
    // Only 27 slots are free: L0 to L23 take 8 to 31, L24 to L26 take 3, 6 and 7, and the last 13
    // names get -1.
    for (int i = 0; i < 40; ++i)
        if (Layers::NameToLayer("L" + std::to_string(i)) >= 0) ++registered;
    EXPECT_EQ(registered, Layers::Count - 5);  // five built-in names
    EXPECT_EQ(Layers::NameToLayer("one more"), -1);
    // The failed lookup gives -1, which Bit() turns into 0, so the mask stays empty instead of
    // shifting by a negative count.
    EXPECT_EQ(Layers::Mask({"yet another"}), 0u);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
    // A failed EXPECT does not leave the test, so echo is restored even then.
    Log::SetEcho(true);
}

TEST_F(LayersTest, OutOfRangeLayersAreHarmless) {
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(20), "");  // unnamed
    EXPECT_EQ(Layers::Bit(32), 0u);
    EXPECT_FALSE(Layers::Collides(-1, 0));
}

TEST_F(LayersTest, CollisionMatrixIsSymmetricAndVersioned) {
    // The matrix works on bare numbers; neither layer has a name here.
    EXPECT_TRUE(Layers::Collides(3, 9));
    std::uint64_t v = Layers::MatrixVersion();
    Layers::SetCollision(3, 9, false);
    EXPECT_GT(Layers::MatrixVersion(), v);
    EXPECT_FALSE(Layers::Collides(3, 9));
    EXPECT_FALSE(Layers::Collides(9, 3));
    const std::uint64_t changed = Layers::MatrixVersion();
    // The swapped order hits the same pair, and SetCollision returns before raising the version.
    Layers::SetCollision(9, 3, false);  // already so: no change for the worlds to catch up with
    EXPECT_EQ(Layers::MatrixVersion(), changed);
    EXPECT_TRUE(Layers::Collides(3, 3));
    // Row 3 has lost bit 9 alone, leaving 0xFFFFFDFF.
    EXPECT_EQ(Layers::CollisionMask(3), Layers::AllLayers & ~(1u << 9));
    Layers::SetCollision(9, 3, true);
    EXPECT_TRUE(Layers::Collides(3, 9));
    // A layer paired with itself has a single bit, on the diagonal, which both assignments clear.
    Layers::SetCollision(4, 4, false);
    EXPECT_FALSE(Layers::Collides(4, 4));
    Layers::Reset();
    EXPECT_TRUE(Layers::Collides(4, 4));
}

}  // namespace
}  // namespace engine
