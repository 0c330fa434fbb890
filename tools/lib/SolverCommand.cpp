// `crease-solve`: reads level files, solves each and prints one line per file in the agreed formats.
#include "tools/lib/SolverCommand.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

#include "board/LevelFile.h"
#include "engine/core/NumberText.h"
#include "engine/core/Text.h"

namespace crease {

namespace {

using Json = nlohmann::ordered_json;

// JSON in the spaced one-line look of the written examples ({"a": 1, "b": [2, 3]}); the library
// renders scalars, so strings are escaped by it (invalid UTF-8 in a file name is replaced, not thrown).
std::string Spaced(const Json& value) {
    // dump() with an indent of -1 puts no blank after a colon or comma, so objects and arrays are
    // walked here and only keys and scalars go to the library. ordered_json keeps insertion order,
    // so fields appear in the order the callers set them.
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            // Wrapping the key in a Json value gives it the same quoting and escaping as any
            // string value.
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ": ";
            out += Spaced(item);
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            out += Spaced(value[i]);
        }
        return out + "]";
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A coordinate as the same decimal text `dump board` prints, carried as a JSON number: whole values
// as integers (so "1", not "1.0"), others as the double that prints back as that text.
Json CoordinateJson(float value) {
    const std::string text = FormatCoordinate(value);
    long long whole = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    // The integer counts only if the parse used up the whole text: "1" does, while "2.25" stops at
    // the point after reading 2 and goes on to the double.
    if (ec == std::errc() && end == text.data() + text.size()) return whole;
    double number = 0;
    auto [end2, ec2] = engine::FromChars(text.data(), text.data() + text.size(), number);
    if (ec2 == std::errc() && end2 == text.data() + text.size() && std::isfinite(number)) return number;
    // JSON has no form for infinity or NaN, so text that is not a finite number becomes null and
    // the line still parses.
    return nullptr;
}

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

std::string ShortDecimal(double value) {
    char buffer[32];
    auto [end, ec] = engine::ToChars(buffer, buffer + sizeof buffer, value);
    // The fallback has a fixed six decimals, so it would show 60 as 60.000000.
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

std::string MemoryText(std::uint64_t bytes) {
    // Exact multiples read as MiB and the rest as bytes, so nothing is rounded: 1073741824 gives
    // "1024 MiB", 1048577 gives "1048577 bytes".
    return bytes % MiB == 0 ? std::to_string(bytes / MiB) + " MiB" : std::to_string(bytes) + " bytes";
}

// A search that stopped at a limit names the limit, how far it got, and the option that moves it.
std::string LimitMessage(const std::string& file, const SolveResult& result, const SolverOptions& options) {
    // The name is escaped here because the message is printed to standard error as it stands; the
    // JSON error object carries the same text.
    const std::string name = engine::EscapeControlCharacters(file) + ": no answer: ";
    const std::string boards = std::to_string(result.states) + " boards";
    switch (result.limit) {
        case SolveLimit::Memory:
            return name + "the search reached its memory limit of " + MemoryText(options.maxMemoryBytes) +
                   " after " + boards + " (raise --max-memory)";
        case SolveLimit::Time:
            return name + "the search reached its time limit of " + ShortDecimal(options.maxSeconds) +
                   " s after " + boards + " (raise --max-seconds)";
        // The one case that advises lowering the option: the system refused memory below the
        // search's own limit, so a higher limit would not help.
        case SolveLimit::SystemMemory:
            return name + "the system ran out of memory before the search reached its memory limit of " +
                   MemoryText(options.maxMemoryBytes) + " (lower --max-memory)";
        // Both leave the switch for the return below it, so a result without a named limit still
        // gets a message.
        case SolveLimit::States:
        case SolveLimit::None:
            break;
    }
    return name + "the search reached its limit of " + std::to_string(options.maxStates) +
           " boards (raise --max-states)";
}

// A positive number for an option, or none; `whole` refuses fractions.
std::optional<double> PositiveNumber(const std::string& value, bool whole) {
    double number = 0;
    if (whole) {
        std::uint64_t n = 0;
        // Parsing into an unsigned type refuses a sign, so "-1" fails at once. "0.5" and "1e40"
        // stop after their first digits, which the comparison of `end` with the end of the text
        // catches.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n == 0)
            return std::nullopt;
        number = static_cast<double>(n);
    } else {
        auto [end, ec] = engine::FromChars(value.data(), value.data() + value.size(), number);
        // The finiteness test is needed beside the sign test, since NaN compares false with
        // everything and would pass `number <= 0`.
        if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
            !std::isfinite(number) || number <= 0)
            return std::nullopt;
    }
    return number;
}

}  // namespace

std::string SolverCommand::Help() {
    // The figures come from a default SolverOptions, so the help follows the header when a default
    // changes; memory is shown as 2^30 / 2^20 = 1024 MiB.
    const SolverOptions defaults;
    return std::string(Usage) +
           "\n"
           "Finds the fewest folds that reduce each level file's board to one tile.\n"
           "  --json             one JSON object a file instead of a line of text\n"
           "  --max-states N     stop after storing N distinct boards (default " +
           std::to_string(defaults.maxStates) +
           ")\n"
           "  --max-memory MIB   stop before the stored boards take more than MIB MiB (default " +
           std::to_string(defaults.maxMemoryBytes / MiB) +
           ")\n"
           "  --max-seconds S    stop after S seconds of searching one board (default " +
           ShortDecimal(defaults.maxSeconds) +
           ")\n"
           "A board whose search stops at a limit has no answer: its error names the limit, and the exit\n"
           "status is 1, as for a file that cannot be read.";
}

std::string SolverCommand::PlainLine(const std::string& file, const SolveResult& result) {
    // Every status but Solved reads as unsolvable here, and JsonLine does the same with its
    // "solvable" field, so callers must handle LimitReached before calling either.
    if (result.status != SolveStatus::Solved) return file + ": unsolvable";
    std::string line = file + ": solvable in " + std::to_string(result.steps.size()) + " folds:";
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        const SolveStep& step = result.steps[i];
        // The separator goes before each step, which is why a solution of no steps ends at the
        // colon.
        line += i == 0 ? " " : "; ";
        line +=
            FormatCoordinate(step.x) + "," + FormatCoordinate(step.z) + " " + DirectionName(step.direction);
    }
    return line;
}

