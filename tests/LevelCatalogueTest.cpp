// The shipped level catalogue: every board it lists parses, fits a portrait phone screen, is won in
// exactly the number of folds its file records as par, and never needs a merge of two 2048s; the
// teaching levels before the loop are short, the last levels long, and the looped part of the
// catalogue rises in par but for the short lessons that bring in a new idea; one board ends on two
// 1024s folding into 2048.
//
// Every level file starts with a comment giving its idea, and a comment "# par: N", the smallest
// number of folds that wins it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/FoldRules.h"
#include "board/LevelFile.h"
#include "flow/LevelCatalogueFile.h"
#include "tools/lib/Solver.h"

namespace crease {
namespace {

const std::string AssetsRoot = std::string(CREASE_SOURCE_DIR) + "/assets";

constexpr std::size_t MinimumLevels = 60;
constexpr std::size_t MaxColumns = 6;
constexpr std::size_t MaxRows = 8;
// The teaching levels are short; the lesson on the order of folds needs four (with fewer, every
// board that offers two groups lets either go first).
constexpr int TeachingParMin = 1;
constexpr int TeachingParMax = 4;
constexpr std::size_t LateLevels = 10;
constexpr int LateParMin = 6;
constexpr int LateParMax = 16;
// A lesson brings in a new idea with a short board just before the levels that test it: the looped
// part's pars may dip to one, and the rise goes on after it from where it left off. Only a few.
constexpr int LessonParMax = 4;
constexpr std::size_t MaxLessons = 4;
// Far more than any shipped board needs (the largest stores a few tens of thousands): a board that
// reaches it is too slow for the game's tests and should be made smaller.
constexpr std::uint64_t SolverStateBudget = 1'000'000;

LevelCatalogueLoad LoadCatalogue() {
    return LoadLevelCatalogueFile(AssetsRoot + "/data/LevelsData.json");
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LevelHeader {
    std::string idea;        // the first comment
    std::optional<int> par;  // from "# par: N"
};

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The comments before the board's first row.
LevelHeader ReadHeader(const std::string& text) {
    LevelHeader header;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty()) continue;
        if (line[0] != '#') break;
        const std::string comment = Trimmed(line.substr(1));
        const std::string parTag = "par:";
        if (comment.rfind(parTag, 0) == 0) {
            std::istringstream value(comment.substr(parTag.size()));
            int par = 0;
            std::string rest;
            if (value >> par && !(value >> rest)) header.par = par;
        } else if (header.idea.empty()) {
            header.idea = comment;
        }
    }
    return header;
}

struct LevelCase {
    std::size_t index = 0;  // 0-based position in the catalogue
    std::string file;       // relative to the assets root
    int cataloguePar = 0;   // the par the catalogue records, 0 when it records none
};

void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.file;
}

std::vector<LevelCase> CatalogueLevels() {
    std::vector<LevelCase> cases;
    LevelCatalogueLoad load = LoadCatalogue();
    for (std::size_t i = 0; i < load.levels.size(); ++i)
        cases.push_back({i, load.levels[i].file, load.levels[i].par});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return "L" + name;
}

// The par a level file records, or a failure naming what is wrong.
::testing::AssertionResult RecordedPar(const std::string& file, int& par) {
    const std::string text = ReadText(AssetsRoot + "/" + file);
    LevelHeader header = ReadHeader(text);
    if (header.idea.empty())
        return ::testing::AssertionFailure() << file << " has no comment giving its idea";
    if (!header.par) return ::testing::AssertionFailure() << file << " has no \"# par: N\" comment";
    par = *header.par;
    return ::testing::AssertionSuccess();
}

class CatalogueLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CatalogueLevelTest, FitsTheScreenAndIsWonInExactlyItsParWithoutA2048Merge) {
    const std::string& file = GetParam().file;
    LevelParseResult parsed = LoadLevelFile(AssetsRoot + "/" + file);
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const LevelDefinition& level = *parsed.level;
    EXPECT_LE(level.columns, MaxColumns) << file;
    EXPECT_LE(level.rows, MaxRows) << file;

