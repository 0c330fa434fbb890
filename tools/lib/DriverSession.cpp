// The driver's commands on a game someone else runs.
#include "tools/lib/DriverSession.h"

#include <cstdio>

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>

#include "board/Click.h"
#include "board/Direction.h"
#include "board/LevelFile.h"
#include "board/Tile.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "consent/AnalyticsClient.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "flow/FoldAdvisor.h"
#include "flow/LevelResults.h"
#include "flow/ScoreManager.h"
#include "runner/RunnerRound.h"
#include "runner/RunnerScene.h"
#include "store/Store.h"

namespace crease {

namespace {

// Screen y grows upward here, so Up is a positive y and Down a negative one; Right becomes {200,
// 0}. Swipe adds this travel to the screen point it has aimed at.
engine::Vec2 ScreenDelta(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return {0, DriverSession::SwipePixels};
        case Direction::Down:
            return {0, -DriverSession::SwipePixels};
        case Direction::Left:
            return {-DriverSession::SwipePixels, 0};
        case Direction::Right:
            return {DriverSession::SwipePixels, 0};
    }
    // Reached only by a value outside the four cases, which a cast could produce; without it the
    // function would end with no return.
    return {};
}

// Reads x and z and drops y, because the board lies flat in the xz plane. The result keeps the
// order of playableTiles, and is empty when no TileCounter instance exists.
std::vector<BoardTile> BoardTiles() {
    std::vector<BoardTile> tiles;
    TileCounter* counter = TileCounter::Instance.Get();
    if (!counter) return tiles;
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        const engine::GameObject* o = ref.Get();
        // The list can hold references whose object is gone; those entries are skipped.
        if (!o) continue;
        const engine::Vec3 p = o->transform.Position();
        const Tile* tile = o->GetComponent<Tile>();
        // An object without a Tile component is still listed, with number 0, so its place on the
        // board shows in the dump.
        tiles.push_back({p.x, p.z, tile ? tile->number : 0});
    }
    return tiles;
}

}  // namespace

std::vector<BoardTile> DriverSession::BoardInPlay() {
    return BoardTiles();
}

