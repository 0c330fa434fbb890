// The headless driver through RunHeadless with string streams: the protocol's output formats, its
// errors, the error board of a malformed level file, determinism, and a solver's solution replayed
// until the level is won.
#include "tools/lib/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "board/LevelFile.h"
#include "tools/lib/Solver.h"

namespace crease {
namespace {

// Builds an absolute path from the source directory compiled in, so the tests find their level
// files whatever folder they are started from: "pair.txt" becomes
// CREASE_SOURCE_DIR/tests/fixtures/headless/pair.txt.
std::string Fixture(const std::string& name) {
    return std::string(CREASE_SOURCE_DIR) + "/tests/fixtures/headless/" + name;
}

// What one run left behind. The status starts at -1, which RunHeadless does not return (it gives 0
// or 2), so an unset status cannot pass for a real one.
struct Session {
    int status = -1;
    std::string out;
    std::string err;
};

// Each call is a complete run: RunHeadless sets up the log, device, preferences and runtime again
// and takes them down before returning. Two calls therefore share saves only when both are given
// the same --prefs file.
Session Drive(const std::string& script, std::vector<std::string> args = {}) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    Session run;
    run.status = RunHeadless(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Splits on newlines and drops them, so the newline that ends a dump adds no empty last element:
// "a\nb\n" gives two lines, not three.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The first state dump comes while the fold is still moving, hence folding=1 with swipes=0 and
// history=1. Only after settle have the two 2s become a 4 at 0.5,0, with swipes and folds at 1 and
// history at 2. The comment and the blank line must print nothing.
TEST(HeadlessDriver, PlaysALevelFileAndDumpsTheBoardExactly) {
    Session run = Drive(
        "# a comment, then a blank line\n"
        "\n"
        "dump board\n"
        "swipe -0.5 0 Right\n"
        "dump state\n"
        "settle\n"
        "dump board\n"
        "dump state\n",
        {"--level-file", Fixture("pair.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"board 2: -0.5,0=2 0.5,0=2",
                                                        "state level=1 coins=0 swipes=0 history=1 folding=1 "
                                                        "folds=0 par=0 stars=0 skin=classic mode=puzzle",
                                                        "board 1: 0.5,0=4",
                                                        "state level=1 coins=0 swipes=1 history=2 folding=0 "
                                                        "folds=1 par=0 stars=0 skin=classic mode=puzzle"}));
    // The error stream also carries the game's log lines, because RunHeadless turns log forwarding
    // on. The test therefore looks for the "error:" of a failed command instead of expecting an
    // empty stream.
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
}

TEST(HeadlessDriver, UndoPressesTheButtonAsAPlayerWould) {
    const std::string script =
        "frames 2\n"
        "click ConsentPlay\n"
        "swipe -1.5 0.5 Right\n"
        "settle\n"
        "dump board\n"
        "click Play\n"
        "frames 30\n"
        "undo\n"
        "settle\n"
        "dump board\n";
    Session run = Drive(script, {"--level-file", Fixture("six-folds.txt")});
    // The swipe folds the 2 at -1.5,0.5 onto the 2 at -0.5,0.5, which leaves six tiles with a 4
    // there. The undo must bring back both 2s, and so the seventh tile.
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "board 6: -1.5,-0.5=4 -0.5,-0.5=4 -0.5,0.5=4 0.5,-0.5=8 0.5,0.5=4 1.5,0.5=8",
                  "board 7: -1.5,-0.5=4 -1.5,0.5=2 -0.5,-0.5=4 -0.5,0.5=2 0.5,-0.5=8 0.5,0.5=4 1.5,0.5=8"}))
        << run.err;
    // The fold that leaves one tile wins, and the win stands.
    Session won = Drive(
        "frames 2\nclick ConsentPlay\nswipe 0.5 0 Left\nsettle\ndump board\nclick Play\nframes "
        "30\nundo\nsettle\n"
        "dump board\n",
        {"--level-file", Fixture("pair.txt")});
    // Both dumps must match: the single 4 at -0.5,0 is still there after the undo, where a working
    // undo would have shown two 2s again.
    EXPECT_EQ(Lines(won.out), (std::vector<std::string>{"board 1: -0.5,0=4", "board 1: -0.5,0=4"}))
        << won.err;
}

