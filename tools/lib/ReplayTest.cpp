// Recordings: a play recorded and replayed ends on the same board; the solver's solution of every
// shipped level, written as a recording, wins each level in its par; recordings that cannot be
// used are refused with a message that names them, and a level whose board changed is skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/LevelFile.h"
#include "flow/LevelCatalogueFile.h"
#include "flow/PlayRecording.h"
#include "tools/lib/HeadlessDriver.h"
#include "tools/lib/Solver.h"

namespace crease {
namespace {

// The closing slash lets relative names, such as the catalogue's file entries, be appended as they
// are.
const std::string Assets = std::string(CREASE_SOURCE_DIR) + "/assets/";

// The status starts at -1, which no test here expects, so a run that never set it cannot pass for
// a success (0) or a refusal (2).
struct Played {
    int status = -1;
    std::string out, err;
};

// Runs the driver inside the test process, with string streams in place of the console. A replay
// is given an empty script, since its moves come from the recording.
Played Drive(const std::string& script, const std::vector<std::string>& args) {
    std::istringstream in(script);
    std::ostringstream out, err;
    Played run;
    run.status = RunHeadless(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

class ReplayTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's files. Within
    // one process TearDown removes the folder before the next test makes it again.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("crease-replay-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Binary mode keeps line ends and zero bytes exactly as given. The unnamed stream is destroyed
    // at the end of its statement, so the file is closed before its path is handed to the driver.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path folder;
};

TEST_F(ReplayTest, ARecordedPlayReplaysToTheSameBoard) {
    const std::string recording = (folder / "play.rec").string();
    // Level 1 won, then level 2 with a fold taken back and a refusal between.
    Played played = Drive(
        "click Play\nsettle\nswipe 0.5 0 Left\nsettle\nframes 400\n"
        "swipe -0.5 0.5 Right\nsettle\nundo\nsettle\nswipe 0.5 0.5 Down\nsettle\nswipe 0.5 -0.5 "
        "Left\nsettle\n"
        "dump board\n",
        {"--record", recording});
    ASSERT_EQ(played.status, 0) << played.err;
    const PlayRecordingLoad load = LoadPlayRecording(recording);
    ASSERT_TRUE(load.Ok()) << load.error;
    ASSERT_EQ(load.levels.size(), 2u);
    // An undo is recorded as a move of its own and does not erase the fold it takes back.
    EXPECT_EQ(load.levels[1].moves.size(), 4u) << "three folds and an undo";
    Played replayed = Drive("", {"--replay", recording});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    // Three folds less the one undone give folds=2. The tail is whatever the live play dumped, so
    // level 2's end board is compared with the play itself and not with a fixed text.
    EXPECT_EQ(replayed.out,
              "replay level=1 folds=1 won=true\nboard 1: -0.5,0=4\n"
              "replay level=2 folds=2 won=true\n" +
                  played.out);
}

TEST_F(ReplayTest, TheSolversSolutionOfEveryShippedLevelWinsItInPar) {
    const LevelCatalogueLoad catalogue = LoadLevelCatalogueFile(Assets + "data/LevelsData.json");
    ASSERT_TRUE(catalogue.Ok()) << catalogue.error;
    std::string text = std::string(RecordingHeader) + "\n";
    std::string expected;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelParseResult parsed = LoadLevelFile(Assets + catalogue.levels[i].file);
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        // The solver searches breadth first, so its solution is a shortest one. Expecting folds
        // equal to par below therefore also fails when a level's par is above or below that
        // minimum.
        const SolveResult solution = Solver().Solve(parsed.level->tiles);
        ASSERT_EQ(solution.status, SolveStatus::Solved) << catalogue.levels[i].file;
        // Levels count from 1 in a recording but from 0 in the catalogue. The board comes from the
        // same parsed file that was solved, so the replay has no reason to skip the level.
        text += "level " + std::to_string(i + 1) + "\n" + FormatBoard(parsed.level->tiles) + "\n";
        for (const SolveStep& step : solution.steps)
            text += "fold " + FormatCoordinate(step.x) + " " + FormatCoordinate(step.z) + " " +
                    DirectionName(step.direction) + "\n";
        expected += "replay level=" + std::to_string(i + 1) +
                    " folds=" + std::to_string(catalogue.levels[i].par) + " won=true\n";
    }
    Played replayed = Drive("", {"--replay", Write("solutions.rec", text)});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    std::string lines;
    std::istringstream in(replayed.out);
    // The replay also prints board lines, which par says nothing about. Searching backwards from
    // position 0 can match only at the start of a line, so this keeps just the summaries.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("replay ", 0) == 0) lines += line + "\n";
    EXPECT_EQ(lines, expected) << replayed.err;
}

TEST_F(ReplayTest, UnusableRecordingsAreRefusedAndAChangedLevelIsSkipped) {
    struct Case {
        const char* name;
        // A std::string with an explicit length, because binary.rec holds zero bytes at which a
        // plain C string would end.
        std::string text;
        const char* message;
    };
    const std::string header = std::string(RecordingHeader) + "\n";
    const Case cases[] = {
        {"foreign.rec", "board 2: 0,0=2\n", "not a Crease recording"},
        {"binary.rec", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "binary data"},
        {"empty.rec", "", "it is empty"},
        {"nolevel.rec", header, "holds no level"},
        {"move-first.rec", header + "fold 0 0 Up\n", ":2: a move before any level line"},
        {"bad-dir.rec", header + "level 1\nfold 0 0 Sideways\n", ":3: fold takes X Z DIR"},
        {"bad-level.rec", header + "level -4\n", ":2: level takes a level number"},
        {"unknown.rec", header + "level 1\njump 3\n", ":3: unknown line \"jump\""},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        Played run = Drive("", {"--replay", path});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // Empty output shows that the recording was refused before anything in it was replayed.
        EXPECT_EQ(run.out, "") << c.name;
    }
    Played missing = Drive("", {"--replay", (folder / "none.rec").string()});
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
    Played directory = Drive("", {"--replay", folder.string()});
    EXPECT_NE(directory.err.find("is a directory"), std::string::npos) << directory.err;

    // Level 1's board is no longer the one recorded: it is skipped with a message, and the level
    // after it is still replayed.
    const std::string changed =
        Write("changed.rec", header +
                                 "level 1\nboard 2: -0.5,0=4 0.5,0=4\nfold 0.5 0 Left\n"
                                 "level 2\nfold 0.5 0.5 Right\n");
    Played run = Drive("", {"--replay", changed});
    // A skipped level does not make the run fail, and neither does level 2 ending unwon.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("level 1 is not the recorded board any more"), std::string::npos) << run.err;
    // The output has to begin with level 2's summary, so nothing may be printed for level 1 ahead
    // of it. Level 2 has no board line in this recording and is replayed all the same.
    EXPECT_EQ(run.out.rfind("replay level=2 folds=1 won=false\n", 0), 0u) << run.out;
}

}  // namespace
}  // namespace crease
