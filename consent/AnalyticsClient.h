// Stands in for the publisher's analytics SDK, which lies outside the game: it takes the SDK's
// game-started and game-finished calls, keeps this run's calls in memory (for the headless
// driver's `dump analytics`) and appends each call as one JSON object a line, with the time, to
// analytics.jsonl in the data folder (the folder of the preference file; nothing is written while
// the preferences live in memory only, as in tests).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace crease {

class AnalyticsClient {
  public:
    // Past this size the file is moved aside to analytics.jsonl.1 (replacing an older one), so that
    // years of play cannot fill the device.
    static constexpr std::size_t MaxFileBytes = 4u << 20;
    // A long session must not grow memory without bound either.
    static constexpr std::size_t MaxKeptLines = 100000;

    static AnalyticsClient& Current();

    void GameStarted(const std::string& level);
    void GameFinished(bool levelComplete, double score, const std::string& level,
                      const std::map<std::string, std::string>& properties);

    // This run's calls, oldest first: "analytics start level=L" and
    // "analytics finish complete=true score=0 level=L".
    const std::vector<std::string>& RunLines() const { return runLines; }
    // Forgets this run's calls (tests; a new run).
    void ClearRun() { runLines.clear(); }

    // Where the calls are appended: empty to follow the preference file's folder (the default),
    // or a file of its own (tests).
    void SetFile(std::string path) { fileOverride = std::move(path); }
    // The file the next call goes to; empty when none.
    std::string FilePath() const;

  private:
    void Record(std::string runLine, const std::string& jsonLine);
    void Append(const std::string& jsonLine);

    std::vector<std::string> runLines;
    std::string fileOverride;
    bool reportedWriteFailure = false;
};

}  // namespace crease
