// Level file parsing and the board's text form. The parser reads into a scratch definition and hands it
// out only when the whole text is valid; every complaint names the file, line and column.
#include "board/LevelFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/NumberText.h"
#include "engine/core/Text.h"

namespace crease {

namespace {

// Turns level text into board tiles in one pass: Run cuts the text into lines, ParseLine notes
// each tile's grid cell, and Finish converts the cells to board positions. That conversion waits
// for the end because the default origin centres the grid and so needs the final row and column
// counts. A step that fails records its message through SetError and returns false, which makes
// Run stop and return Failure(). LoadLevelFile only reads the bytes and passes them to ParseLevel.
// FormatBoard prints tiles in sorted order, so the text does not depend on play order.
constexpr std::string_view TileExpectation = "expected a tile number (a power of two from 2 to 2048) or '.'";

// The text is a view into the line being parsed, so a token must not outlive the buffer given to
// the parser.
struct Token {
    std::string_view text;
    std::size_t column;  // 1-based byte column of the token's first character
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Cuts at runs of spaces and tabs, so "2  . 4" yields tokens at columns 1, 4 and 6. A tab counts
// as one column, and a blank line gives an empty list.
std::vector<Token> SplitTokens(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // Trailing blanks end here. Without this test they would add an empty token, and ParseLine
        // reads the first character of a token without checking.
        if (i == line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        tokens.push_back({line.substr(start, i - start), start + 1});
    }
    return tokens;
}

// Quotes a token for a message. Tokens come from arbitrary files, so control bytes are escaped and
// very long tokens shortened rather than copied into a terminal as they are.
std::string Quote(std::string_view token) {
    constexpr std::size_t MaxShown = 40;
    std::string out = "\"";
    std::size_t shown = std::min(token.size(), MaxShown);
    for (std::size_t i = 0; i < shown; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the control
        // range below. As unsigned they pass through, which leaves UTF-8 text readable.
        unsigned char c = static_cast<unsigned char>(token[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            // An escape takes four characters and a terminator, for example \x1b.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < token.size()) out += "...";
    out += '"';
    return out;
}

// A tile number in plain decimal: digits only, no sign, no leading zero, a power of two in 2..2048.
std::optional<int> ParseTileNumber(std::string_view token) {
    // Four digits are enough for 2048, and the length limit also means the conversion cannot
    // overflow an int.
    if (token.empty() || token.size() > 4 || token[0] == '0') return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The conversion stops at the first character it cannot use, so "2x" would count as 2 if the
    // end were not compared.
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    // A power of two has a single bit set, so clearing its lowest bit leaves zero: 8 & 7 is 0,
    // while 6 & 5 is 4. The range test also turns away "-2", since from_chars accepts a minus
    // sign.
    if (value < 2 || value > 2048 || (value & (value - 1)) != 0) return std::nullopt;
    return value;
}

// An origin coordinate: a finite decimal number, optionally signed ("-1.5", "+2", "0.25", "1e1").
struct Coordinate {
    // NotANumber is the default, so a bare "return {}" in ParseCoordinate reports text that is no
    // number.
    enum class Kind { Ok, NotANumber, TooLarge, TooSmall } kind = Kind::NotANumber;
    float value = 0;
};

// Reads the number as a double and narrows it to float only after the range check, so that too
// large and too small can be reported separately.
Coordinate ParseCoordinate(std::string_view token) {
    std::string_view digits = token;
    // The standard from_chars takes a minus sign but no plus, so a leading plus is removed first.
    // The next test refuses a lone "+" and "++1".
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty() || digits[0] == '+') return {};
    const char* last = digits.data() + digits.size();
    double value = 0;
    auto [end, ec] = engine::FromChars(digits.data(), last, value);
    // An out-of-range result is let through here because the text is still a well-formed number;
    // the block below decides which kind it is.
    if (end != last || (ec != std::errc() && ec != std::errc::result_out_of_range)) return {};
    if (ec == std::errc::result_out_of_range) {
        // A number even a double cannot hold: from_chars reports overflow and underflow alike, and
        // only the exponent's sign tells them apart.
        const std::size_t e = digits.find_first_of("eE");
        // "1e-400" has a minus after the exponent letter and is TooSmall; "1e400" has none and is
        // TooLarge.
        const bool negativeExponent =
            e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        return {negativeExponent ? Coordinate::Kind::TooSmall : Coordinate::Kind::TooLarge, 0};
    }
    // Must come before the range test, because a NaN compares false with everything and would pass
    // it.
    if (!std::isfinite(value)) return {};
    if (std::fabs(value) > MaxLevelOrigin) return {Coordinate::Kind::TooLarge, 0};
    const auto single = static_cast<float>(value);
    // A value that is not zero but becomes zero (or loses its precision to a subnormal float) is
    // not what the file says.
    if (value != 0 && std::fabs(single) < std::numeric_limits<float>::min())
        return {Coordinate::Kind::TooSmall, 0};
    return {Coordinate::Kind::Ok, single};
}

// The line and column of byte `offset` of `text`, both from 1.
std::pair<std::size_t, std::size_t> PlaceOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, offset - lineStart + 1};
}

// Good for one Run only: the counts and pending tiles build up in the fields and are not reset,
// and a successful run moves the definition out. The file name is held as a view and must outlive
// the parser.
class Parser {
  public:
    explicit Parser(std::string_view fileName) : name(fileName) {}

