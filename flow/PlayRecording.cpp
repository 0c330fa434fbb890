// Reading and writing recordings.
#include "flow/PlayRecording.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "board/Click.h"
#include "board/Tile.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "flow/ScoreManager.h"

namespace crease {

namespace {

// Turns recording text into levels and moves, and writes the same line format while the game runs.
// LoadPlayRecording reads a bounded amount of a file and hands it to ParsePlayRecording, which
// gives either the levels or an error and no levels. On the writing side one stream, held in a
// function static, serves the whole process, so Begin has to open it before Start runs or the
// level and board lines are dropped. Update then finds folds and undos by comparing the current
// state with what it kept from the frame before.
std::unique_ptr<std::ofstream>& File() {
    static std::unique_ptr<std::ofstream> file;
    return file;
}
std::string& FilePath() {
    static std::string path;
    return path;
}

// The whole token has to be a number: "1.5x" stops before the x and gives nullopt, and so do
// infinities and NaN.
std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    auto [end, error] = engine::FromChars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// References that no longer resolve are skipped, and an object without a Tile is listed with
// number 0.
std::vector<BoardTile> TilesInPlay() {
    std::vector<BoardTile> tiles;
    if (TileCounter* counter = TileCounter::Instance.Get())
        for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
            if (const engine::GameObject* o = ref.Get()) {
                const Tile* tile = o->GetComponent<Tile>();
                tiles.push_back(
                    {o->transform.Position().x, o->transform.Position().z, tile ? tile->number : 0});
            }
    return tiles;
}

}  // namespace

PlayRecordingLoad ParsePlayRecording(std::string_view text, std::string_view nameForErrors) {
    PlayRecordingLoad load;
    const std::string name(nameForErrors);
    // Levels read so far are dropped, so a caller never gets the first half of a broken recording.
    auto fail = [&](int line, const std::string& message) {
        load.levels.clear();
        load.error = name + ":" + std::to_string(line) + ": " + message;
        return load;
    };
    std::istringstream in{std::string(text)};
    bool header = false;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // getline removes only the '\n'; with CRLF endings the '\r' left behind would make the
        // header comparison below fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty() || tokens[0][0] == '#') continue;
        if (!header) {
            // The raw line is compared, not its tokens, so even a leading space is refused. Blank
            // and '#' lines may come first.
            if (line != RecordingHeader)
                return fail(lineNumber, "not a Crease recording (expected \"" + std::string(RecordingHeader) +
                                            "\" on its first line)");
            header = true;
            continue;
        }
        const std::string& command = tokens[0];
        if (command == "level") {
            long long level = 0;
            // With a wrong token count the error is already set, so the test below stops at its
            // first condition and never reads a tokens[1] that may not exist.
            auto [end, error] =
                tokens.size() == 2
                    ? std::from_chars(tokens[1].data(), tokens[1].data() + tokens[1].size(), level)
                    : std::from_chars_result{nullptr, std::errc::invalid_argument};
            // "7x" fails because parsing ends before the x. The upper limit keeps the later cast
            // to int in range.
            if (error != std::errc{} || end != tokens[1].data() + tokens[1].size() || level < 1 ||
                level > 1'000'000'000)
                return fail(lineNumber, "level takes a level number from 1");
            load.levels.push_back({static_cast<int>(level), "", {}});
        } else if (command == "board") {
            if (load.levels.empty()) return fail(lineNumber, "a board line before any level line");
            // Cutting from the word itself drops any indentation; the rest of the line is kept as
            // text and not checked here.
            load.levels.back().board = line.substr(line.find("board"));
        } else if (command == "fold" || command == "undo") {
            if (load.levels.empty()) return fail(lineNumber, "a move before any level line");
            RecordedMove move;
            if (command == "undo") {
                if (tokens.size() != 1) return fail(lineNumber, "undo takes nothing after it");
                move.undo = true;
            } else {
                // A wrong token count leaves all three values empty, so the single check below
                // covers both a bad count and a bad value.
                std::optional<float> x = tokens.size() == 4 ? ParseFloat(tokens[1]) : std::nullopt;
                std::optional<float> z = tokens.size() == 4 ? ParseFloat(tokens[2]) : std::nullopt;
                std::optional<Direction> d = tokens.size() == 4 ? ParseDirection(tokens[3]) : std::nullopt;
                if (!x || !z || !d)
                    return fail(lineNumber, "fold takes X Z DIR, with DIR one of Up, Down, Left, Right");
                move.x = *x;
                move.z = *z;
                move.direction = *d;
            }
            load.levels.back().moves.push_back(move);
        } else {
            return fail(lineNumber, "unknown line \"" + command + "\"");
        }
    }
    if (!header) {
        load.error = name + ": not a Crease recording (it is empty)";
        return load;
    }
    if (load.levels.empty()) load.error = name + ": the recording holds no level";
    return load;
}

PlayRecordingLoad LoadPlayRecording(const std::string& path) {
    std::error_code ec;
    // Checked first because some platforms let a directory be opened as a stream; the error_code
    // form reports trouble without throwing.
    if (std::filesystem::is_directory(path, ec)) return {{}, path + ": is a directory, not a recording"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, path + ": cannot be read"};
    std::string text;
    // Asking for one byte more than the limit shows an oversized file without reading all of it:
    // 4194304 bytes pass, 4194305 do not. The buffer is then cut to what was really read.
    text.resize(MaxRecordingBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxRecordingBytes)
        return {{}, path + ": larger than " + std::to_string(MaxRecordingBytes) + " bytes, not a recording"};
    if (text.find('\0') != std::string::npos) return {{}, path + ": not a Crease recording (binary data)"};
    return ParsePlayRecording(text, path);
}

bool PlayRecorder::Begin(const std::string& path) {
    // Any earlier recording is closed before the new path is opened, which matters when both are
    // the same file.
    File().reset();
    FilePath() = path;
    if (path.empty()) return true;
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file) {
        engine::Log::Error(path + ": the recording cannot be written; this run is not recorded");
        FilePath().clear();
        return false;
    }
    *file << RecordingHeader << "\n";
    file->flush();
    // The stream is stored only once it has opened; after a failure File() stays null, and Write
    // quietly does nothing.
    File() = std::move(file);
    return true;
}

