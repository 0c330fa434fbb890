#include "engine/core/Log.h"

#include <cstdio>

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
    lines.push_back({level, std::string(text)});
    if (Echo())
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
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