    LevelParseResult Run(std::string_view text) {
        // A byte-order mark is what some editors put in front of UTF-8; it is not part of a row.
        // Columns are counted after it, as editors show them.
        constexpr std::string_view Bom = "\xEF\xBB\xBF";
        if (text.size() > MaxLevelFileBytes) {
            // Placed at the first byte past the bound, counted in the file as it is.
            const auto [line, column] = PlaceOf(text, MaxLevelFileBytes);
            SetError(line, column,
                     "the file is larger than " + std::to_string(MaxLevelFileBytes) +
                         " bytes, the most a level file may hold");
            return Failure();
        }
        if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
        std::size_t lineNumber = 0;
        std::size_t pos = 0;
        std::string_view lastLine;
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            bool lastOne = end == std::string_view::npos;
            if (lastOne) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            // Accepts CRLF line ends. Left in place, the carriage return would become part of the
            // last token and spoil it.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNumber;
            lastLine = line;
            if (!ParseLine(line, lineNumber)) return Failure();
            if (lastOne) break;
            pos = end + 1;
        }
        // Rows made up only of dots count as rows but add no tile, so such a file is refused here
        // too.
        if (pending.empty()) {
            // Point at the end of the text, where the missing tiles were still expected.
            SetError(lineNumber, lastLine.size() + 1, "expected at least one tile, found end of file");
            return Failure();
        }
        // Has to run before the move below, since it fills in the size, the origin and the tiles.
        Finish();
        LevelParseResult result;
        result.level = std::move(definition);
        return result;
    }

  private:
    // Row and column count from 0 at the top left of the grid, whatever blank or comment lines lie
    // between the rows.
    struct PendingTile {
        std::size_t row;
        std::size_t column;
        int number;
    };

    // Returns false only after SetError has been called. Blank and comment lines are accepted
    // without counting as rows, so an empty board row must be written with at least one dot.
    bool ParseLine(std::string_view line, std::size_t lineNumber) {
        std::vector<Token> tokens = SplitTokens(line);
        if (tokens.empty()) return true;
        // Only a line whose first token starts with # is a comment; a # after tiles is read as a
        // tile and refused.
        if (tokens[0].text[0] == '#') return true;
        if (tokens[0].text == "origin") return ParseOrigin(tokens, line, lineNumber);

        // Tested before the row is added, so exactly MaxLevelRows rows are accepted.
        if (rowCount == MaxLevelRows) {
            SetError(lineNumber, tokens[0].column,
                     "expected at most " + std::to_string(MaxLevelRows) + " rows, found row " +
                         std::to_string(rowCount + 1));
            return false;
        }
        if (tokens.size() > MaxLevelRowTokens) {
            // Token indexes start at 0, so this one is the first token past the limit.
            SetError(lineNumber, tokens[MaxLevelRowTokens].column,
                     "expected at most " + std::to_string(MaxLevelRowTokens) + " tokens in a row, found " +
                         std::to_string(tokens.size()));
            return false;
        }
        std::size_t row = rowCount;
        for (std::size_t c = 0; c < tokens.size(); ++c) {
            const Token& token = tokens[c];
            if (token.text == ".") continue;
            std::optional<int> number = ParseTileNumber(token.text);
            if (!number) {
                SetError(lineNumber, token.column,
                         std::string(TileExpectation) + ", found " + Quote(token.text));
                return false;
            }
            pending.push_back({row, c, *number});
        }
        // Rows may differ in length; the longest sets the width and shorter ones stay aligned to
        // the left. Dots count as well: "2 2 ." is three columns wide, which moves the default
        // origin.
        columnCount = std::max(columnCount, tokens.size());
        ++rowCount;
        return true;
    }

