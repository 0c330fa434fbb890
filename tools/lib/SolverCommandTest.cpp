// The `crease-solve` command line: output formats, options and exit status, in-process and through
// the built binary.
#include "tools/lib/SolverCommand.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "tests/ScratchFolder.h"

namespace crease {
namespace {

// Checks the command in two ways: some tests call Run directly with string streams, others start
// the built executable through the shell and read its redirected output back from scratch files.
// Both ways yield the same record of status, output and errors, so the checks look alike. The
// executable's tests are skipped when its folder is not set or it cannot be opened. Most expected
// lines are spelled out in full, so a changed separator, field order or message has to be changed
// here as well.
const std::string Fixtures = std::string(CREASE_SOURCE_DIR) + "/tests/fixtures/levels/";

struct CommandRun {
    // Stays -1 when no exit status was obtained, which no return value of Run matches.
    int status = -1;
    std::string out;
    std::string err;
};

CommandRun InProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun run;
    run.status = SolverCommand::Run(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as written for exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built binary; the build folder comes from CREASE_BIN_DIR, which ctest sets.
class SolverBinary : public testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("CREASE_BIN_DIR");
        // A skip in SetUp also keeps the test body from running, so Execute is not reached with an
        // empty `binary`.
        if (!dir) GTEST_SKIP() << "CREASE_BIN_DIR is not set";
        binary = std::string(dir) + "/crease-solve";
        if (!std::ifstream(binary)) GTEST_SKIP() << binary << " is not built";
    }

    // `args` goes into the shell line as it is, so that one string can hold several arguments.
    // Callers put each path in single quotes, and a path must not contain one itself. Each call
    // overwrites the same two scratch files, which is why they are read back before returning.
    CommandRun Execute(const std::string& args) {
        const std::string out = scratch.File("solve.out");
        const std::string err = scratch.File("solve.err");
        const std::string command = "'" + binary + "' " + args + " >'" + out + "' 2>'" + err + "'";
        CommandRun run;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be extracted;
        // anything but a normal exit leaves -1.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadAll(out);
        run.err = ReadAll(err);
        return run;
    }

    std::string binary;
    testing_support::ScratchFolder scratch;
};

TEST_F(SolverBinary, PrintsOneLinePerFileInPlainText) {
    const std::string a = Fixtures + "two-twos.txt", b = Fixtures + "three-folds.txt",
                      c = Fixtures + "row-of-three.txt", d = Fixtures + "one-tile.txt";
    CommandRun run = Execute("'" + a + "' '" + b + "' '" + c + "' '" + d + "'");
    // Status 0 although one board is unsolvable: that is an answer, not a failure.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, a + ": solvable in 1 folds: -0.5,0 Left\n" +                                   //
                           b + ": solvable in 3 folds: 0.5,-0.5 Up; -0.5,0.5 Left; -0.5,-0.5 Up\n" +  //
                           c + ": unsolvable\n" +                                                     //
                           d + ": solvable in 0 folds:\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(SolverBinary, PrintsOneJsonObjectPerFile) {
    const std::string a = Fixtures + "square-eights.txt", b = Fixtures + "unsolvable.txt";
    CommandRun run = Execute("--json '" + a + "' '" + b + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    // A third read has to fail, which proves that two files give exactly two lines.
    EXPECT_FALSE(std::getline(lines, extra));

    // The written look of the format, up to the search figures that vary.
    const std::string head =
        "{\"file\": \"" + a +
        "\", \"solvable\": true, \"folds\": 2, \"solution\": [{\"x\": -0.5, \"z\": -0.5, "
        "\"dir\": \"Up\"}, {\"x\": -0.5, \"z\": 0.5, \"dir\": \"Left\"}], \"states\": ";
    EXPECT_EQ(first.substr(0, head.size()), head);
    nlohmann::json solved = nlohmann::json::parse(first);
    // A solution of two folds passes through three boards: the start, the one between and the
    // last.
    EXPECT_GE(solved["states"].get<int>(), 3);
    EXPECT_TRUE(solved["ms"].is_number());

    nlohmann::json unsolvable = nlohmann::json::parse(second);
    EXPECT_EQ(unsolvable["file"], b);
    EXPECT_EQ(unsolvable["solvable"], false);
    EXPECT_TRUE(unsolvable["folds"].is_null());
    EXPECT_EQ(unsolvable["solution"], nlohmann::json::array());
    // Cut before "states" because the figures from there on vary between runs; the text before it
    // checks field order and spacing.
    EXPECT_EQ(second.substr(0, second.find("\"states\"")),
              "{\"file\": \"" + b + "\", \"solvable\": false, \"folds\": null, \"solution\": [], ");
}

TEST_F(SolverBinary, AMalformedFileIsReportedAndFailsTheRun) {
    const std::string good = Fixtures + "two-twos.txt", bad = Fixtures + "bad-token.txt";
    const std::string message =
        bad + ":2:3: expected a tile number (a power of two from 2 to 2048) or '.', found \"x\"";

    // The bad file comes first, so the answer for the good one shows that the run went on after
    // the error.
    CommandRun plain = Execute("'" + bad + "' '" + good + "'");
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, message + "\n");
    EXPECT_EQ(plain.out, good + ": solvable in 1 folds: -0.5,0 Left\n");

    CommandRun json = Execute("--json '" + bad + "'");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, message + "\n");
    // Compared as parsed objects, so this checks the fields and their values but not their order
    // or spacing.
    EXPECT_EQ(nlohmann::json::parse(json.out), (nlohmann::json{{"file", bad}, {"error", message}}));