// from_chars takes no leading space and no '+', and reports a value too large for long long as an
// error. The end test refuses leftovers: "12x" parses as 12 but stops at the x, so the result is
// none, while "-3" gives -3.
std::optional<long long> ParseWholeNumber(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A leading '+' is stepped over before the parse. The isfinite test matters to callers: a NaN is
// neither below 0 nor above a maximum, so the range check in Seconds would let it through.
std::optional<float> ParseScriptFloat(const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    if (!text.empty() && text[0] == '+') ++begin;
    auto [end, error] = engine::FromChars(begin, text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The runtime and both streams are held by reference and must outlive the session; the frame
// runner is moved in and owned.
DriverSession::DriverSession(engine::Runtime& runtime, FrameRunner runFrame, std::ostream& out,
                             std::ostream& err)
    : runtime_(runtime), runFrame_(std::move(runFrame)), out_(out), err_(err) {}

// Every command's frames pass through here, so one refused frame ends the run: stopped_ is not
// cleared again, and later calls return false without calling the runner.
bool DriverSession::RunFrame(bool mayBeLast) {
    if (stopped_) return false;
    mayBeLast_ = mayBeLast;
    // A script's frames are virtual: the advisor's answer to a board is in by the next frame, as
    // it would be on a real clock, whatever else the machine is doing.
    FoldAdvisor::WaitIdle();
    // mayBeLast_ has to be set before this call, since the owner reads FrameMayBeLast from inside
    // its frame.
    if (!runFrame_(FrameSeconds)) stopped_ = true;
    // Back to the default, so that a value of false does not outlast the frame it described.
    mayBeLast_ = true;
    return !stopped_;
}

// The count lives inside the mutable lambda, so each gesture needs a runner of its own to start
// from 0. For 3 frames it passes false, false, true to RunFrame. The float argument is ignored
// because RunFrame always uses FrameSeconds.
DriverSession::FrameRunner DriverSession::GestureRunner(int frames) {
    return [this, frames, run = 0](float) mutable { return RunFrame(++run >= frames); };
}

// Reaching the limit of 600 frames, 10 virtual seconds, is not reported as an error. After a
// refused frame the extra RunFrame below does nothing but return false.
void DriverSession::WarmUp() {
    for (int i = 0; i < WarmUpFrameLimit && world().ActiveSceneName() != "Game"; ++i)
        if (!RunFrame()) break;
    // One frame more: the game scene's objects start and the camera frames the board.
    RunFrame();
    ForwardNewLogLines();
}

bool DriverSession::Execute(const std::string& line, int lineNumber) {
    if (stopped_) return false;
    lineNumber_ = lineNumber;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    // A word read with >> has at least one character, so the first one can be looked at once
    // tokens is known not to be empty. Only a '#' that opens the line makes a comment: "frames 2 #
    // wait" has three arguments and is an error.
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
        // A name may hold spaces, as the settings' "Reduce Motion" does: the rest of the line is it.
        if (args.empty()) {
            Error("click takes the name of a UI object");
        } else {
            // The words are joined again with single spaces, so a name with two spaces in a row
            // cannot be reached from a script.
            std::string name = args[0];
            for (std::size_t i = 1; i < args.size(); ++i) name += " " + args[i];
            Tap(name, "click");
        }
    } else if (command == "press" || command == "move" || command == "release") {
        Pointer(command, args);
    } else if (command == "dump") {
        Dump(args);
    } else if (command == "quit") {
        // A malformed quit is an error like any other: the run goes on.
        if (args.empty())
            keepGoing = false;
        else
            Error("quit takes no arguments");
    } else {
        Error("unknown command \"" + command + "\"");
    }
    // Runs after the command, failed or not, so the game's lines follow the errors and notes of
    // the command that caused them. Blank lines and comments return before this point.
    ForwardNewLogLines();
    // A script error leaves this true: errors are counted in errors_ and the owner decides what
    // they mean for the run.
    return keepGoing && !stopped_;
}

// Only reports and counts; the caller must return by itself. The line number is the one given to
// the latest Execute.
void DriverSession::Error(const std::string& message) {
    ++errors_;
    // Messages quote the script's words, which may hold anything a file can: a control byte among
    // them must reach the terminal as text, not as a command to it.
    err_ << "error: line " << lineNumber_ << ": " << engine::EscapeControlCharacters(message) << "\n";
}

bool DriverSession::Expect(const std::vector<std::string>& args, std::size_t count, const char* usage) {
    if (args.size() == count) return true;
    Error(std::string(usage) + " takes " +
          (count == 0 ? "no arguments" : std::to_string(count) + " arguments"));
    return false;
}

// The game's log lines go to standard error as they are written, so that a script's reader sees
// what the game said next to the errors of the script itself.
void DriverSession::ForwardNewLogLines() {
    if (!forwardLog_) return;
    const auto& lines = engine::Log::Lines();
    if (lines.size() < forwardedLogLines_) forwardedLogLines_ = 0;  // the log dropped old lines
    // forwardedLogLines_ is the index of the next line to send and is kept between calls, so a
    // call prints what was added since the last one. While forwarding is off it does not move, so
    // turning it on later also sends the earlier lines the log still holds.
    for (; forwardedLogLines_ < lines.size(); ++forwardedLogLines_) {
        const engine::LogLine& l = lines[forwardedLogLines_];
        err_ << "[" << engine::Log::LevelName(l.level) << "] " << l.text << "\n";
    }
}

void DriverSession::Frames(const std::vector<std::string>& args) {
    // A wrong number of arguments becomes an empty value too, so one test and one message cover
    // every bad form. "frames 0" is valid and runs nothing.
    std::optional<long long> n = args.size() == 1 ? ParseWholeNumber(args[0]) : std::nullopt;
    if (!n || *n < 0 || *n > MaxFramesPerCommand) {
        Error("frames takes a whole number of frames from 0 to " + std::to_string(MaxFramesPerCommand));
        return;
    }
    // The length is known, so only the frame with i + 1 == n is marked as the possible last; with
    // n = 3 that is i = 2.
    for (long long i = 0; i < *n; ++i)
        if (!RunFrame(i + 1 == *n)) return;
}

void DriverSession::Seconds(const std::vector<std::string>& args) {
    std::optional<float> s = args.size() == 1 ? ParseScriptFloat(args[0]) : std::nullopt;
    // The upper bound is the same day of frames as for the frames command: 5184000 / 60 = 86400
    // seconds.
    if (!s || *s < 0 || *s > static_cast<float>(MaxFramesPerCommand) / 60.0f) {
        Error("seconds takes a number of seconds, 0 or more");
        return;
    }
    // Frames until the real (virtual) clock has moved on by S; the hair of slack keeps a whole
    // number of frames from becoming one more through rounding.
    const double end = world().time.realtimeSinceStartup + *s - 1e-7;
    // The loop ends when the clock reaches the end or a frame is refused, so the runner must move
    // the clock on. For 0.05 s, three frames, the flag is false for the first and true for the
    // other two: the margin of two frames allows for rounding.
    while (world().time.realtimeSinceStartup < end)
        if (!RunFrame(world().time.realtimeSinceStartup + 2 * FrameSeconds >= end)) return;
}

// Whether a fold or refusal is animating, an undo stage is pending, or input is still queued.
bool DriverSession::Busy() {
    for (const Click* click : world().FindObjectsOfType<Click>())
        if (click->folding) return true;
    for (const UndoMove* undo : world().FindObjectsOfType<UndoMove>())
        if (undo->RestorePending()) return true;
    // Queued input counts as busy because it may yet start a fold: after a "press", which runs no
    // frame, settle still has work to do.
    return runtime_.input().PendingEventCount() > 0;
}

void DriverSession::Settle() {
    const double limit = world().time.realtimeSinceStartup + SettleLimitSeconds;
    // Busy is asked before the first frame, so settling an idle game runs none. The length is
    // unknown beforehand, hence the default flag that any frame may be the last.
    while (Busy() && world().time.realtimeSinceStartup < limit)
        if (!RunFrame()) return;
    // Not a script error: the game is still busy; the script goes on from where the game is.
    if (Busy())
        err_ << "note: line " << lineNumber_ << ": settle: still busy after "
             << static_cast<int>(SettleLimitSeconds) << " s\n";
}

void DriverSession::Swipe(const std::vector<std::string>& args) {
    std::optional<float> x = args.size() == 3 ? ParseScriptFloat(args[0]) : std::nullopt;
    std::optional<float> z = args.size() == 3 ? ParseScriptFloat(args[1]) : std::nullopt;
    std::optional<Direction> direction = args.size() == 3 ? ParseDirection(args[2]) : std::nullopt;
    // All arguments and the aim are checked before the gesture starts, so a rejected swipe queues
    // no input and runs no frame.
    if (!x || !z || !direction) {
        Error("swipe takes X Z DIR, with DIR one of Up, Down, Left, Right");
        return;
    }
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        Error("swipe: there is no main camera to aim with");
        return;
    }
    // Y is 0 because the script names a point on the board's plane. The projected start must fall
    // within the camera's pixel rectangle, edges included.
    const engine::Vec3 screen = camera->WorldToScreenPoint({*x, 0.0f, *z});
    const engine::Camera::Rect pixels = camera->PixelRect();
    if (screen.x < pixels.x || screen.y < pixels.y || screen.x > pixels.x + pixels.width ||
        screen.y > pixels.y + pixels.height) {
        Error("swipe: world (" + args[0] + ", " + args[1] + ") is not on the screen");
        return;
    }
    runtime_.PerformSwipe(GestureRunner(engine::Runtime::SwipeFrames), {screen.x, screen.y},
                          ScreenDelta(*direction));
}

void DriverSession::SwipeScreen(const std::vector<std::string>& args) {
    std::vector<float> v;
    for (const std::string& a : args)
        if (std::optional<float> f = ParseScriptFloat(a)) v.push_back(*f);
    // Both counts are needed. "1 2 x 4" has four words but three numbers, and "1 2 x 3 4" has four
    // numbers but five words.
    if (args.size() != 4 || v.size() != 4) {
        Error("swipe-screen takes SX SY DX DY in pixels");
        return;
    }
    runtime_.PerformSwipe(GestureRunner(engine::Runtime::SwipeFrames), {v[0], v[1]}, {v[2], v[3]});
}

// Shared by click and undo; the command word serves only the messages. The object is looked up by
// name, but the press goes to a screen position, as a player's would.
void DriverSession::Tap(const std::string& name, const char* command) {
    std::optional<engine::Vec2> centre = engine::UISystem::FindClickable(world(), name);
    if (!centre) {
        Error(std::string(command) + ": there is no active UI object named \"" + name + "\" to press");
        return;
    }
    // A player's tap lands on whatever is in front; say so when that is not the named object, so
    // that a script pressing a covered button learns why nothing happened.
    const engine::UIHit hit = engine::UISystem::Raycast(world(), *centre);
    // The front object counts as the target when it or one of its ancestors bears the name, since
    // a button's label is often a child drawn over it. The comparison is by name, not by identity.
    const bool reachesIt =
        hit.object && (hit.object->name == name || [&] {
            for (const engine::Transform* t = hit.object->transform.Parent(); t; t = t->Parent())
                if (t->gameObject()->name == name) return true;
            return false;
        }());
    if (!reachesIt)
        err_ << "note: line " << lineNumber_ << ": " << command << ": the tap on \""
             << engine::EscapeControlCharacters(name) << "\" lands on "
             << (hit.object ? "\"" + engine::EscapeControlCharacters(hit.object->name) + "\""
                            : std::string("nothing"))
             << " in front of it\n";
    // The tap is made even when something covers the target; the note above is not counted as an
    // error.
    runtime_.PerformTap(GestureRunner(engine::Runtime::TapFrames), *centre);
}

void DriverSession::Pointer(const std::string& command, const std::vector<std::string>& args) {
    std::optional<float> x = args.size() == 2 ? ParseScriptFloat(args[0]) : std::nullopt;
    std::optional<float> y = args.size() == 2 ? ParseScriptFloat(args[1]) : std::nullopt;
    if (!x || !y) {
        Error(command + " takes SX SY in pixels");
        return;
    }
    // These commands only queue an event and run no frame, so the game sees it once a later
    // command runs one. Execute passes just three words here, which is why the last branch can
    // stand for release.
    engine::InputSystem& input = runtime_.input();
    if (command == "press")
        input.QueuePointerDown({*x, *y});
    else if (command == "move")
        input.QueuePointerMove({*x, *y});
    else
        input.QueuePointerUp({*x, *y});
}

void DriverSession::Dump(const std::vector<std::string>& args) {
    // A missing or surplus argument becomes an empty word, which matches no branch and ends in the
    // error below.
    const std::string what = args.size() == 1 ? args[0] : "";
    if (what == "board") {
        out_ << FormatBoard(BoardTiles()) << "\n";
    } else if (what == "state") {
        out_ << StateLine() << "\n";
    } else if (what == "prefs") {
        for (const std::string& l : engine::PreferenceStore::Current().DumpLines()) out_ << l << "\n";
    } else if (what == "analytics") {
        for (const std::string& l : AnalyticsClient::Current().RunLines()) out_ << l << "\n";
    } else if (what == "runner") {
        const std::string code = RunnerLevelCode(world());
        if (code.empty()) {
            Error("dump runner: the runner mode is not loaded");
            return;
        }
        out_ << "runner code " << code << "\n";
    } else if (what == "log") {
        for (const engine::LogLine& l : engine::Log::Lines())
            out_ << "log " << engine::Log::LevelName(l.level) << " " << l.text << "\n";
    } else {
        Error("dump takes one of board, state, prefs, analytics, log, runner");
        return;
    }
    // Flushed after each dump, so that a reader on a pipe gets the answer before the next command
    // runs.
    out_.flush();
}

// A field appears only when its source exists: swipes and folding need a Click, history and folds
// an UndoMove, skin a Store. A reader should find fields by name rather than by position.
std::string DriverSession::StateLine() {
    std::string line = "state level=" + std::to_string(ScoreManager::Level) +
                       " coins=" + std::to_string(ScoreManager::Coins());
    const Click* click = world().FindObjectOfType<Click>();
    const UndoMove* undo = world().FindObjectOfType<UndoMove>();
    if (click) line += " swipes=" + std::to_string(click->numOfSwipes);
    if (undo) line += " history=" + std::to_string(undo->listOfPositions.size());
    if (click) line += std::string(" folding=") + (click->folding ? "1" : "0");
    if (undo) line += " folds=" + std::to_string(LevelResults::Folds(undo));
    // Built here but appended later, because par and stars come before it in puzzle mode and are
    // absent in runner mode.
    std::string skin;
    if (const Store* store = Store::Get.Get()) {
        const ItemDataPtr item = store->CurrentItem();
        skin = " skin=" + (item ? item->Name() : std::string("none"));
    }
    const RunnerRound* runner = RunnerRound::Instance.Get();
    if (!runner) {
        line += " par=" + std::to_string(LevelResults::ParOfLevel(ScoreManager::Level));
        line += " stars=" + std::to_string(LevelResults::LastStars);
        return line + skin + " mode=puzzle";
    }
    // Runner mode gives two lines. A distance of 12.5 at speed 6 with 3 coins ends in
    // "mode=runner", then "runner distance=12.50 speed=6.00 coins=3". snprintf cuts off at the
    // buffer's size, and the coins are appended outside it.
    char figures[96];
    std::snprintf(figures, sizeof figures,
                  " mode=runner\nrunner distance=%.2f speed=%.2f coins=", runner->Distance(),
                  static_cast<double>(runner->Speed()));
    return line + skin + figures + std::to_string(ScoreManager::Coins());
}

}  // namespace crease