    int par = 0;
    ASSERT_TRUE(RecordedPar(file, par));
    ASSERT_GE(level.tiles.size(), 2u) << file << " is won before the first fold";

    SolverOptions options;
    options.maxStates = SolverStateBudget;
    SolveResult solved = Solver(options).Solve(level.tiles);
    ASSERT_NE(solved.status, SolveStatus::LimitReached) << file << " is too large to solve quickly";
    ASSERT_EQ(solved.status, SolveStatus::Solved) << file << " cannot be won";
    EXPECT_EQ(static_cast<int>(solved.steps.size()), par) << file << " records the wrong par";
    EXPECT_EQ(GetParam().cataloguePar, par) << "the catalogue's par for " << file << " is not the file's";

    // The shortest solution, played on the rules model, wins; no fold in it merges two 2048s (that
    // merge gives the template's tile, which no level may rely on).
    FoldBoard board(level);
    for (std::size_t i = 0; i < solved.steps.size(); ++i) {
        const SolveStep& step = solved.steps[i];
        std::optional<std::size_t> index = board.TileAt(step.x, step.z);
        ASSERT_TRUE(index.has_value()) << file << ": step " << i << " starts on no tile";
        SwipeResult result = board.Swipe(*index, step.direction);
        ASSERT_EQ(result.outcome, SwipeOutcome::Folded) << file << ": step " << i;
        EXPECT_LT(result.selectedTileNum, 2048) << file << ": step " << i << " folds 2048s";
    }
    EXPECT_TRUE(board.Won()) << file << " ends on " << FormatBoard(board.Tiles());
}

INSTANTIATE_TEST_SUITE_P(Shipped, CatalogueLevelTest, ::testing::ValuesIn(CatalogueLevels()), CaseName);

// The catalogue as a whole: its size, the loop start, the pars of its parts, and its files.
class LevelCatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        load = LoadCatalogue();
        ASSERT_TRUE(load.Ok()) << load.error;
        for (const std::string& problem : load.problems) ADD_FAILURE() << problem;
        for (const LevelCatalogueEntry& entry : load.levels) {
            int par = 0;
            ASSERT_TRUE(RecordedPar(entry.file, par));
            pars.push_back(par);
        }
    }

    LevelCatalogueLoad load;
    std::vector<int> pars;  // recorded par of each level, in catalogue order
};

TEST_F(LevelCatalogueTest, HoldsEnoughLevelsAndLoopsAfterTheTeachingLevels) {
    EXPECT_GE(load.levels.size(), MinimumLevels);
    // The loop replays the catalogue from the first level after the teaching ones, so at least one
    // teaching level is played only once and the loop is longer than the late levels.
    EXPECT_GE(load.indexOfFirstLevelInLoop, 1);
    EXPECT_LT(static_cast<std::size_t>(load.indexOfFirstLevelInLoop) + LateLevels, load.levels.size());
}

TEST_F(LevelCatalogueTest, TeachingLevelsAreShortAndLateLevelsNeedPlanning) {
    const std::size_t loop = static_cast<std::size_t>(load.indexOfFirstLevelInLoop);
    for (std::size_t i = 0; i < loop && i < pars.size(); ++i) {
        EXPECT_GE(pars[i], TeachingParMin) << load.levels[i].file;
        EXPECT_LE(pars[i], TeachingParMax) << load.levels[i].file;
    }
    ASSERT_GE(pars.size(), LateLevels);
    for (std::size_t i = pars.size() - LateLevels; i < pars.size(); ++i) {
        EXPECT_GE(pars[i], LateParMin) << load.levels[i].file;
        EXPECT_LE(pars[i], LateParMax) << load.levels[i].file;
    }
}

