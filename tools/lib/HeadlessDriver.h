// The headless driver: `crease --headless [--prefs PATH] [--seed N] [--level-file FILE]` runs the
// real game without window, GPU or sound device on a virtual clock of 1/60 s per frame, reading
// one command a line and printing only what `dump` commands print. The protocol is a contract
// shared with tools and outside checks; see HEADLESS.md for every command and output format.
//
// Before the first command the driver lets the game start: frames run until the game scene has
// loaded and its objects have started, so that the camera frames the board before a script's first
// swipe (at most a few frames).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace crease {

struct HeadlessOptions {
    // Empty: a fresh temporary preference file, removed when the run ends.
    std::string prefsPath;
    std::uint32_t seed = 1;
    std::string levelFile;
    // --record FILE: what is played is written there. --replay FILE: that recording is played back
    // instead of reading commands, each level ending in "replay level=L folds=N won=true|false" and
    // its board.
    std::string recordPath;
    std::string replayPath;
    // --watch: the level on the board is loaded again when its file changes on disk.
    bool watch = false;
};

// Reads the options of a headless run ("--headless" itself is skipped wherever it stands). None
// and a message when they are unusable.
std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args, std::string& error);

// Runs a whole session: options, then the commands of `in` until `quit` or the end of the input.
// Dump lines go to `out`; errors (`error: line N: ...`), the game's log lines and everything else
// go to `err`. Returns the exit status: 0, or 2 when the options were unusable.
int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace crease
