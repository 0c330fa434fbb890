// The headless driver's session: options, a temporary data folder, the engine runtime with the game
// launched into it, and the command loop.
#include "tools/lib/HeadlessDriver.h"

#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "board/Click.h"
#include "board/Direction.h"
#include "board/LevelFile.h"
#include "board/Tile.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "consent/AnalyticsClient.h"
#include "engine/app/Application.h"
#include "engine/app/Haptics.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UISystem.h"
#include "flow/GameApp.h"
#include "flow/ScoreManager.h"

namespace crease {

namespace {

constexpr const char* Usage = "usage: crease --headless [--prefs PATH] [--seed N] [--level-file FILE]";

// How far a scripted swipe travels on the screen.
constexpr float SwipePixels = 200.0f;
// `settle` gives up after this much virtual time.
constexpr float SettleLimitSeconds = 10.0f;
// The start-up scene hands over to the game scene within a frame or two; this bounds the wait.
constexpr int WarmUpFrameLimit = 600;
// A script cannot ask for more than a day of frames in one command.
constexpr long long MaxFramesPerCommand = 60LL * 60 * 60 * 24;

std::optional<long long> ParseWhole(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    if (!text.empty() && text[0] == '+') ++begin;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

engine::Vec2 ScreenDelta(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return {0, SwipePixels};
        case Direction::Down:
            return {0, -SwipePixels};
        case Direction::Left:
            return {-SwipePixels, 0};
        case Direction::Right:
            return {SwipePixels, 0};
    }
    return {};
}

// A folder of its own for a run without --prefs: the preference file and whatever the game keeps
// beside it (the analytics record) go there, and all of it goes when the run ends.
class TemporaryDataFolder {
  public:
    TemporaryDataFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "crease-headless-XXXXXX").string();
        if (ec) pattern = "/tmp/crease-headless-XXXXXX";
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~TemporaryDataFolder() {
        if (folder_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

    bool Ok() const { return !folder_.empty(); }
    std::string PrefsPath() const { return (std::filesystem::path(folder_) / "prefs.sqlite").string(); }

  private:
    std::string folder_;
};

class Session {
  public:
    Session(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void Launch(const HeadlessOptions& options, const std::string& prefsPath) {
        LaunchOptions launch;
        launch.prefsPath = prefsPath;
        launch.seed = options.seed;
        launch.levelFile = options.levelFile;
        launch.headless = true;
        LaunchGame(world(), launch);
        for (int i = 0; i < WarmUpFrameLimit && world().ActiveSceneName() != "Game"; ++i)
            runtime_.RunFrames(1);
        // One frame more: the game scene's objects start and the camera frames the board.
        runtime_.RunFrames(1);
        ForwardLog();
    }

    // Returns false on `quit`.
    bool Execute(const std::string& line, int lineNumber) {
        lineNumber_ = lineNumber;
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        if (tokens.empty() || tokens[0][0] == '#') return true;
        const std::string& command = tokens[0];
        const std::vector<std::string> args(tokens.begin() + 1, tokens.end());
        bool keepGoing = true;
        if (command == "frames") {
            Frames(args);
        } else if (command == "seconds") {
            Seconds(args);
        } else if (command == "settle") {
            if (Expect(args, 0, "settle")) Settle();
        } else if (command == "swipe") {
            Swipe(args);
        } else if (command == "swipe-screen") {
            SwipeScreen(args);
        } else if (command == "undo") {
            if (Expect(args, 0, "undo")) Tap("Undo", "undo");
        } else if (command == "click") {
            if (args.size() != 1)
                Error("click takes the name of a UI object");
            else
                Tap(args[0], "click");
        } else if (command == "press" || command == "move" || command == "release") {
            Pointer(command, args);
        } else if (command == "dump") {
            Dump(args);
        } else if (command == "quit") {
            keepGoing = args.empty();
            if (!keepGoing) Error("quit takes no arguments");
        } else {
            Error("unknown command \"" + command + "\"");
        }
        ForwardLog();
        return keepGoing;
    }

  private:
    engine::World& world() { return runtime_.world(); }

    void Error(const std::string& message) {
        err_ << "error: line " << lineNumber_ << ": " << message << "\n";
    }

    bool Expect(const std::vector<std::string>& args, std::size_t count, const char* usage) {
        if (args.size() == count) return true;
        Error(std::string(usage) + " takes " +
              (count == 0 ? "no arguments" : std::to_string(count) + " arguments"));
        return false;
    }

    // The game's log lines go to standard error as they are written, so that a script's reader sees
    // what the game said next to the errors of the script itself.
    void ForwardLog() {
        const auto& lines = engine::Log::Lines();
        if (lines.size() < forwardedLogLines_) forwardedLogLines_ = 0;  // the log dropped old lines
        for (; forwardedLogLines_ < lines.size(); ++forwardedLogLines_) {
            const engine::LogLine& l = lines[forwardedLogLines_];
            err_ << "[" << engine::Log::LevelName(l.level) << "] " << l.text << "\n";
        }
    }

    void Frames(const std::vector<std::string>& args) {
        std::optional<long long> n = args.size() == 1 ? ParseWhole(args[0]) : std::nullopt;
        if (!n || *n < 0 || *n > MaxFramesPerCommand) {
            Error("frames takes a whole number of frames from 0 to " + std::to_string(MaxFramesPerCommand));
            return;
        }
        for (long long i = 0; i < *n; ++i) runtime_.RunFrames(1);
    }

    void Seconds(const std::vector<std::string>& args) {
        std::optional<float> s = args.size() == 1 ? ParseFloat(args[0]) : std::nullopt;
        if (!s || *s < 0 || *s > static_cast<float>(MaxFramesPerCommand) / 60.0f) {
            Error("seconds takes a number of seconds, 0 or more");
            return;
        }
        runtime_.RunSeconds(*s);
    }

    // Whether a fold or refusal is animating, an undo stage is pending, or input is still queued.
    bool Busy() {
        for (const Click* click : world().FindObjectsOfType<Click>())
            if (click->folding) return true;
        for (const UndoMove* undo : world().FindObjectsOfType<UndoMove>())
            if (undo->RestorePending()) return true;
        return runtime_.input().PendingEventCount() > 0;
    }

    void Settle() {
        const double limit = world().time.realtimeSinceStartup + SettleLimitSeconds;
        while (Busy() && world().time.realtimeSinceStartup < limit) runtime_.RunFrames(1);
        // Not a script error: the game is still busy; the script goes on from where the game is.
        if (Busy())
            err_ << "note: line " << lineNumber_ << ": settle: still busy after "
                 << static_cast<int>(SettleLimitSeconds) << " s\n";
    }

    void Swipe(const std::vector<std::string>& args) {
        std::optional<float> x = args.size() == 3 ? ParseFloat(args[0]) : std::nullopt;
        std::optional<float> z = args.size() == 3 ? ParseFloat(args[1]) : std::nullopt;
        std::optional<Direction> direction = args.size() == 3 ? ParseDirection(args[2]) : std::nullopt;
        if (!x || !z || !direction) {
            Error("swipe takes X Z DIR, with DIR one of Up, Down, Left, Right");
            return;
        }
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            Error("swipe: there is no main camera to aim with");
            return;
        }
        const engine::Vec3 screen = camera->WorldToScreenPoint({*x, 0.0f, *z});
        const engine::Camera::Rect pixels = camera->PixelRect();
        if (screen.x < pixels.x || screen.y < pixels.y || screen.x > pixels.x + pixels.width ||
            screen.y > pixels.y + pixels.height) {
            Error("swipe: world (" + args[0] + ", " + args[1] + ") is not on the screen");
            return;
        }
        runtime_.PerformSwipe({screen.x, screen.y}, ScreenDelta(*direction));
    }

    void SwipeScreen(const std::vector<std::string>& args) {
        std::vector<float> v;
        for (const std::string& a : args)
            if (std::optional<float> f = ParseFloat(a)) v.push_back(*f);
        if (args.size() != 4 || v.size() != 4) {
            Error("swipe-screen takes SX SY DX DY in pixels");
            return;
        }
        runtime_.PerformSwipe({v[0], v[1]}, {v[2], v[3]});
    }

    void Tap(const std::string& name, const char* command) {
        std::optional<engine::Vec2> centre = engine::UISystem::FindClickable(world(), name);
        if (!centre) {
            Error(std::string(command) + ": there is no active UI object named \"" + name + "\" to press");
            return;
        }
        // A player's tap lands on whatever is in front; say so when that is not the named object, so
        // that a script pressing a covered button learns why nothing happened.
        const engine::UIHit hit = engine::UISystem::Raycast(world(), *centre);
        const bool reachesIt =
            hit.object && (hit.object->name == name || [&] {
                for (const engine::Transform* t = hit.object->transform.Parent(); t; t = t->Parent())
                    if (t->gameObject()->name == name) return true;
                return false;
            }());
        if (!reachesIt)
            err_ << "note: line " << lineNumber_ << ": " << command << ": the tap on \"" << name
                 << "\" lands on " << (hit.object ? "\"" + hit.object->name + "\"" : std::string("nothing"))
                 << " in front of it\n";
        runtime_.PerformTap(*centre);
    }

    void Pointer(const std::string& command, const std::vector<std::string>& args) {
        std::optional<float> x = args.size() == 2 ? ParseFloat(args[0]) : std::nullopt;
        std::optional<float> y = args.size() == 2 ? ParseFloat(args[1]) : std::nullopt;
        if (!x || !y) {
            Error(command + " takes SX SY in pixels");
            return;
        }
        engine::InputSystem& input = runtime_.input();
        if (command == "press")
            input.QueuePointerDown({*x, *y});
        else if (command == "move")
            input.QueuePointerMove({*x, *y});
        else
            input.QueuePointerUp({*x, *y});
    }

    void Dump(const std::vector<std::string>& args) {
        const std::string what = args.size() == 1 ? args[0] : "";
        if (what == "board") {
            out_ << FormatBoard(BoardTiles()) << "\n";
        } else if (what == "state") {
            out_ << StateLine() << "\n";
        } else if (what == "prefs") {
            for (const std::string& l : engine::PreferenceStore::Current().DumpLines()) out_ << l << "\n";
        } else if (what == "analytics") {
            for (const std::string& l : AnalyticsClient::Current().RunLines()) out_ << l << "\n";
        } else if (what == "log") {
            for (const engine::LogLine& l : engine::Log::Lines())
                out_ << "log " << engine::Log::LevelName(l.level) << " " << l.text << "\n";
        } else {
            Error("dump takes one of board, state, prefs, analytics, log");
            return;
        }
        out_.flush();
    }

    std::vector<BoardTile> BoardTiles() {
        std::vector<BoardTile> tiles;
        TileCounter* counter = TileCounter::Instance.Get();
        if (!counter) return tiles;
        for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
            const engine::GameObject* o = ref.Get();
            if (!o) continue;
            const engine::Vec3 p = o->transform.Position();
            const Tile* tile = o->GetComponent<Tile>();
            tiles.push_back({p.x, p.z, tile ? tile->number : 0});
        }
        return tiles;
    }

    std::string StateLine() {
        std::string line = "state level=" + std::to_string(ScoreManager::Level) +
                           " coins=" + std::to_string(ScoreManager::Coins());
        const Click* click = world().FindObjectOfType<Click>();
        const UndoMove* undo = world().FindObjectOfType<UndoMove>();
        if (click) line += " swipes=" + std::to_string(click->numOfSwipes);
        if (undo) line += " history=" + std::to_string(undo->listOfPositions.size());
        if (click) line += std::string(" folding=") + (click->folding ? "1" : "0");
        return line;
    }

    engine::Runtime runtime_;
    std::ostream& out_;
    std::ostream& err_;
    int lineNumber_ = 0;
    std::size_t forwardedLogLines_ = 0;
};

}  // namespace

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
    HeadlessOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The front end hands over its whole command line, "--headless" wherever it stood.
        if (arg == "--headless") continue;
        std::string name = arg;
        std::optional<std::string> value;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--prefs" && name != "--seed" && name != "--level-file") {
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
            std::optional<long long> seed = ParseWhole(*value);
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
        err << "crease --headless: " << problem << "\n" << Usage << "\n";
        return 2;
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
        err << "crease --headless: the preference file \"" << prefsPath << "\" cannot be written\n";
        prefs.OpenInMemory();
        engine::Log::SetEcho(true);
        return 2;
    }

    {
        Session session(out, err);
        session.Launch(*options, prefsPath);
        std::string line;
        for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!session.Execute(line, lineNumber)) break;
        }
    }

    // The saves are complete on disk before the temporary folder goes (or the player's file is left).
    prefs.Save();
    prefs.OpenInMemory();
    engine::Application::ResetCurrent();
    engine::Log::SetEcho(true);
    return 0;
}

}  // namespace crease
