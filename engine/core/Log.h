// Log lines with a level and their exact text. Every line is kept (up to a bound) so that tests and
// the headless driver's `dump log` can read back what the game said; lines are also echoed to
// standard error unless echo is switched off. A line is one line of printable text: control bytes
// in a message are kept as "\xNN" escapes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines written since the start or the last Clear, oldest first.
    static const std::vector<LogLine>& Lines();
    static void Clear();
    // Echo to standard error (on by default).
    static void SetEcho(bool echo);

    static const char* LevelName(LogLevel level);

    // A long session must not grow without bound: past this many lines the oldest half is dropped.
    static constexpr std::size_t MaxKeptLines = 100000;
};

}  // namespace engine
