// The local analytics record: one JSON object a call, appended to a file in the data folder.
#include "consent/AnalyticsClient.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/prefs/PreferenceStore.h"

namespace crease {

namespace {

// The shortest decimal text that reads back as the same double ("0", "12.5").
std::string ShortestDecimal(double value) {
    char buffer[64];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Wall-clock time in UTC, to the millisecond: 2024-05-01T12:00:00.123Z.
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buffer;
}

}  // namespace

AnalyticsClient& AnalyticsClient::Current() {
    static AnalyticsClient client;
    return client;
}

std::string AnalyticsClient::FilePath() const {
    if (!fileOverride.empty()) return fileOverride;
    const engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (!prefs.IsFileBacked() || prefs.Path().empty()) return {};
    return (std::filesystem::path(prefs.Path()).parent_path() / "analytics.jsonl").string();
}

// Facts about the device go with a call only when the player has allowed data use; otherwise a
// call says what happened in the game and nothing about who played it.
namespace {
void AddDeviceFacts(nlohmann::json& j) {
    const engine::Application& app = engine::Application::Current();
    if (app.LimitUserTracking()) return;
    j["device"] = {{"screen", std::to_string(app.ScreenWidth()) + "x" + std::to_string(app.ScreenHeight())},
                   {"dpi", app.ScreenDpi()},
                   {"version", app.Version()}};
}
}  // namespace

void AnalyticsClient::GameStarted(const std::string& level) {
    nlohmann::json j{{"call", "GameStarted"}, {"level", level}, {"time", UtcNow()}};
    AddDeviceFacts(j);
    Record("analytics start level=" + level, j.dump());
}

void AnalyticsClient::GameFinished(bool levelComplete, double score, const std::string& level,
                                   const std::map<std::string, std::string>& properties) {
    nlohmann::json j{{"call", "GameFinished"}, {"levelComplete", levelComplete}, {"score", score},
                     {"level", level},         {"properties", properties},       {"time", UtcNow()}};
    AddDeviceFacts(j);
    Record(std::string("analytics finish complete=") + (levelComplete ? "true" : "false") +
               " score=" + ShortestDecimal(score) + " level=" + level,
           j.dump());
}

void AnalyticsClient::Record(std::string runLine, const std::string& jsonLine) {
    if (runLines.size() >= MaxKeptLines)
        runLines.erase(runLines.begin(), runLines.begin() + static_cast<std::ptrdiff_t>(MaxKeptLines / 2));
    runLines.push_back(std::move(runLine));
    Append(jsonLine);
}

void AnalyticsClient::Append(const std::string& jsonLine) {
    const std::string path = FilePath();
    if (path.empty()) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MaxFileBytes) std::filesystem::rename(path, path + ".1", ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << jsonLine << '\n';
    if (!out) {
        // Analytics must never stop the game; say so once and carry on in memory.
        if (!reportedWriteFailure)
            engine::Log::Warning("Analytics: cannot append to " + path + "; calls are kept in memory only");
        reportedWriteFailure = true;
        return;
    }
    reportedWriteFailure = false;
}

}  // namespace crease