// No --prefs is given, so the run starts on a new temporary store and the game takes it for a
// first run. Both preference dumps land in the same output, which the counts below rely on.
TEST(HeadlessDriver, AFirstRunAsksForConsentOfflineAndThePrivacyButtonAsksAgain) {
    Session run = Drive(
        "frames 2\n"
        "dump log\n"
        "click Consent\n"
        "click Adult\n"
        "click ConsentPlay\n"
        "frames 2\n"
        "dump prefs\n"
        "click Settings\n"
        "frames 30\n"
        "click Privacy\n"
        "frames 30\n"
        "click Consent\n"
        "click ConsentPlay\n"
        "frames 2\n"
        "dump prefs\n",
        {"--offline", "--level-file", Fixture("pair.txt")});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    // Returns how many output lines equal the given one exactly, so a check can tell a value seen
    // in both dumps (2) from one seen in a single dump (1).
    auto has = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(has("log info Region check: offline, no request sent"), 1) << run.out;
    EXPECT_EQ(has("log info We're in EEA region!**************************************"), 1);
    // Granted on the first screen, withdrawn on the second.
    EXPECT_EQ(has("pref \"EEA Check\" int 1"), 2);
    // "Use Data" is 1 in one dump and 0 in the other, so each value is counted once. "Adult" is
    // clicked on the first screen only and must keep its 1 through the second, which makes two.
    EXPECT_EQ(has("pref \"Use Data\" int 1"), 1);
    EXPECT_EQ(has("pref \"Use Data\" int 0"), 1);
    EXPECT_EQ(has("pref \"Adult\" int 1"), 2);
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
}

TEST(HeadlessDriver, BadCommandsAreReportedWithTheirLineAndTheRunGoesOn) {
    Session run = Drive(
        "dump board\n"
        "fold everything\n"
        "frames many\n"
        "swipe 0 0 Sideways\n"
        "dump nothing\n"
        "click NoSuchButton\n"
        "dump board\n",
        {"--level-file", Fixture("pair.txt")});
    // Bad commands do not change the exit status; 2 is kept for runs that could not start.
    EXPECT_EQ(run.status, 0);
    // The same board before and after shows that the rejected swipe moved nothing.
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"board 2: -0.5,0=2 0.5,0=2", "board 2: -0.5,0=2 0.5,0=2"}));
    for (const char* expected : {"error: line 2: unknown command \"fold\"", "error: line 3: frames takes",
                                 "error: line 4: swipe takes", "error: line 5: dump takes",
                                 "error: line 6: click: there is no active UI object named \"NoSuchButton\""})
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
}

TEST(HeadlessDriver, ControlCharactersInWhatItQuotesArePrintedEscaped) {
    // A terminal's "set the title" sequence, in a command, a UI name, an option and a level path.
    const std::string title = "\x1b]0;owned\x07";
    Session run = Drive("\x1b]0;owned\x07 now\nclick " + title + "\nswipe 0 0 " + title + "\n",
                        {"--level-file", "no-such-" + title + ".txt"});
    // A level file that cannot be read is not an option error: the options parse, the game starts,
    // and the failure is reported on the error stream while the run still ends with 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    // The doubled backslashes stand for printable text: the single byte 0x1b must come out as the
    // four characters \x1b.
    for (const char* expected :
         {"error: line 1: unknown command \"\\x1b]0;owned\\x07\"",
          "error: line 2: click: there is no active UI object named \"\\x1b]0;owned\\x07\"",
          "no-such-\\x1b]0;owned\\x07.txt: cannot read the file"})
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;

    // This message takes another route: the option parser puts the raw argument in its error, and
    // RunHeadless escapes it before printing, with no session started.
    Session bad = Drive("", {"--" + title});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option \"--\\x1b]0;owned\\x07\""), std::string::npos) << bad.err;
}

TEST(HeadlessDriver, AMalformedLevelFileShowsTheErrorBoardAndLogsTheError) {
    const std::string path = Fixture("bad-number.txt");
    Session run = Drive("dump board\ndump log\n", {"--level-file", path});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "board 0:");
    // Loads the same file directly to get the parser's own message, so the test follows changes in
    // its wording instead of keeping a copy.
    const LevelParseResult parsed = LoadLevelFile(path);
    ASSERT_FALSE(parsed.Ok());
    bool logged = false;
    for (const std::string& l : lines)
        logged = logged || (l.rfind("log error ", 0) == 0 && l.find(parsed.error) != std::string::npos);
    EXPECT_TRUE(logged) << run.out;
}

