#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Text.h"

namespace engine {

namespace {
std::vector<LogLine>& Kept() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& lines = Kept();
    if (lines.size() >= MaxKeptLines) lines.erase(lines.begin(), lines.begin() + MaxKeptLines / 2);
    // Messages quote files, names and command lines; a control byte among them would reach a
    // terminal, or split a line of `dump log`, as it came.
    lines.push_back({level, EscapeControlCharacters(text)});
    const std::string& kept = lines.back().text;
    if (Echo()) std::fprintf(stderr, "[%s] %s\n", LevelName(level), kept.c_str());
}

const std::vector<LogLine>& Log::Lines() {
    return Kept();
}
void Log::Clear() {
    Kept().clear();
}
void Log::SetEcho(bool echo) {
    Echo() = echo;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace engine
