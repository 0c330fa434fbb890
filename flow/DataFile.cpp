/*
 * Reads a data file in chunks under a size limit, and parses text that must be one JSON object.
 * Both functions return false and fill the error string on failure.
 */
#include "flow/DataFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace crease {

bool ReadSmallTextFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream buffer;
    char chunk[4096];
    std::size_t total = 0;
    // The last chunk is usually short, which fails the read but still leaves bytes to keep; gcount
    // catches them.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        total += static_cast<std::size_t>(in.gcount());
        if (total > MaxDataFileBytes) {
            error = path + ": larger than " + std::to_string(MaxDataFileBytes) + " bytes; not a data file";
            return false;
        }
        buffer.write(chunk, in.gcount());
    }
    // Reaching the end also fails the stream, so only bad() marks a real read error.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    // Assigned last, so a failed read leaves the caller's text untouched.
    text = buffer.str();
    return true;
}

bool ParseJsonObject(std::string_view text, const std::string& name, const std::string& expected,
                     nlohmann::json& root, std::string& error) {
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        error = name + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!root.is_object()) {
        error = name + ": " + expected;
        return false;
    }
    return true;
}

}  // namespace crease
