// The headless driver: options, a temporary data folder, the engine runtime with the game launched
// into it, and the command loop over a driver session that ticks the runtime on the virtual clock.
#include "tools/lib/HeadlessDriver.h"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "board/LevelFile.h"
#include "consent/AnalyticsClient.h"
#include "engine/app/Application.h"
#include "engine/app/Haptics.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "flow/GameApp.h"
#include "flow/GameController.h"
#include "flow/LevelResults.h"
#include "flow/PlayRecording.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "tools/lib/DriverSession.h"
#include "tools/lib/SolverAdvice.h"
#include "tools/lib/TemporaryDataFolder.h"

namespace crease {

namespace {

constexpr const char* Usage =
    "usage: crease --headless [--prefs PATH] [--seed N] [--level-file FILE] [--offline] [--record FILE] "
    "[--replay FILE] [--watch]";

// Plays each recorded level from its start through the player's own input path.
void Replay(engine::Runtime& runtime, DriverSession& session, const PlayRecordingLoad& recording,
            const std::string& path, std::ostream& out, std::ostream& err) {
    int line = 0;
    auto run = [&](const std::string& command) { return session.Execute(command, ++line); };
    for (const RecordedLevel& level : recording.levels) {
        ScoreManager::Level = level.level;
        engine::PreferenceStore::Current().SetInt(PreferenceKeys::Level, level.level);
        runtime.world().LoadScene("Game");
        if (!run("frames 2")) return;
        const std::string board = FormatBoard(DriverSession::BoardInPlay());
        if (!level.board.empty() && board != level.board) {
            // The catalogue changed since the recording: its folds would mean nothing on this board.
            err << "crease --headless: " << path << ": level " << level.level
                << " is not the recorded board any more (recorded \"" << level.board << "\", now \"" << board
                << "\"); it is not replayed\n";
            continue;
        }
        for (const RecordedMove& move : level.moves) {
            if (move.undo) {
                run("undo");
            } else {
                run("swipe " + FormatCoordinate(move.x) + " " + FormatCoordinate(move.z) + " " +
                    DirectionName(move.direction));
            }
            if (!run("settle")) return;
        }
        run("frames 2");
        const std::vector<BoardTile> tiles = DriverSession::BoardInPlay();
        const bool won = GameController::levelComplete || tiles.size() == 1;
        out << "replay level=" << level.level << " folds=" << LevelResults::Folds(runtime.world())
            << " won=" << (won ? "true" : "false") << "\n"
            << FormatBoard(tiles) << "\n";
        out.flush();
    }
}

}  // namespace

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
    HeadlessOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The front end hands over its whole command line, "--headless" wherever it stood.
        if (arg == "--headless") continue;
        // Headless runs are always offline; the flag is taken so that scripts can say so.
        if (arg == "--offline") continue;
        if (arg == "--watch") {
            options.watch = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--prefs" && name != "--seed" && name != "--level-file" && name != "--record" &&
            name != "--replay") {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == "--seed") {
            std::optional<long long> seed = ParseWholeNumber(*value);
            if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL) {
                error = "--seed takes a whole number from 0 to 4294967295, not \"" + *value + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (value->empty()) {
            error = name + " needs a non-empty value";
            return std::nullopt;
        } else if (name == "--prefs") {
            options.prefsPath = *value;
        } else if (name == "--record") {
            options.recordPath = *value;
        } else if (name == "--replay") {
            options.replayPath = *value;
        } else {
            options.levelFile = *value;
        }
    }
    return options;
}

int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    std::string problem;
    std::optional<HeadlessOptions> options = ParseHeadlessOptions(args, problem);
    if (!options) {
        err << "crease --headless: " << engine::EscapeControlCharacters(problem) << "\n" << Usage << "\n";
        return 2;
    }
    // A recording is read whole and checked before anything runs: a bad one changes nothing.
    PlayRecordingLoad recording;
    if (!options->replayPath.empty()) {
        recording = LoadPlayRecording(options->replayPath);
        if (!recording.Ok()) {
            err << "crease --headless: " << recording.error << "\n";
            return 2;
        }
    }
    std::optional<TemporaryDataFolder> temporary;
    std::string prefsPath = options->prefsPath;
    if (prefsPath.empty()) {
        temporary.emplace();
        if (!temporary->Ok()) {
            err << "crease --headless: cannot make a temporary folder for the preferences\n";
            return 2;
        }
        prefsPath = temporary->PrefsPath();
    }

    // A run is a fresh process as far as the game can tell: its log, its device and its saves.
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::Application::SetCurrent(
        std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
    engine::Haptics::ResetCurrent();
    AnalyticsClient::Current().ClearRun();
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (!prefs.Open(prefsPath)) {
        err << "crease --headless: the preference file \"" << engine::EscapeControlCharacters(prefsPath)
            << "\" cannot be written\n";
        prefs.OpenInMemory();
        engine::Log::SetEcho(true);
        return 2;
    }

    {
        engine::Runtime runtime;
        LaunchOptions launch;
        launch.prefsPath = prefsPath;
        launch.seed = options->seed;
        launch.levelFile = options->levelFile;
        launch.headless = true;
        launch.solve = SolverAdvice();
        launch.recordPath = options->recordPath;
        launch.watch = options->watch;
        LaunchGame(runtime.world(), launch);
        DriverSession session(runtime, runtime.TickRunner(), out, err);
        session.ForwardLog(true);
        session.WarmUp();
        if (!options->replayPath.empty()) {
            Replay(runtime, session, recording, options->replayPath, out, err);
        } else {
            std::string line;
            for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!session.Execute(line, lineNumber)) break;
            }
        }
    }

    // The player's own file is complete on disk before the run ends; a temporary one only needs its
    // last frame committed, since it is removed with its folder.
    if (!temporary) prefs.Save();
    prefs.OpenInMemory();
    engine::Application::ResetCurrent();
    engine::Log::SetEcho(true);
    return 0;
}

}  // namespace crease