    bool ParseOrigin(const std::vector<Token>& tokens, std::string_view line, std::size_t lineNumber) {
        if (rowCount > 0) {
            SetError(lineNumber, tokens[0].column,
                     std::string(TileExpectation) + ", found \"origin\" (the origin line must come before " +
                         "the first row)");
            return false;
        }
        // Lines are numbered from 1, so 0 means that no origin line has been seen.
        if (originLine != 0) {
            SetError(lineNumber, tokens[0].column,
                     "expected a single origin line, found a second one (the first is on line " +
                         std::to_string(originLine) + ")");
            return false;
        }
        float values[2] = {0, 0};
        for (std::size_t i = 0; i < 2; ++i) {
            const char* which = i == 0 ? "X0" : "Z0";
            // Token 0 is the word "origin", so value i sits in token i + 1. With "origin 1" the
            // second pass finds two tokens and reports Z0 as missing, just past the end of the
            // line.
            if (tokens.size() <= i + 1) {
                SetError(lineNumber, line.size() + 1,
                         std::string("expected a number for ") + which +
                             " in \"origin X0 Z0\", found end of line");
                return false;
            }
            const Token& token = tokens[i + 1];
            const Coordinate value = ParseCoordinate(token.text);
            switch (value.kind) {
                case Coordinate::Kind::Ok:
                    break;
                case Coordinate::Kind::NotANumber:
                    SetError(lineNumber, token.column,
                             std::string("expected a number for ") + which + " in \"origin X0 Z0\", found " +
                                 Quote(token.text));
                    return false;
                case Coordinate::Kind::TooLarge:
                    SetError(lineNumber, token.column,
                             std::string(which) + " in \"origin X0 Z0\" is out of range: " +
                                 Quote(token.text) + " (|" + which + "| is at most " +
                                 std::to_string(static_cast<long>(MaxLevelOrigin)) + ")");
                    return false;
                case Coordinate::Kind::TooSmall:
                    SetError(lineNumber, token.column,
                             std::string(which) + " in \"origin X0 Z0\" is out of range: " +
                                 Quote(token.text) + " (too close to 0 for a coordinate to hold; write 0)");
                    return false;
            }
            values[i] = value.value;
        }
        // Nothing may follow the two numbers, not even a # comment.
        if (tokens.size() > 3) {
            SetError(lineNumber, tokens[3].column,
                     "expected the end of the line after \"origin X0 Z0\", found " + Quote(tokens[3].text));
            return false;
        }
        originLine = lineNumber;
        definition.hasOriginLine = true;
        definition.originX = values[0];
        definition.originZ = values[1];
        return true;
    }

    // Needs the final counts, so it runs once after the last line. The origin is the position of
    // the top left cell.
    void Finish() {
        definition.columns = columnCount;
        definition.rows = rowCount;
        if (!definition.hasOriginLine) {
            // Centres the grid on zero. Four columns and one row give X0 = -1.5 and Z0 = 0, so the
            // tiles lie at x -1.5, -0.5, 0.5 and 1.5; three columns give -1, 0 and 1. An even
            // count thus lands on half coordinates.
            definition.originX = -(static_cast<float>(columnCount) - 1.0f) / 2.0f;
            definition.originZ = (static_cast<float>(rowCount) - 1.0f) / 2.0f;
        }
        definition.tiles.reserve(pending.size());
        for (const PendingTile& tile : pending) {
            // x grows with the column while z falls with the row, so the first row of the file has
            // the largest z.
            definition.tiles.push_back({definition.originX + static_cast<float>(tile.column),
                                        definition.originZ - static_cast<float>(tile.row), tile.number});
        }
    }

    void SetError(std::size_t lineNumber, std::size_t column, const std::string& message) {
        error = engine::EscapeControlCharacters(name) + ":" + std::to_string(lineNumber) + ":" +
                std::to_string(column) + ": " + message;
    }

