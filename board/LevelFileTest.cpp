// Level file parsing (tile order, coordinates, every kind of malformed input) and the board's text form.
#include "board/LevelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/ScratchFolder.h"

namespace crease {
namespace {

// The trailing slash lets a test append a bare file name, and it makes the constant itself a path
// to a directory, which the unreadable-file test passes to the loader.
const std::string Fixtures = std::string(CREASE_SOURCE_DIR) + "/tests/fixtures/levels/";

// The origin line gives the centre of the top-left cell. From there x grows by 1 per token and z
// falls by 1 per row, so the second row here lies at 1.5 - 1 = 0.5. A '.' makes no tile but still
// uses up its column: the 4 after it is the fourth token and lands at -1.5 + 3 = 1.5.
TEST(LevelFile, ReadsRowsTopFirstInCreationOrderFromTheOriginLine) {
    LevelParseResult parsed = ParseLevel("# a comment\norigin -1.5 1.5\n2 2 . 4\n4 4 4 4\n", "x.txt");
    // This has to be an ASSERT: the next line dereferences the optional, which is undefined
    // behaviour when the parse failed.
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const LevelDefinition& level = *parsed.level;
    EXPECT_TRUE(level.hasOriginLine);
    // Columns count tokens, dots included, so the first row has four columns although it yields
    // three tiles.
    EXPECT_EQ(level.columns, 4u);
    EXPECT_EQ(level.rows, 2u);
    std::vector<BoardTile> expected = {{-1.5f, 1.5f, 2}, {-0.5f, 1.5f, 2}, {1.5f, 1.5f, 4}, {-1.5f, 0.5f, 4},
                                       {-0.5f, 0.5f, 4}, {0.5f, 0.5f, 4},  {1.5f, 0.5f, 4}};
    // Comparing the vectors checks the order as well as the contents. Exact float equality works
    // because halves are represented exactly.
    EXPECT_EQ(level.tiles, expected);
}

TEST(LevelFile, CentresTheGridWithoutAnOriginLine) {
    // W = 3 (the widest row), H = 3: X0 = -1, Z0 = 1. Blank lines, tabs, CRLF and indented comments
    // are not rows.
    LevelParseResult parsed = ParseLevel("\r\n  # note\n2\t2 2\r\n\n. 4\n  8  \n", "x.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const LevelDefinition& level = *parsed.level;
    EXPECT_FALSE(level.hasOriginLine);
    EXPECT_EQ(level.originX, -1.0f);
    EXPECT_EQ(level.originZ, 1.0f);
    // Short rows are aligned with the left edge of the widest row, not centred on their own: the
    // lone 8 is at x = -1, and the 4 behind a dot is at x = 0.
    std::vector<BoardTile> expected = {{-1, 1, 2}, {0, 1, 2}, {1, 1, 2}, {0, 0, 4}, {-1, -1, 8}};
    EXPECT_EQ(level.tiles, expected);
}

// The text starts with a UTF-8 byte order mark, which must not become part of the word "origin".
// The row then holds the eleven powers of two from 2 to 2048.
TEST(LevelFile, AcceptsEveryTileNumberAndSignedOrigins) {
    LevelParseResult parsed =
        ParseLevel("\xEF\xBB\xBForigin +2 -0.5\n2 4 8 16 32 64 128 256 512 1024 2048\n", "x.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    ASSERT_EQ(parsed.level->tiles.size(), 11u);
    EXPECT_EQ(parsed.level->tiles.front(), (BoardTile{2, -0.5f, 2}));
    // The eleventh tile is ten steps right of the origin: 2 + 10 = 12.
    EXPECT_EQ(parsed.level->tiles.back(), (BoardTile{12, -0.5f, 2048}));
}

// The text is a C string that becomes a string_view up to its first NUL, so a case with an
// embedded NUL byte would be cut short here. The random damage test covers that byte, since it
// passes a std::string.
struct MalformedCase {
    const char* text;
    const char* error;
};

class LevelFileErrors : public testing::TestWithParam<MalformedCase> {};

// The whole message is compared, so any change to the parser's wording or to its way of counting
// lines and columns shows up here.
TEST_P(LevelFileErrors, NameTheFileLineColumnAndWhatWasExpected) {
    LevelParseResult parsed = ParseLevel(GetParam().text, "levels/3.txt");
    EXPECT_FALSE(parsed.Ok());
    EXPECT_EQ(parsed.error, GetParam().error);
}

// A macro rather than a constant, because the table joins it to its neighbours by string literal
// concatenation.
#define TILE_EXPECTED "expected a tile number (a power of two from 2 to 2048) or '.', found "

INSTANTIATE_TEST_SUITE_P(
    Table, LevelFileErrors,
    testing::Values(
        MalformedCase{"2 2\n2 2\n\n4 4 4 3\n", "levels/3.txt:4:7: " TILE_EXPECTED "\"3\""},
        MalformedCase{"2 x\n", "levels/3.txt:1:3: " TILE_EXPECTED "\"x\""},
        MalformedCase{"2 6", "levels/3.txt:1:3: " TILE_EXPECTED "\"6\""},
        MalformedCase{"4096", "levels/3.txt:1:1: " TILE_EXPECTED "\"4096\""},
        MalformedCase{"2 1", "levels/3.txt:1:3: " TILE_EXPECTED "\"1\""},
        MalformedCase{"0", "levels/3.txt:1:1: " TILE_EXPECTED "\"0\""},
        MalformedCase{"02", "levels/3.txt:1:1: " TILE_EXPECTED "\"02\""},
        MalformedCase{"-2", "levels/3.txt:1:1: " TILE_EXPECTED "\"-2\""},
        MalformedCase{"99999999999999999999", "levels/3.txt:1:1: " TILE_EXPECTED "\"99999999999999999999\""},
        MalformedCase{"2 2.0", "levels/3.txt:1:3: " TILE_EXPECTED "\"2.0\""},
        MalformedCase{"2,2", "levels/3.txt:1:1: " TILE_EXPECTED "\"2,2\""},
        MalformedCase{"2 # not a comment", "levels/3.txt:1:3: " TILE_EXPECTED "\"#\""},
        MalformedCase{"\t2\x01", "levels/3.txt:1:2: " TILE_EXPECTED "\"2\\x01\""},
        MalformedCase{"2 \"q\"", "levels/3.txt:1:3: " TILE_EXPECTED "\"\\\"q\\\"\""},
        MalformedCase{"2 2\norigin 0 0\n", "levels/3.txt:2:1: " TILE_EXPECTED
                                           "\"origin\" (the origin line must come before the first row)"},
        MalformedCase{"origin 1\n2",
                      "levels/3.txt:1:9: expected a number for Z0 in \"origin X0 Z0\", found end of line"},
        MalformedCase{"origin",
                      "levels/3.txt:1:7: expected a number for X0 in \"origin X0 Z0\", found end of line"},
        MalformedCase{"origin a 1\n2",
                      "levels/3.txt:1:8: expected a number for X0 in \"origin X0 Z0\", found \"a\""},
        MalformedCase{"origin 0 inf\n2",
                      "levels/3.txt:1:10: expected a number for Z0 in \"origin X0 Z0\", found \"inf\""},
        MalformedCase{"origin 0 nan\n2",
                      "levels/3.txt:1:10: expected a number for Z0 in \"origin X0 Z0\", found \"nan\""},
        MalformedCase{"origin 1.5. 0\n2",
                      "levels/3.txt:1:8: expected a number for X0 in \"origin X0 Z0\", found \"1.5.\""},
        MalformedCase{"origin 1 2 3\n2",
                      "levels/3.txt:1:12: expected the end of the line after \"origin X0 Z0\", found \"3\""},
        MalformedCase{
            "origin 0 0\n# again\norigin 1 1\n2",
            "levels/3.txt:3:1: expected a single origin line, found a second one (the first is on line 1)"},
        MalformedCase{"", "levels/3.txt:1:1: expected at least one tile, found end of file"},
        MalformedCase{"# only a comment\n. .\n",
                      "levels/3.txt:3:1: expected at least one tile, found end of file"},
        MalformedCase{"origin 0 0", "levels/3.txt:1:11: expected at least one tile, found end of file"},
        // Numbers a float cannot hold, or that put a row's tiles on one point, are out of range, not
        // "not a number".
        MalformedCase{
            "origin 1e8 0\n2 2",
            "levels/3.txt:1:8: X0 in \"origin X0 Z0\" is out of range: \"1e8\" (|X0| is at most 100000)"},
        MalformedCase{"origin 0 -100000.5\n2 2",
                      "levels/3.txt:1:10: Z0 in \"origin X0 Z0\" is out of range: "
                      "\"-100000.5\" (|Z0| is at most 100000)"},
        MalformedCase{"origin 1e400 0\n2 2",
                      "levels/3.txt:1:8: X0 in \"origin X0 Z0\" is out of range: "
                      "\"1e400\" (|X0| is at most 100000)"},
        MalformedCase{"origin 1e-46 0\n2 2",
                      "levels/3.txt:1:8: X0 in \"origin X0 Z0\" is out of range: "
                      "\"1e-46\" (too close to 0 for a coordinate to hold; write 0)"},
        MalformedCase{"origin 0 -1e-400\n2 2",
                      "levels/3.txt:1:10: Z0 in \"origin X0 Z0\" is out of range: "
                      "\"-1e-400\" (too close to 0 for a coordinate to hold; write 0)"},
        // A token is quoted with its control bytes escaped, never as it came.
        MalformedCase{"2 \x1b]0;x\x07", "levels/3.txt:1:3: " TILE_EXPECTED "\"\\x1b]0;x\\x07\""}));

// Both grid bounds and the origin bound are reached at once, with opposite signs, to show that the
// limits themselves are still allowed.
TEST(LevelFile, TakesTheLargestBoardAndOriginTheBoundsAllow) {
    std::string text = "origin -100000 1e5\n";
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) text += c == 0 ? "2" : " 2";
        text += "\n";
    }
    LevelParseResult parsed = ParseLevel(text, "x.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    EXPECT_EQ(parsed.level->tiles.size(), 64u * 64u);
    // The last tile is 63 steps from the first on both axes: -100000 + 63 = -99937 and 100000 - 63
    // = 99937.
    EXPECT_EQ(parsed.level->tiles.back(), (BoardTile{-99937, 99937, 2}));
    // Every tile on its own point.
    std::vector<BoardTile> sorted = parsed.level->tiles;
    // Sorting by x, then z puts tiles on the same point next to each other, so comparing
    // neighbours is enough to find a duplicate.
    std::sort(sorted.begin(), sorted.end(),
              [](const BoardTile& a, const BoardTile& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_FALSE(sorted[i].x == sorted[i - 1].x && sorted[i].z == sorted[i - 1].z) << i;
    // 1e-30 is tiny but a float can hold it, unlike the 1e-46 refused in the table above. "-0" is
    // a real zero, not a number that was rounded down to it.
    EXPECT_TRUE(ParseLevel("origin 1e-30 -0\n2 2", "x.txt").Ok());
}

TEST(LevelFile, RefusesBoardsBeyondTheBoundsNamingTheLineAndTheBound) {
    std::string rows = "# too tall\n";
    for (int r = 0; r < 65; ++r) rows += "2 .\n";
    EXPECT_EQ(ParseLevel(rows, "tall.txt").error, "tall.txt:66:1: expected at most 64 rows, found row 65");

    std::string row = "\n";
    for (int c = 0; c < 4100; ++c) row += "2 ";
    EXPECT_EQ(ParseLevel(row, "wide.txt").error,
              "wide.txt:2:129: expected at most 64 tokens in a row, found 4100");

    // Blank lines and comments do not count as rows, but they do count towards the size.
    std::string padded = "2 2\n" + std::string(MaxLevelFileBytes - 4, '\n');
    // "2 2\n" is 4 bytes, so the padding brings the text to exactly MaxLevelFileBytes, which is
    // still accepted.
    EXPECT_TRUE(ParseLevel(padded, "padded.txt").Ok());
    padded += "#";
    EXPECT_EQ(ParseLevel(padded, "padded.txt").error,
              "padded.txt:65534:1: the file is larger than 65536 bytes, the most a level file may hold");
}

TEST(LevelFile, ReadsNoMoreOfAHugeFileThanTheBound) {
    const testing_support::ScratchFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("huge.txt");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::string row;
        // 32 tokens of two bytes and a newline make 65 bytes a row; the position expected below
        // depends on this length.
        for (int c = 0; c < 32; ++c) row += "2 ";
        row += "\n";
        // 16 MiB of rows: reading it whole is what made such files slow.
        for (std::size_t written = 0; written < (16u << 20); written += row.size())
            std::fwrite(row.data(), 1, row.size(), file);
        // Closing flushes the buffered rows, so it has to come before the file is loaded.
        std::fclose(file);
    }
    // The file also has far more than 64 rows, yet the size error is the one expected: the size
    // bound takes precedence over the row bound.
    LevelParseResult parsed = LoadLevelFile(path);
    EXPECT_FALSE(parsed.Ok());
    // Placed at the first byte past the bound: 1008 rows of 65 bytes, then 16 bytes into the next.
    EXPECT_EQ(parsed.error,
              path + ":1009:17: the file is larger than 65536 bytes, the most a level file may hold");

    // A device that never ends is read up to the bound and no further.
    EXPECT_EQ(LoadLevelFile("/dev/zero").error,
              "/dev/zero:1:65537: the file is larger than 65536 bytes, the most a level file may hold");
    // Names are printed with their control bytes escaped, as tokens are.
    EXPECT_EQ(ParseLevel("x", "bad\x1b[2Jname.txt").error, "bad\\x1b[2Jname.txt:1:1: " TILE_EXPECTED "\"x\"");
}

TEST(LevelFile, ShortensVeryLongTokensInMessages) {
    LevelParseResult parsed = ParseLevel(std::string(500, 'a'), "x.txt");
    // The first 40 characters are kept, and the dots that mark the cut stand inside the quotes.
    EXPECT_EQ(parsed.error, "x.txt:1:1: " TILE_EXPECTED "\"" + std::string(40, 'a') + "...\"");
}

TEST(LevelFile, LoadsFixturesAndReportsEachMalformedOne) {
    struct Case {
        const char* file;
        const char* error;  // after the path; empty for a good file
    };
    const Case cases[] = {
        {"two-twos.txt", ""},
        {"square-eights.txt", ""},
        {"bad-token.txt", ":2:3: " TILE_EXPECTED "\"x\""},
        {"not-power-of-two.txt", ":1:5: " TILE_EXPECTED "\"3\""},
        {"out-of-range.txt", ":2:1: " TILE_EXPECTED "\"4096\""},
        {"bad-origin.txt", ":1:13: expected a number for Z0 in \"origin X0 Z0\", found \"up\""},
        {"late-origin.txt",
         ":2:1: " TILE_EXPECTED "\"origin\" (the origin line must come before the first row)"},
        {"no-tile.txt", ":3:1: expected at least one tile, found end of file"},
    };
    for (const Case& c : cases) {
        // The checks in this loop do not stop it, so the trace tells which fixture a failure
        // belongs to.
        SCOPED_TRACE(c.file);
        const std::string path = Fixtures + c.file;
        LevelParseResult parsed = LoadLevelFile(path);
        // Converting to std::string compares the characters; comparing the pointers would not tell
        // whether the text is empty.
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(parsed.Ok()) << parsed.error;
        } else {
            EXPECT_FALSE(parsed.Ok());
            EXPECT_EQ(parsed.error, path + c.error);
        }
    }
    // The loop only checks that the good files parse, so this one is loaded again to compare its
    // tiles.
    LevelParseResult pair = LoadLevelFile(Fixtures + "two-twos.txt");
    ASSERT_TRUE(pair.Ok());
    EXPECT_EQ(pair.level->tiles, (std::vector<BoardTile>{{-0.5f, 0, 2}, {0.5f, 0, 2}}));
}

// No text was parsed, so the message has no line or column. It ends with the system's own
// description of the failure.
TEST(LevelFile, ReportsFilesThatCannotBeRead) {
    LevelParseResult missing = LoadLevelFile(Fixtures + "no-such-level.txt");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.error,
              Fixtures + "no-such-level.txt: cannot read the file (No such file or directory)");

    // Linux lets a directory be opened for reading and fails only at the read, so this covers a
    // different failure from the missing file.
    LevelParseResult folder = LoadLevelFile(Fixtures);
    EXPECT_FALSE(folder.Ok());
    EXPECT_EQ(folder.error, Fixtures + ": cannot read the file (Is a directory)");
}

// Each round damages a fresh copy of a valid level and accepts either outcome, but holds it to its
// rules: a board must have tiles with legal numbers and finite coordinates, and an error must name
// a place in the text.
TEST(LevelFile, SurvivesRandomDamageWithAPlacedErrorOrAValidBoard) {
    const char* env = std::getenv("CREASE_TEST_SEED");
    const std::uint32_t seed =
        env ? static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10)) : std::random_device{}();
    // The seed is printed so that a failing run can be repeated by setting the variable to it.
    std::cout << "[ seed     ] CREASE_TEST_SEED=" << seed << "\n";
    // The standard fixes the output of mt19937, and the edits use it directly with a modulo.
    // Library distributions may differ between implementations, which would make a seed less
    // portable.
    std::mt19937 random(seed);
    const std::string original = "# level\norigin -1.5 1.5\n2 2 . 4\n4 4 4 4\n\n1024 . 2048\n";
    // A braced array has no hidden terminator, so sizeof counts exactly the listed bytes and the
    // NUL is a deliberate choice among them.
    const char alphabet[] = {' ', '\t', '\n', '\r', '.', '#', '-',  '+',   '0',
                             '1', '2',  '4',  '8',  'e', 'o', '\0', '\xff'};
    for (int round = 0; round < 2000; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, which lets an insertion append at the end.
            // Erasing and overwriting need an existing byte, so they skip that position.
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % sizeof alphabet];
            switch (random() % 3) {
                case 0:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = c;
                    break;
            }
        }
        LevelParseResult parsed = ParseLevel(text, "damaged.txt");
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        if (parsed.Ok()) {
            ASSERT_FALSE(parsed.level->tiles.empty());
            for (const BoardTile& tile : parsed.level->tiles) {
                // A power of two shares no bits with the number below it: 1024 & 1023 is 0, while
                // 6 & 5 is 4.
                ASSERT_TRUE(tile.number >= 2 && tile.number <= 2048 &&
                            (tile.number & (tile.number - 1)) == 0);
                ASSERT_TRUE(std::isfinite(tile.x) && std::isfinite(tile.z));
            }
        } else {
            // "damaged.txt:LINE:COLUMN: ..." with positive numbers.
            ASSERT_EQ(parsed.error.rfind("damaged.txt:", 0), 0u) << parsed.error;
            std::size_t line = 0, column = 0;
            // 12 is the length of "damaged.txt:", so the scan starts at the line number. It must
            // change if the name given to ParseLevel does.
            ASSERT_EQ(std::sscanf(parsed.error.c_str() + 12, "%zu:%zu:", &line, &column), 2) << parsed.error;
            ASSERT_GE(line, 1u);
            ASSERT_GE(column, 1u);
        }
    }
}