std::string SolverCommand::JsonLine(const std::string& file, const SolveResult& result, double ms) {
    Json line;
    const bool solved = result.status == SolveStatus::Solved;
    line["file"] = file;
    line["solvable"] = solved;
    if (solved)
        line["folds"] = result.steps.size();
    else
        line["folds"] = nullptr;
    // Made an array explicitly because a default Json is null, and an unsolvable board has to
    // print [] rather than null.
    Json solution = Json::array();
    for (const SolveStep& step : result.steps) {
        Json item;
        item["x"] = CoordinateJson(step.x);
        item["z"] = CoordinateJson(step.z);
        item["dir"] = DirectionName(step.direction);
        solution.push_back(item);
    }
    line["solution"] = solution;
    line["states"] = result.states;
    // Rounds to three decimals: 1.23456 becomes 1234.56, then 1235, then 1.235.
    line["ms"] = std::round(ms * 1000.0) / 1000.0;
    return Spaced(line);
}

std::string SolverCommand::JsonErrorLine(const std::string& file, const std::string& error) {
    Json line;
    line["file"] = file;
    line["error"] = error;
    return Spaced(line);
}

// All arguments are read before any file is opened. An option therefore applies to every file
// wherever it stands, and a bad one after the file names still returns 2 with no file solved.
int SolverCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        bool json = false;
        SolverOptions options;
        std::vector<std::string> files;
        bool optionsEnded = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // A lone "-" and an empty argument are taken as file names, as is everything after
            // "--".
            if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
                files.push_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--json") {
                json = true;
            } else if (arg == "--help" || arg == "-h") {
                out << Help() << "\n";
                return 0;
            } else if (arg == "--max-states" || arg == "--max-memory" || arg == "--max-seconds") {
                const bool seconds = arg == "--max-seconds";
                // Takes the next argument whatever it looks like, so in "--max-states --json" the
                // value refused is "--json". An option at the very end gets an empty value, which
                // PositiveNumber refuses. `arg` still refers to the option after `i` moves on.
                const std::string value = i + 1 < args.size() ? args[++i] : std::string();
                std::optional<double> number = PositiveNumber(value, !seconds);
                // Past these a figure means "no limit" and would only overflow the arithmetic.
                const double largest = arg == "--max-states" ? 1e18 : arg == "--max-memory" ? 1e12 : 1e9;
                // The caps keep the conversions below in range: 1e12 MiB times 2^20 is about
                // 1.05e18 bytes, and a 64-bit unsigned number holds about 1.8e19.
                if (!number || *number > largest) {
                    err << "crease-solve: " << arg << " needs a positive "
                        << (seconds ? "number" : "whole number") << " up to " << ShortDecimal(largest)
                        << ", found \"" << engine::EscapeControlCharacters(value) << "\"\n"
                        << Usage << "\n";
                    return 2;
                }
                if (arg == "--max-states")
                    options.maxStates = static_cast<std::uint64_t>(*number);
                else if (arg == "--max-memory")
                    options.maxMemoryBytes = static_cast<std::uint64_t>(*number) * MiB;
                else
                    options.maxSeconds = *number;
            } else {
                err << "crease-solve: unknown option " << engine::EscapeControlCharacters(arg) << "\n"
                    << Usage << "\n";
                return 2;
            }
        }
        if (files.empty()) {
            err << Usage << "\n";
            return 2;
        }

        int status = 0;
        // One solver serves all files, but the limits bound each search separately, not the whole
        // run.
        const Solver solver(options);
        for (const std::string& file : files) {
            // Started before loading, so the reported milliseconds include reading and parsing the
            // file.
            const auto started = std::chrono::steady_clock::now();
            LevelParseResult level = LoadLevelFile(file);
            if (!level.Ok()) {
                err << level.error << "\n";
                if (json) out << JsonErrorLine(file, level.error) << "\n";
                // Once set, the status stays 1 for the run; a later file that is solved does not
                // clear it.
                status = 1;
                continue;
            }
            const SolveResult result = solver.Solve(level.level->tiles);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            // Must come before the output line below, which would report a stopped search as
            // unsolvable.
            if (result.status == SolveStatus::LimitReached) {
                const std::string message = LimitMessage(file, result, options);
                err << message << "\n";
                if (json) out << JsonErrorLine(file, message) << "\n";
                status = 1;
                continue;
            }
            out << (json ? JsonLine(file, result, ms) : PlainLine(file, result)) << "\n";
        }
        out.flush();
        return status;
    } catch (const std::exception& e) {
        // An exception ends the whole run: lines already written stay, and the remaining files get
        // no answer.
        err << "crease-solve: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace crease
