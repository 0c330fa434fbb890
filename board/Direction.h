// The four screen directions a swipe is classified into, with their names as level tools and the
// headless driver spell them ("Up", "Down", "Left", "Right").
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace crease {

// Screen directions: with the board's camera, Up is world +z and Right is world +x.
enum class Direction : int { Up = 0, Down = 1, Left = 2, Right = 3 };

inline constexpr std::array<Direction, 4> AllDirections = {Direction::Up, Direction::Down, Direction::Left,
                                                           Direction::Right};

inline constexpr const char* DirectionName(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return "Up";
        case Direction::Down:
            return "Down";
        case Direction::Left:
            return "Left";
        case Direction::Right:
            return "Right";
    }
    return "?";
}

// Exact, case-sensitive names only: scripts are written by tools, and a typo must not pass.
inline constexpr std::optional<Direction> ParseDirection(std::string_view name) {
    for (Direction direction : AllDirections)
        if (name == DirectionName(direction)) return direction;
    return std::nullopt;
}

}  // namespace crease