TEST_F(LevelCatalogueTest, LoopedLevelsRiseInParButForAFewShortLessons) {
    std::size_t lessons = 0;
    for (std::size_t i = static_cast<std::size_t>(load.indexOfFirstLevelInLoop) + 1; i < pars.size(); ++i) {
        if (pars[i] >= pars[i - 1]) continue;
        // A dip: only a lesson may make one, and the level after it is at least as long as the
        // one before it.
        ++lessons;
        EXPECT_LE(pars[i], LessonParMax)
            << load.levels[i - 1].file << " is longer than " << load.levels[i].file << ", which is no lesson";
        ASSERT_LT(i + 1, pars.size()) << load.levels[i].file << " teaches an idea that no level tests";
        EXPECT_GE(pars[i + 1], pars[i - 1])
            << "after the lesson " << load.levels[i].file << ", " << load.levels[i + 1].file
            << " is shorter than " << load.levels[i - 1].file;
    }
    EXPECT_LE(lessons, MaxLessons) << "the pars dip too often";
}

// A finale: the numbers of a board sum to 2048 and its shortest solution ends by folding two 1024s
// into the 2048. The catalogue has at least one.
TEST_F(LevelCatalogueTest, HasAFinaleWhereTwo1024sFoldInto2048) {
    std::size_t finales = 0;
    for (const LevelCatalogueEntry& entry : load.levels) {
        LevelParseResult parsed = LoadLevelFile(AssetsRoot + "/" + entry.file);
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        int sum = 0;
        for (const BoardTile& tile : parsed.level->tiles) sum += tile.number;
        if (sum != 2048) continue;
        SolverOptions options;
        options.maxStates = SolverStateBudget;
        SolveResult solved = Solver(options).Solve(parsed.level->tiles);
        ASSERT_EQ(solved.status, SolveStatus::Solved) << entry.file;
        FoldBoard board(*parsed.level);
        int lastNumber = 0;
        for (const SolveStep& step : solved.steps) {
            std::optional<std::size_t> index = board.TileAt(step.x, step.z);
            ASSERT_TRUE(index.has_value()) << entry.file;
            lastNumber = board.Swipe(*index, step.direction).selectedTileNum;
        }
        ASSERT_TRUE(board.Won()) << entry.file;
        if (lastNumber == 1024) ++finales;
    }
    EXPECT_GE(finales, 1u);
}

TEST_F(LevelCatalogueTest, ListsEveryLevelFileOnceInNumberOrder) {
    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(AssetsRoot + "/levels"))
        if (entry.path().extension() == ".txt")
            onDisk.push_back("levels/" + entry.path().filename().string());
    std::sort(onDisk.begin(), onDisk.end());

    std::vector<std::string> listed;
    for (std::size_t i = 0; i < load.levels.size(); ++i) {
        const std::string& file = load.levels[i].file;
        listed.push_back(file);
        // "levels/NN-short-name.txt", NN being the level number.
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        EXPECT_EQ(file.rfind("levels/" + number + "-", 0), 0u) << file << " is level " << i + 1;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "a level is listed twice";
    for (const std::string& file : onDisk)
        EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), file))
            << file << " is not in the catalogue";
}

TEST(LevelHeaderTest, ReadsTheIdeaAndThePar) {
    struct Case {
        const char* text;
        const char* idea;
        std::optional<int> par;
    };
    const Case cases[] = {
        {"# Two 2s.\n# par: 1\n2 2\n", "Two 2s.", 1},
        {"  #  A square.  \r\n#par:2\r\n2 2\n2 2\n", "A square.", 2},
        {"# No par.\n2 2\n", "No par.", std::nullopt},
        {"# A bad par.\n# par: two\n2 2\n", "A bad par.", std::nullopt},
        {"# Trailing words.\n# par: 3 folds\n2 2\n", "Trailing words.", std::nullopt},
        {"2 2\n# par: 1\n", "", std::nullopt},  // comments after the first row are not the header
    };
    for (const Case& c : cases) {
        LevelHeader header = ReadHeader(c.text);
        EXPECT_EQ(header.idea, c.idea) << c.text;
        EXPECT_EQ(header.par, c.par) << c.text;
    }
}

}  // namespace
}  // namespace crease