    LevelParseResult Failure() {
        LevelParseResult result;
        result.error = error;
        return result;
    }

    std::string_view name;
    LevelDefinition definition;
    std::vector<PendingTile> pending;
    std::size_t rowCount = 0;
    std::size_t columnCount = 0;
    std::size_t originLine = 0;
    std::string error;
};

// Takes the error number as an argument because later library calls may change errno before the
// message is built.
std::string ReadError(std::string_view path, int errorNumber) {
    return engine::EscapeControlCharacters(path) + ": cannot read the file (" + std::strerror(errorNumber) +
           ")";
}

bool FloatLess(float a, float b) {
    // NaN sorts last and ties with NaN, so that a broken coordinate cannot upset the sort.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

}  // namespace

// Exceptions such as a failed allocation become an error result. That message has no line or
// column, since the fault is not at a place in the text.
LevelParseResult ParseLevel(std::string_view text, std::string_view nameForErrors) {
    try {
        return Parser(nameForErrors).Run(text);
    } catch (const std::exception& e) {
        LevelParseResult result;
        result.error =
            engine::EscapeControlCharacters(nameForErrors) + ": cannot parse the level (" + e.what() + ")";
        return result;
    }
}

LevelParseResult LoadLevelFile(const std::string& path) {
    try {
        // Binary mode stops the C library from translating line ends, so byte offsets and the size
        // limit match the file on disk.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            LevelParseResult result;
            result.error = ReadError(path, errno);
            return result;
        }
        // One byte past the bound is enough for the parser to refuse the file at the right place;
        // the rest of a huge file (or an endless device) is never read.
        std::string text(MaxLevelFileBytes + 1, '\0');
        std::size_t got = 0;
        // fread may return less than was asked for, so reading goes on until the buffer is full or
        // a call returns nothing, at the end of the file or on an error.
        while (got < text.size()) {
            const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, file);
            got += n;
            if (n == 0) break;
        }
        // Saved before fclose, which may overwrite errno.
        int readErrno = std::ferror(file) ? errno : 0;
        std::fclose(file);
        // Drops the unused zero bytes, which would otherwise be parsed as part of the last line.
        text.resize(got);
        if (readErrno != 0) {
            LevelParseResult result;
            result.error = ReadError(path, readErrno);
            return result;
        }
        return ParseLevel(text, path);
    } catch (const std::exception& e) {
        LevelParseResult result;
        result.error = engine::EscapeControlCharacters(path) + ": cannot read the file (" + e.what() + ")";
        return result;
    }
}

// Prints at most three decimals and trims the rest: 1.5 goes from "1.500" to "1.5", and 2 goes
// from "2.000" through "2." to "2".
std::string FormatCoordinate(float value) {
    // The largest float has 39 digits before the point; with a sign, the point and three decimals
    // that makes 44 characters.
    char buffer[64];
    auto [end, ec] = engine::ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (ec != std::errc()) return "nan";
    std::string text(buffer, end);
    // Only zeros after a decimal point may be trimmed. The loop needs no empty check because it
    // stops at the point at the latest.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // Values that round to zero from below ("-0.0001", "-0") print as plain zero.
    if (text == "-0") text = "0";
    return text;
}

// Sorts a copy, so the caller's play order is kept. Tiles (1,0) and (0,0), both numbered 2, print
// as "board 2: 0,0=2 1,0=2".
std::string FormatBoard(const std::vector<BoardTile>& tiles) {
    std::vector<BoardTile> sorted = tiles;
    std::sort(sorted.begin(), sorted.end(), [](const BoardTile& a, const BoardTile& b) {
        // Each coordinate is compared both ways; when neither is less they tie, and the next key
        // decides.
        if (FloatLess(a.x, b.x)) return true;
        if (FloatLess(b.x, a.x)) return false;
        if (FloatLess(a.z, b.z)) return true;
        if (FloatLess(b.z, a.z)) return false;
        // With the number as last key, tiles sharing a position also print in a fixed order.
        return a.number < b.number;
    });
    std::string out = "board " + std::to_string(sorted.size()) + ":";
    for (const BoardTile& tile : sorted) {
        out += ' ';
        out += FormatCoordinate(tile.x);
        out += ',';
        out += FormatCoordinate(tile.z);
        out += '=';
        out += std::to_string(tile.number);
    }
    return out;
}

}  // namespace crease
