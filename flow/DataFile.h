// Reading the game's small authored data files (the settings record, the level catalogue): the
// whole file at once, with a size limit, and errors that name the file.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace crease {

// The largest data file read; the records are a few kilobytes.
inline constexpr std::size_t MaxDataFileBytes = 1u << 20;

// Reads a whole small text file; false with `error` ("<path>: <problem>") when it cannot.
bool ReadSmallTextFile(const std::string& path, std::string& text, std::string& error);

// Parses `text` as one JSON object into `root`; false with `error` ("<name>: not valid JSON (...)",
// or "<name>: <expected>" when it is JSON of another kind) when it is not.
bool ParseJsonObject(std::string_view text, const std::string& name, const std::string& expected,
                     nlohmann::json& root, std::string& error);

// Reads the file and hands its text to `parse(text, path)`; a file that cannot be read gives a
// result whose `error` says why.
template <class Result, class Parse>
Result LoadDataFile(const std::string& path, Parse parse) {
    std::string text;
    std::string error;
    if (!ReadSmallTextFile(path, text, error)) {
        Result result;
        result.error = error;
        return result;
    }
    return parse(text, path);
}

}  // namespace crease