bool PlayRecorder::Recording() {
    return File() != nullptr;
}

void PlayRecorder::Write(const std::string& line) {
    std::ofstream* file = File().get();
    if (!file) return;
    // Flushed line by line: a recording is most wanted of a run that ended badly.
    *file << line << "\n";
    file->flush();
}

void PlayRecorder::Start() {
    click = world().FindObjectOfType<Click>();
    undo = world().FindObjectOfType<UndoMove>();
    // Starts from the list's present length. Left at 0 with three entries already there, a first
    // undo down to two would not look like a shrink and would be missed.
    if (const UndoMove* u = undo.Get()) history = u->listOfPositions.size();
    Write("level " + std::to_string(ScoreManager::Level));
    Write(FormatBoard(TilesInPlay()));
}

void PlayRecorder::Update() {
    const Click* c = click.Get();
    const UndoMove* u = undo.Get();
    if (!c || !u) return;
    // A fold is written as it starts: the staying side's first tile is still where it lay, and any
    // tile of the group selects the same group.
    const bool folding = c->folding && !c->invalidFold;
    // Only the change from not folding to folding writes a line, so a fold lasting thirty frames
    // is recorded once.
    if (folding && !wasFolding)
        if (TileCounter* counter = TileCounter::Instance.Get();
            counter && !counter->stationaryTiles.empty()) {
            const engine::Vec3 at = counter->stationaryTiles.front();
            Write("fold " + FormatCoordinate(at.x) + " " + FormatCoordinate(at.z) + " " +
                  DirectionName(c->swipeDir));
        }
    wasFolding = folding;
    const std::size_t now = u->listOfPositions.size();
    // A list going from 3 entries to 2 is an undo; growth writes nothing and only moves the mark
    // for the next frame.
    if (now < history) Write("undo");
    history = now;
}

}  // namespace crease
