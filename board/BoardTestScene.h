// What the board's tests share: the board world of BoardWorld.h as a test fixture, and boards that
// print readably in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>

#include "board/BoardWorld.h"

namespace crease {

// Boards print as "x,z=num" in failure messages.
inline void PrintTo(const BoardTile& t, std::ostream* os) {
    *os << std::setprecision(9) << t.x << "," << t.z << "=" << t.number;
}

}  // namespace crease

namespace crease::testing {

class BoardTestScene : public ::testing::Test, public BoardWorld {};

}  // namespace crease::testing
