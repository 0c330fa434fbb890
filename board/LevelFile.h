// Level files: the plain-text board format that levels, tests and tools share, parsed into a list of
// tiles in the order the game creates them, and the text form in which tools print a board.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crease {

// One tile of a board: the world x and z of its centre and its number.
struct BoardTile {
    float x = 0;
    float z = 0;
    int number = 0;

    bool operator==(const BoardTile&) const = default;
};

struct LevelDefinition {
    // Row-major, top row first, left to right: the order in which the game creates the tiles, and so
    // the registration order of the board.
    std::vector<BoardTile> tiles;
    std::size_t columns = 0;  // the largest number of tokens in a row
    std::size_t rows = 0;
    // World x and z of the top-left cell, from the origin line or centred on the world origin.
    float originX = 0;
    float originZ = 0;
    bool hasOriginLine = false;
};

// Either a level or an error of the form "NAME:LINE:COLUMN: message" (or "NAME: message" when no
// place in the text is to blame, as for an unreadable file).
struct LevelParseResult {
    std::optional<LevelDefinition> level;
    std::string error;

    bool Ok() const { return level.has_value(); }
};

// Parses level text; `nameForErrors` starts every error message (control bytes in it escaped). A
// text beyond one of the bounds below is refused with an error naming the line and the bound.
// Never throws.
LevelParseResult ParseLevel(std::string_view text, std::string_view nameForErrors);

// Reads and parses a file; errors name the path as given. Reads no more than one byte past
// MaxLevelFileBytes, however large the file. Never throws.
LevelParseResult LoadLevelFile(const std::string& path);

// A coordinate as tools print it: at most three decimals, no trailing zeros, no "-0"
// ("-0.5", "1", "2.25").
std::string FormatCoordinate(float value);

// "board N: x,z=num x,z=num ..." with the tiles sorted by x, then z (then number, so that the text
// never depends on the order of the list).
std::string FormatBoard(const std::vector<BoardTile>& tiles);

// The bounds of a level file. A level is a few hundred bytes; the grid bounds keep a board within
// what the camera, the solver and the tile list are built for; beyond 100,000 a 32-bit float no
// longer holds every tile of a 64-column row apart at the spacing the fold rules need.
inline constexpr std::size_t MaxLevelFileBytes = 64u << 10;
inline constexpr std::size_t MaxLevelRows = 64;
inline constexpr std::size_t MaxLevelRowTokens = 64;
inline constexpr double MaxLevelOrigin = 100000.0;

}  // namespace crease