    CommandRun missing = Execute("'" + Fixtures + "missing.txt'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.txt: cannot read the file"), std::string::npos);
}

TEST(SolverCommand, RejectsUnusableOptions) {
    const std::string file = Fixtures + "two-twos.txt";
    EXPECT_EQ(InProcess({}).status, 2);
    EXPECT_EQ(InProcess({"--frobnicate", file}).status, 2);
    for (const char* option : {"--max-states", "--max-memory", "--max-seconds"}) {
        SCOPED_TRACE(option);
        // The values cover different refusals: no number at all, zero, a sign, an empty text, a
        // figure past each cap, and the two non-finite names.
        for (const char* value : {"lots", "0", "-1", "", "1e40", "nan", "inf"})
            EXPECT_EQ(InProcess({option, value, file}).status, 2) << value;
        // With nothing after it the option gets an empty value, and that complaint comes before
        // the check for missing files.
        EXPECT_EQ(InProcess({option}).status, 2);
        // Seven boards, 7 MiB or 7 seconds are each enough for a board that is solved in one fold.
        EXPECT_EQ(InProcess({option, "7", file}).status, 0);
    }
    EXPECT_EQ(InProcess({"--max-seconds", "0.5", file}).status, 0);
    // Half a second is accepted above, but half a MiB is not: memory has to be a whole number.
    EXPECT_EQ(InProcess({"--max-memory", "0.5", file}).status, 2);
    CommandRun help = InProcess({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, SolverCommand::Help() + "\n");
    // The defaults are written down where a user looks for them.
    for (const char* defaults : {"(default 10000000)", "(default 1024)", "(default 60)"})
        EXPECT_NE(help.out.find(defaults), std::string::npos) << defaults;
    // What an option's complaint quotes is printed with its control bytes escaped.
    CommandRun title = InProcess({"--max-seconds", "\x1b]0;x\x07", file});
    // The expected text holds a backslash, an x and two hex digits in place of each raw control
    // byte.
    EXPECT_NE(title.err.find("found \"\\x1b]0;x\\x07\""), std::string::npos) << title.err;
}

// A search that reaches a limit has no answer, like a file that cannot be read: exit status 1, the
// error on standard error and, in JSON, as the file's object; never "unsolvable".
TEST(SolverCommand, ASearchThatReachesALimitNamesTheLimit) {
    const testing_support::ScratchFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string large = folder.File("large.txt");
    {
        std::ofstream out(large);
        // 4096 tiles from a fixed formula, so the board is the same on each run; row 0 begins 4 2
        // 2 4. It has to be big enough for the memory and time limits to stop the search before it
        // finishes.
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 64; ++c) out << ((r * 7 + c * c) % 3 == 0 ? "4 " : "2 ");
            out << "\n";
        }
    }
    const std::string small = Fixtures + "three-folds.txt";
    struct Case {
        std::vector<std::string> args;
        std::string file;
        std::string error;  // after "FILE: no answer: "
    };
    // The state limit's message is known in full. The other two end at "after " because the number
    // of boards reached by then varies.
    const Case cases[] = {
        {{"--max-states", "2"}, small, "the search reached its limit of 2 boards (raise --max-states)"},
        {{"--max-memory", "1"}, large, "the search reached its memory limit of 1 MiB after "},
        {{"--max-seconds", "0.01"}, large, "the search reached its time limit of 0.01 s after "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        // Put at the front so that erasing the first element later gives the same run in plain
        // text.
        args.insert(args.begin(), "--json");
        args.push_back(c.file);
        CommandRun run = InProcess(args);
        EXPECT_EQ(run.status, 1);
        nlohmann::json line = nlohmann::json::parse(run.out);
        // Just "file" and "error": without a "solvable" field, the object cannot be read as an
        // unsolvable board.
        EXPECT_EQ(line.size(), 2u);
        EXPECT_EQ(line["file"], c.file);
        const std::string error = line["error"].get<std::string>();
        const std::string expected = c.file + ": no answer: " + c.error;
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        EXPECT_EQ(run.err, error + "\n");

        args.erase(args.begin());
        // A second search, which may stop at a different count of boards, so its message is
        // compared only up to the expected prefix.
        CommandRun plain = InProcess(args);
        EXPECT_EQ(plain.status, 1);
        EXPECT_EQ(plain.out, "");
        EXPECT_EQ(plain.err.substr(0, expected.size()), expected);
    }
    // Checks the end of the message, which follows the varying count and is left out of the table
    // above.
    EXPECT_NE(InProcess({"--max-memory", "1", large}).err.find("boards (raise --max-memory)"),
              std::string::npos);
}

