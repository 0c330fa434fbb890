// `crease-solve`: reads level files, solves each and prints one line per file in the agreed formats.
#include "tools/lib/SolverCommand.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "board/LevelFile.h"
#include "engine/core/Text.h"

namespace crease {

namespace {

using Json = nlohmann::ordered_json;

// JSON in the spaced one-line look of the written examples ({"a": 1, "b": [2, 3]}); the library
// renders scalars, so strings are escaped by it (invalid UTF-8 in a file name is replaced, not thrown).
std::string Spaced(const Json& value) {
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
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
    if (ec == std::errc() && end == text.data() + text.size()) return whole;
    double number = 0;
    auto [end2, ec2] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec2 == std::errc() && end2 == text.data() + text.size() && std::isfinite(number)) return number;
    return nullptr;
}

std::string LimitMessage(const std::string& file, const SolveResult& result) {
    return file + ": no answer: the search stopped after " + std::to_string(result.states) +
           " boards (raise --max-states)";
}

}  // namespace

std::string SolverCommand::PlainLine(const std::string& file, const SolveResult& result) {
    if (result.status != SolveStatus::Solved) return file + ": unsolvable";
    std::string line = file + ": solvable in " + std::to_string(result.steps.size()) + " folds:";
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        const SolveStep& step = result.steps[i];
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
    line["ms"] = std::round(ms * 1000.0) / 1000.0;
    return Spaced(line);
}

std::string SolverCommand::JsonErrorLine(const std::string& file, const std::string& error) {
    Json line;
    line["file"] = file;
    line["error"] = error;
    return Spaced(line);
}

int SolverCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        bool json = false;
        SolverOptions options;
        std::vector<std::string> files;
        bool optionsEnded = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
                files.push_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--json") {
                json = true;
            } else if (arg == "--help" || arg == "-h") {
                out << Usage << "\n";
                return 0;
            } else if (arg == "--max-states") {
                std::uint64_t limit = 0;
                const std::string value = i + 1 < args.size() ? args[++i] : std::string();
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), limit);
                if (value.empty() || ec != std::errc() || end != value.data() + value.size() || limit == 0) {
                    err << "crease-solve: --max-states needs a positive whole number, found \""
                        << engine::EscapeControlCharacters(value) << "\"\n"
                        << Usage << "\n";
                    return 2;
                }
                options.maxStates = limit;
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
        const Solver solver(options);
        for (const std::string& file : files) {
            const auto started = std::chrono::steady_clock::now();
            LevelParseResult level = LoadLevelFile(file);
            if (!level.Ok()) {
                err << level.error << "\n";
                if (json) out << JsonErrorLine(file, level.error) << "\n";
                status = 1;
                continue;
            }
            const SolveResult result = solver.Solve(level.level->tiles);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            if (result.status == SolveStatus::LimitReached) {
                const std::string message = LimitMessage(file, result);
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
        err << "crease-solve: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace crease
