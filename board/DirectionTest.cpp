// Direction names as scripts and tools spell them.
#include "board/Direction.h"

#include <gtest/gtest.h>

namespace crease {
namespace {

// Pins the enum's integer values, then sends each name through ParseDirection and back; near
// misses in case, length or spacing must parse to nothing.
TEST(Direction, NamesRoundTripAndKeepTheirValues) {
    EXPECT_EQ(static_cast<int>(Direction::Up), 0);
    EXPECT_EQ(static_cast<int>(Direction::Down), 1);
    EXPECT_EQ(static_cast<int>(Direction::Left), 2);
    EXPECT_EQ(static_cast<int>(Direction::Right), 3);
    for (Direction direction : AllDirections) EXPECT_EQ(ParseDirection(DirectionName(direction)), direction);
    // The round trip alone would still pass with "Left" and "Right" swapped in DirectionName.
    EXPECT_STREQ(DirectionName(Direction::Left), "Left");
    for (const char* wrong : {"up", "UP", "Upp", "", " Up", "North"})
        EXPECT_FALSE(ParseDirection(wrong)) << wrong;
}

}  // namespace
}  // namespace crease