TEST(HeadlessDriver, UnusableOptionsEndTheRunWithStatusTwo) {
    // The first entry names its type so that the bare braces after it can be read as vectors too.
    // The cases are an unknown name, a missing value, a negative seed, trailing letters, and an
    // empty path, which has to be refused because an empty prefsPath means a temporary store.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                                 {"--seed"},
                                                 {"--seed", "-3"},
                                                 {"--seed", "12x"},
                                                 {"--prefs", ""}}) {
        Session run = Drive("dump board\n", args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("usage: crease --headless"), std::string::npos);
    }
    std::string error;
    // Calls the parser directly to cover the joined form: "--seed=7" is split at its first equals
    // sign into "--seed" and "7". The "--headless" in the middle must be skipped without
    // swallowing the option after it.
    std::optional<HeadlessOptions> options =
        ParseHeadlessOptions({"--seed=7", "--headless", "--level-file", "x.txt"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->seed, 7u);
    EXPECT_EQ(options->levelFile, "x.txt");
    EXPECT_TRUE(options->prefsPath.empty());
}

TEST(HeadlessDriver, AGivenPreferenceFileKeepsTheRunsSavesAndATemporaryOneLeavesNothing) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("crease-driver-test-prefs-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string prefs = (folder / "prefs.sqlite").string();
    // The folder was just removed and is not made again here, so this run also shows that a
    // preference path in a missing folder works.
    Session first = Drive("dump prefs\n", {"--prefs", prefs, "--level-file", Fixture("pair.txt")});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(std::filesystem::exists(prefs));
    Session second = Drive("dump prefs\n", {"--prefs", prefs, "--level-file", Fixture("pair.txt")});
    EXPECT_FALSE(second.out.empty());
    EXPECT_NE(second.out.find("pref \"First Time\" int"), std::string::npos) << second.out;
    std::filesystem::remove_all(folder);

    // A run without --prefs keeps its data in a folder of its own under TMPDIR and removes it.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("crease-driver-test-tmp-" + std::to_string(getpid()));
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
    const char* savedTmp = std::getenv("TMPDIR");
    // The value is copied before setenv, which may invalidate the text getenv pointed to. Later
    // the pointer serves only as a null test, to tell an unset TMPDIR from an empty one.
    const std::string saved = savedTmp ? savedTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    Session temporary = Drive("dump prefs\n", {"--level-file", Fixture("pair.txt")});
    // Put back before the checks, since the variable belongs to the whole process and later tests
    // also ask for the temporary folder.
    if (savedTmp)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(temporary.status, 0) << temporary.err;
    EXPECT_NE(temporary.out.find("pref \"First Time\" int"), std::string::npos) << temporary.out;
    // RunHeadless owns the temporary folder as a local object, so it must be gone by the time the
    // call has returned.
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the temporary data folder is removed";
    std::filesystem::remove_all(tmp);
}

// The script dumps preferences, analytics and the log as well as the board, so a value that
// differed between runs, such as a clock time or a temporary path, would show if it reached any of
// them.
TEST(HeadlessDriver, TheSameScriptTwiceGivesTheSameOutput) {
    const std::string script =
        "swipe -1.5 0.5 Right\nsettle\nswipe 0 0 Up\nsettle\nswipe-screen 270 480 -150 10\nsettle\n"
        "click Play\nframes 20\nundo\nsettle\ndump board\ndump state\ndump prefs\ndump analytics\ndump log\n";
    Session a = Drive(script, {"--seed", "42", "--level-file", Fixture("six-folds.txt")});
    Session b = Drive(script, {"--seed", "42", "--level-file", Fixture("six-folds.txt")});
    // Without this, two runs that both printed nothing would count as equal.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
}

