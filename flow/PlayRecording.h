// Recordings of play: the levels played and their folds, as a small text file that a replay plays
// back through the same input path as a player's swipes.
//
//     crease-recording 1
//     level 3
//     board 4: -1,0.5=2 0,0.5=2 -1,-0.5=4 0,-0.5=4
//     fold -1 0.5 Right
//     undo
//     fold 0 -0.5 Up
//
// A "level" line starts a level as it was loaded; the "board" line after it is its starting board,
// exactly as `dump board` prints it, so that a replay can tell when the catalogue no longer holds that
// board); "fold X Z DIR" is a fold that happened, swiping the tile at world (X, Z) towards the screen
// direction DIR; "undo" is an undo that took a fold back. Refusals change nothing and are not recorded. Lines
// starting with '#' and blank lines are ignored.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Direction.h"
#include "board/LevelFile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class Click;
class UndoMove;

struct RecordedMove {
    bool undo = false;
    float x = 0;
    float z = 0;
    Direction direction = Direction::Up;
};

struct RecordedLevel {
    int level = 1;
    std::string board;  // "board N: ..." as the level started
    std::vector<RecordedMove> moves;
};

struct PlayRecordingLoad {
    std::vector<RecordedLevel> levels;
    std::string error;  // "FILE:LINE: ..." or "FILE: ..."

    bool Ok() const { return error.empty(); }
};

inline constexpr std::string_view RecordingHeader = "crease-recording 1";
// A recording is a few kilobytes a level; anything far larger is not one.
inline constexpr std::size_t MaxRecordingBytes = 4u << 20;

PlayRecordingLoad ParsePlayRecording(std::string_view text, std::string_view nameForErrors);
PlayRecordingLoad LoadPlayRecording(const std::string& path);

// Writes what is played into the recording file of the run (LaunchOptions::recordPath): a level
// line when a board starts, then its folds and undos as they happen.
class PlayRecorder : public engine::Behaviour<PlayRecorder> {
  public:
    // After the board's own per-frame work, so that a fold's swipe has been classified.
    static constexpr int ExecutionOrder = 60;

    // Opens (empties) the run's recording file; an empty path stops recording. False, with the
    // problem logged, when the file cannot be written.
    static bool Begin(const std::string& path);
    static bool Recording();

    void Start() override;
    void Update() override;

  private:
    static void Write(const std::string& line);

    engine::Ref<Click> click;
    engine::Ref<UndoMove> undo;
    bool wasFolding = false;
    std::size_t history = 0;
};

}  // namespace crease