// -0.0004 rounds to zero and must lose its sign as well. Only zeros after the decimal point are
// dropped, so 100 and 1234560 keep theirs. 0.0005f is stored slightly above 0.0005, so it rounds
// up to 0.001.
TEST(LevelFile, FormatsCoordinatesWithAtMostThreeDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},           {-0.0f, "0"},    {-0.0004f, "0"},         {1.0f, "1"},
        {-0.5f, "-0.5"},       {2.25f, "2.25"}, {0.1f, "0.1"},           {2.3456f, "2.346"},
        {-10.125f, "-10.125"}, {100.0f, "100"}, {1234560.0f, "1234560"}, {0.0005f, "0.001"}};
    for (const Case& c : cases) EXPECT_EQ(FormatCoordinate(c.value), c.text) << c.value;
}

TEST(LevelFile, FormatsABoardSortedByXThenZ) {
    // The list is out of order on purpose. Two tiles share x = -0.5 and are ordered by z, and the
    // -0.0f must print as 0.
    std::vector<BoardTile> tiles = {{0.5f, -1, 8}, {-0.5f, 1, 4}, {-0.5f, 0, 2}, {-0.0f, 2.5f, 2048}};
    EXPECT_EQ(FormatBoard(tiles), "board 4: -0.5,0=2 -0.5,1=4 0,2.5=2048 0.5,-1=8");
    // An empty board ends at the colon, with no space after it.
    EXPECT_EQ(FormatBoard({}), "board 0:");
}

}  // namespace
}  // namespace crease