TEST(HeadlessDriver, ReplayingTheSolversSolutionWinsTheLevel) {
    const std::string path = Fixture("six-folds.txt");
    const LevelParseResult parsed = LoadLevelFile(path);
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const SolveResult solution = Solver().Solve(parsed.level->tiles);
    ASSERT_EQ(solution.status, SolveStatus::Solved);
    std::string script;
    // Turns each step into a line such as "swipe -0.5 0 Right" followed by settle, so that one
    // fold has ended before the next swipe begins.
    for (const SolveStep& step : solution.steps)
        script += "swipe " + FormatCoordinate(step.x) + " " + FormatCoordinate(step.z) + " " +
                  DirectionName(step.direction) + "\nsettle\n";
    script += "dump board\ndump state\ndump analytics\n";
    Session run = Drive(script, {"--level-file", path});
    std::vector<std::string> lines = Lines(run.out);
    // Has to stop the test when it fails, because the checks below index into the lines.
    ASSERT_GE(lines.size(), 3u) << run.out << run.err;
    // One remaining tile is the win; its place and value are left open, since they depend on the
    // solution the solver picked.
    EXPECT_EQ(lines[0].rfind("board 1: ", 0), 0u) << lines[0];
    // The win test runs every frame (each call scheduled a second earlier), so the level is complete
    // in the very frame of the last merge, and the level number has moved on.
    EXPECT_EQ(lines[1], "state level=2 coins=0 swipes=" + std::to_string(solution.steps.size()) +
                            " history=" + std::to_string(solution.steps.size() + 1) +
                            " folding=0 folds=" + std::to_string(solution.steps.size()) +
                            " par=0 stars=1 skin=classic mode=puzzle");
    // The finish event names the level that was won, 1, although the state line above already says
    // 2.
    EXPECT_EQ(lines.back(), "analytics finish complete=true score=0 level=1") << run.out;
}

}  // namespace
}  // namespace crease

namespace crease {
namespace {

// The added newline ties the match to the end of a line, so looking for a value of 1 does not find
// 12.
bool Has(const std::string& text, const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
}

TEST(HeadlessDriver, TheLevelSelectReplaysAFinishedLevelLocksTheRestAndBestsOutliveTheRun) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("crease-driver-test-select-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string prefs = (folder / "prefs.sqlite").string();
    // The shipped catalogue's first level, won at par: three stars, and level 2 reached.
    Session first = Drive(
        "click Play\nsettle\nswipe 0.5 0 Left\nsettle\nframes 400\n"
        "dump state\n"
        // Level 3 is beyond the highest reached: its button does nothing.
        "click LevelSelect\nframes 30\nclick 3\nframes 60\ndump state\n"
        // Level 1 was finished: it can be played again.
        "click 1\nframes 60\ndump state\ndump prefs\n",
        {"--prefs", prefs});
    EXPECT_EQ(first.status, 0) << first.err;
    // Keeps only the part before " coins" of each state line, so "state level=2 coins=0 ..."
    // becomes "state level=2" and the check depends on nothing but the level.
    const std::vector<std::string> states = [&] {
        std::vector<std::string> s;
        for (const std::string& l : Lines(first.out))
            if (l.rfind("state ", 0) == 0) s.push_back(l.substr(0, l.find(" coins")));
        return s;
    }();
    // One entry for each state dump: 2 after the win, still 2 after the click on locked level 3,
    // and 1 once finished level 1 has been chosen.
    EXPECT_EQ(states, (std::vector<std::string>{"state level=2", "state level=2", "state level=1"}))
        << first.err;
    EXPECT_TRUE(Has(first.out, "pref \"Best Stars 1\" int 3")) << first.out;
    EXPECT_TRUE(Has(first.out, "pref \"Highest Level\" int 2")) << first.out;

    // The next run keeps the best and the highest level, though the level to play went back to 1.
    Session second = Drive("dump prefs\n", {"--prefs", prefs});
    EXPECT_TRUE(Has(second.out, "pref \"Best Stars 1\" int 3")) << second.out;
    // The level was won with a single swipe, so its best is one fold.
    EXPECT_TRUE(Has(second.out, "pref \"Best Folds 1\" int 1")) << second.out;
    EXPECT_TRUE(Has(second.out, "pref \"Highest Level\" int 2")) << second.out;
    EXPECT_TRUE(Has(second.out, "pref \"Level\" int 1")) << second.out;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace crease