// The memory limit holds for the process as a whole, not only in the search's own count.
TEST_F(SolverBinary, APeakOfMemoryNearItsLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory and shadows the rest";
#endif
    const std::string large = scratch.File("large.txt");
    {
        std::ofstream out(large);
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 64; ++c) out << ((r * 5 + c * c) % 3 == 0 ? "4 " : "2 ");
            out << "\n";
        }
    }
    CommandRun run = Execute("--max-memory 48 '" + large + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("memory limit of 48 MiB"), std::string::npos) << run.err;
    struct rusage usage {};
    // RUSAGE_CHILDREN covers children already waited for, as std::system has done. ru_maxrss is
    // the peak of the largest one, not a sum, and is in KiB on Linux, so the bound below is 80 *
    // 1024 = 81920.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // The limit, the program and a board's scratch space.
    EXPECT_LT(usage.ru_maxrss, (48 + 32) * 1024) << "peak resident memory in KiB";
    std::cout << "[ memory   ] peak " << usage.ru_maxrss / 1024 << " MiB with --max-memory 48\n";
}

TEST(SolverCommand, FormatsCoordinatesAsTheBoardDumpDoes) {
    SolveResult result;
    result.status = SolveStatus::Solved;
    // Negative zero has to print as 0 without a sign, 2.25 has to keep its fraction, and 1.0 has
    // to come out as the integer 1 in both formats.
    result.steps = {{-0.0f, 2.25f, Direction::Right}, {1.0f, -0.5f, Direction::Down}};
    result.states = 7;
    EXPECT_EQ(SolverCommand::PlainLine("f", result), "f: solvable in 2 folds: 0,2.25 Right; 1,-0.5 Down");
    EXPECT_EQ(
        SolverCommand::JsonLine("f", result, 1.23456),
        "{\"file\": \"f\", \"solvable\": true, \"folds\": 2, \"solution\": [{\"x\": 0, \"z\": 2.25, \"dir\": "
        "\"Right\"}, {\"x\": 1, \"z\": -0.5, \"dir\": \"Down\"}], \"states\": 7, \"ms\": 1.235}");
    // A file name that is not UTF-8 still gives valid JSON.
    EXPECT_NO_THROW(nlohmann::json::parse(SolverCommand::JsonErrorLine("bad\xff.txt", "oops")));
}

}  // namespace
}  // namespace crease
