// The `crease-solve` command line: output formats, options and exit status, in-process and through
// the built binary.
#include "tools/lib/SolverCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crease {
namespace {

const std::string Fixtures = std::string(CREASE_SOURCE_DIR) + "/tests/fixtures/levels/";

struct CommandRun {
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
        if (!dir) GTEST_SKIP() << "CREASE_BIN_DIR is not set";
        binary = std::string(dir) + "/crease-solve";
        if (!std::ifstream(binary)) GTEST_SKIP() << binary << " is not built";
    }

    CommandRun Execute(const std::string& args) {
        const std::string out = testing::TempDir() + "crease-solve.out";
        const std::string err = testing::TempDir() + "crease-solve.err";
        const std::string command = "'" + binary + "' " + args + " >'" + out + "' 2>'" + err + "'";
        CommandRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadAll(out);
        run.err = ReadAll(err);
        return run;
    }

    std::string binary;
};

TEST_F(SolverBinary, PrintsOneLinePerFileInPlainText) {
    const std::string a = Fixtures + "two-twos.txt", b = Fixtures + "three-folds.txt",
                      c = Fixtures + "row-of-three.txt", d = Fixtures + "one-tile.txt";
    CommandRun run = Execute("'" + a + "' '" + b + "' '" + c + "' '" + d + "'");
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
    EXPECT_FALSE(std::getline(lines, extra));

    // The written look of the format, up to the search figures that vary.
    const std::string head =
        "{\"file\": \"" + a +
        "\", \"solvable\": true, \"folds\": 2, \"solution\": [{\"x\": -0.5, \"z\": -0.5, "
        "\"dir\": \"Up\"}, {\"x\": -0.5, \"z\": 0.5, \"dir\": \"Left\"}], \"states\": ";
    EXPECT_EQ(first.substr(0, head.size()), head);
    nlohmann::json solved = nlohmann::json::parse(first);
    EXPECT_GE(solved["states"].get<int>(), 3);
    EXPECT_TRUE(solved["ms"].is_number());

    nlohmann::json unsolvable = nlohmann::json::parse(second);
    EXPECT_EQ(unsolvable["file"], b);
    EXPECT_EQ(unsolvable["solvable"], false);
    EXPECT_TRUE(unsolvable["folds"].is_null());
    EXPECT_EQ(unsolvable["solution"], nlohmann::json::array());
    EXPECT_EQ(second.substr(0, second.find("\"states\"")),
              "{\"file\": \"" + b + "\", \"solvable\": false, \"folds\": null, \"solution\": [], ");
}

TEST_F(SolverBinary, AMalformedFileIsReportedAndFailsTheRun) {
    const std::string good = Fixtures + "two-twos.txt", bad = Fixtures + "bad-token.txt";
    const std::string message =
        bad + ":2:3: expected a tile number (a power of two from 2 to 2048) or '.', found \"x\"";

    CommandRun plain = Execute("'" + bad + "' '" + good + "'");
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, message + "\n");
    EXPECT_EQ(plain.out, good + ": solvable in 1 folds: -0.5,0 Left\n");

    CommandRun json = Execute("--json '" + bad + "'");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, message + "\n");
    EXPECT_EQ(nlohmann::json::parse(json.out), (nlohmann::json{{"file", bad}, {"error", message}}));

    CommandRun missing = Execute("'" + Fixtures + "missing.txt'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.txt: cannot read the file"), std::string::npos);
}

TEST(SolverCommand, RejectsUnusableOptions) {
    EXPECT_EQ(InProcess({}).status, 2);
    EXPECT_EQ(InProcess({"--frobnicate", Fixtures + "two-twos.txt"}).status, 2);
    EXPECT_EQ(InProcess({"--max-states", "lots", Fixtures + "two-twos.txt"}).status, 2);
    EXPECT_EQ(InProcess({"--max-states"}).status, 2);
    CommandRun help = InProcess({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, std::string(SolverCommand::Usage) + "\n");
}

TEST(SolverCommand, ASearchThatHitsTheLimitIsNoAnswer) {
    const std::string file = Fixtures + "three-folds.txt";
    CommandRun run = InProcess({"--json", "--max-states", "2", file});
    EXPECT_EQ(run.status, 1);
    nlohmann::json line = nlohmann::json::parse(run.out);
    EXPECT_EQ(line["file"], file);
    EXPECT_EQ(line["error"], file + ": no answer: the search stopped after 2 boards (raise --max-states)");
    EXPECT_EQ(run.err, line["error"].get<std::string>() + "\n");
}

TEST(SolverCommand, FormatsCoordinatesAsTheBoardDumpDoes) {
    SolveResult result;
    result.status = SolveStatus::Solved;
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
