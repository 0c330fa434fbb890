// The authored board content: the camera frames every board size in portrait and landscape, a
// level file that cannot be read gives the error board, the tile colour asset and its fallback.
#include "board/BoardContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "board/BoardTestScene.h"
#include "engine/ui/Canvas.h"
#include "flow/LevelCatalogueFile.h"
#include "ui/StartScreenFraming.h"
#include "ui/UIBuild.h"

namespace crease::testing {
namespace {

// The screens the framing is tuned for: three portrait phones and a landscape window.
constexpr std::pair<int, int> TunedScreens[] = {{540, 960}, {720, 1280}, {360, 640}, {1280, 720}};

// Where the board's picture lies in the viewport: every corner of every tile's box, top and bottom
// faces.
struct Picture {
    float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f;
};

Picture PictureOf(const engine::Camera& camera, const std::vector<BoardTile>& tiles) {
    Picture p;
    const float h = TileMeshSize.x * 0.5f, t = TileMeshSize.y * 0.5f;
    for (const BoardTile& tile : tiles)
        for (float dx : {-h, h})
            for (float dy : {-t, t})
                for (float dz : {-h, h}) {
                    const engine::Vec3 v = camera.WorldToViewportPoint({tile.x + dx, dy, tile.z + dz});
                    p.lowX = std::min(p.lowX, v.x);
                    p.highX = std::max(p.highX, v.x);
                    p.lowY = std::min(p.lowY, v.y);
                    p.highY = std::max(p.highY, v.y);
                }
    return p;
}

// Every tile lies on the screen and clear of the HUD's bands, and the board reads the right way
// round: world +x to the right, +z up the screen.
void ExpectOnScreenAndClearOfTheHud(const engine::Camera& camera, const std::vector<BoardTile>& tiles,
                                    const std::string& what) {
    const Picture p = PictureOf(camera, tiles);
    EXPECT_GE(p.lowX, 0.0f) << what;
    EXPECT_LE(p.highX, 1.0f) << what;
    EXPECT_GE(p.lowY, HudBandShare) << what;
    EXPECT_LE(p.highY, 1.0f - HudBandShare) << what;
    const engine::Vec3 centre = camera.WorldToViewportPoint({0, 0, 0});
    EXPECT_GT(camera.WorldToViewportPoint({1, 0, 0}).x, centre.x) << what;
    EXPECT_GT(camera.WorldToViewportPoint({0, 0, 1}).y, centre.y) << what;
}

struct FramingCase {
    int width;
    int height;
    int columns;
    int rows;
};

void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.columns << "x" << c.rows << " at " << c.width << "x" << c.height;
}

class Framing : public BoardTestScene, public ::testing::WithParamInterface<FramingCase> {};

// Boards of any shape, far beyond what the catalogue ships (a level file may hold 64 x 64 cells),
// on any screen: nothing is cut off and nothing hides under the HUD.
TEST_P(Framing, EveryTileIsOnScreenAndClearOfTheHud) {
    const FramingCase& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height);
    std::vector<BoardTile> tiles;
    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.columns; ++col)
            tiles.push_back({-(c.columns - 1) / 2.0f + col + 3.0f, (c.rows - 1) / 2.0f - r - 2.0f, 2});
    Build(tiles);
    ExpectOnScreenAndClearOfTheHud(*rig.camera, tiles, "");
}

std::vector<FramingCase> AllSizes() {
    std::vector<FramingCase> out;
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{1280, 720}, std::pair{300, 1000}})
        for (int columns : {1, 2, 5, 8, 14, 20, 64})
            for (int rows : {1, 3, 8, 9, 12, 20, 64}) out.push_back({w, h, columns, rows});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Board, Framing, ::testing::ValuesIn(AllSizes()),
                         [](const ::testing::TestParamInfo<FramingCase>& p) {
                             return std::to_string(p.param.columns) + "x" + std::to_string(p.param.rows) +
                                    "At" + std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

// Every shipped level built on every tuned screen, handed to `check` with a name for messages.
void ForEachShippedBoardOnTheTunedScreens(
    const std::function<void(BoardWorld&, const std::vector<BoardTile>&, const std::string&)>& check) {
    const std::string assets = std::string(CREASE_SOURCE_DIR) + "/assets/";
    const LevelCatalogueLoad catalogue = LoadLevelCatalogueFile(assets + "data/LevelsData.json");
    ASSERT_TRUE(catalogue.Ok()) << catalogue.error;
    ASSERT_FALSE(catalogue.levels.empty());
    for (const LevelCatalogueEntry& entry : catalogue.levels) {
        const LevelParseResult level = LoadLevelFile(assets + entry.file);
        ASSERT_TRUE(level.Ok()) << level.error;
        for (auto [w, h] : TunedScreens) {
            BoardWorld board;
            engine::Screen::SetResolution(w, h);
            board.Build(level.level->tiles);
            check(board, level.level->tiles,
                  entry.file + " at " + std::to_string(w) + "x" + std::to_string(h));
        }
    }
}

// Every shipped level on every tuned screen: its longer side (on the screen) takes 85 to 92 % of
// the free width or height, whichever binds, centred in the space between the HUD's bands.
TEST(CatalogueFramingTest, EveryShippedBoardFillsTheFreeSpaceCentred) {
    ForEachShippedBoardOnTheTunedScreens(
        [](BoardWorld& board, const std::vector<BoardTile>& tiles, const std::string& what) {
            ExpectOnScreenAndClearOfTheHud(*board.rig.camera, tiles, what);
            const Picture p = PictureOf(*board.rig.camera, tiles);
            const float freeHeight = 1.0f - 2.0f * HudBandShare;
            const float fill = std::max(p.highX - p.lowX, (p.highY - p.lowY) / freeHeight);
            EXPECT_GE(fill, 0.85f) << what;
            EXPECT_LE(fill, 0.92f) << what;
            EXPECT_NEAR((p.lowX + p.highX) * 0.5f, 0.5f, 0.01f) << what;
            EXPECT_NEAR((p.lowY + p.highY) * 0.5f, 0.5f, 0.01f) << what;
        });
}

// While the start screen shows, every shipped board keeps to the room the screen leaves it (above
// and below it in portrait, between its columns in landscape), fills it as it fills the HUD's, and
// when the round starts it is framed exactly as a board without a start screen.
TEST(CatalogueFramingTest, AroundTheStartScreenEveryShippedBoardKeepsToTheRoomItLeaves) {
    ForEachShippedBoardOnTheTunedScreens(
        [](BoardWorld& board, const std::vector<BoardTile>& tiles, const std::string& what) {
            const Picture round = PictureOf(*board.rig.camera, tiles);
            engine::Canvas* canvas = ui::MakeCanvas(board.world(), "Start Screen", -1, false);
            const auto* framing = canvas->gameObject()->AddComponent<StartScreenFraming>();
            board.runtime.RunFrames(1);
            const CameraController::ScreenRoom room = framing->RoomFor(canvas->Size());
            const Picture p = PictureOf(*board.rig.camera, tiles);
            EXPECT_GE(p.lowX, room.left) << what;
            EXPECT_LE(p.highX, 1.0f - room.right) << what;
            EXPECT_GE(p.lowY, room.bottom) << what;
            EXPECT_LE(p.highY, 1.0f - room.top) << what;
            const float freeWidth = 1.0f - room.left - room.right, freeHeight = 1.0f - room.top - room.bottom;
            const float fill = std::max((p.highX - p.lowX) / freeWidth, (p.highY - p.lowY) / freeHeight);
            EXPECT_GE(fill, 0.85f) << what;
            EXPECT_LE(fill, 0.92f) << what;
            EXPECT_NEAR((p.lowX + p.highX) * 0.5f, room.left + freeWidth * 0.5f, 0.01f) << what;
            EXPECT_NEAR((p.lowY + p.highY) * 0.5f, room.bottom + freeHeight * 0.5f, 0.01f) << what;

            board.rig.controller->FrameForRound(0.0f);
            const Picture back = PictureOf(*board.rig.camera, tiles);
            EXPECT_NEAR(back.lowX, round.lowX, 1e-4f) << what;
            EXPECT_NEAR(back.highX, round.highX, 1e-4f) << what;
            EXPECT_NEAR(back.lowY, round.lowY, 1e-4f) << what;
            EXPECT_NEAR(back.highY, round.highY, 1e-4f) << what;
        });
}

class LevelTemplates : public BoardTestScene {};

TEST_F(LevelTemplates, CarryTheNumberAsTextAndTheNumbersMaterial) {
    Build({{0.5f, 0.5f, 64}, {1.5f, 0.5f, 2}});
    engine::Transform* tiles = levelTemplate->transform.Find("Tiles");
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->ChildCount(), 2);
    EXPECT_TRUE(tiles->gameObject()->IsTemplate());
    EXPECT_EQ(TextOf(tiles->GetChild(0)->gameObject()), "64");
    EXPECT_EQ(RendererOf(tiles->GetChild(0)->gameObject())->sharedMaterial, colours->tileColors[5]);
    // The copy in play: a registry, a swipe controller and an undo history wired to each other.
    EXPECT_EQ(click->tileCounter.Get(), counter);
    EXPECT_EQ(undo->click.Get(), click);
    EXPECT_EQ(click->tileParent.Get(), world().Find("Tiles"));
    EXPECT_EQ(Board(), (std::vector<BoardTile>{{0.5f, 0.5f, 64}, {1.5f, 0.5f, 2}}));
}

TEST_F(LevelTemplates, AFileThatDoesNotParseGivesTheErrorBoard) {
    const std::string path = std::string(CREASE_SOURCE_DIR) + "/tests/fixtures/levels/bad-token.txt";
    {
        engine::World::CreationBatch batch(world());
        scene = CreateBoardScene(world(), colours);
        rig = CreateCameraRig(world());
        levelObject = world().Instantiate(LoadLevelTemplate(world(), path, scene));
    }
    runtime.RunFrames(2);
    counter = levelObject->GetComponent<TileCounter>();
    EXPECT_TRUE(counter->playableTiles.empty());
    const engine::TextMesh* text = levelObject->GetComponentInChildren<engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("bad-token.txt"), std::string::npos) << text->text;
    LevelParseResult parsed = LoadLevelFile(path);
    ASSERT_FALSE(parsed.Ok());
    EXPECT_EQ(LogCount("Level file " + parsed.error), 1);
    // The message is in view where the camera looks when there is nothing to frame.
    engine::Vec3 v = rig.camera->WorldToViewportPoint(text->transform().Position());
    EXPECT_NEAR(v.x, 0.5f, 0.01f);
    EXPECT_NEAR(v.y, 0.5f, 0.01f);
}

// --- the numbers' look ---

// Every tile in play shows its number at the size for its digits, in the ink that stands out more
// from its own colour.
void ExpectNumbersStyled(const TileCounter& counter, const std::string& when) {
    for (const auto& ref : counter.playableTiles) {
        const engine::GameObject* tile = ref.Get();
        ASSERT_NE(tile, nullptr) << when;
        const auto* text = tile->GetComponentInChildren<engine::TextMesh>(true);
        ASSERT_NE(text, nullptr) << when;
        EXPECT_EQ(text->characterSize, TileNumberStyle::CharacterSizeFor(text->text.size()))
            << when << " " << text->text;
        const engine::Color tileColour = tile->GetComponent<engine::MeshRenderer>()->sharedMaterial->color;
        EXPECT_EQ(text->color, TileNumberStyle::InkFor(tileColour, TileNumberStyle::DefaultLightInk,
                                                       TileNumberStyle::DefaultDarkInk))
            << when << " " << text->text;
    }
}

TEST(TileNumbers, EveryShippedColourCarriesItsNumberAtTheNormalTextContrast) {
    auto data = TileColorData::Load(TileColorData::DefaultPath());
    for (std::size_t i = 0; i < data->tileColors.size(); ++i) {
        const engine::Color tile = data->tileColors[i]->color;
        const engine::Color ink =
            TileNumberStyle::InkFor(tile, TileNumberStyle::DefaultLightInk, TileNumberStyle::DefaultDarkInk);
        EXPECT_GE(TileNumberStyle::ContrastRatio(tile, ink), 4.5f) << "entry " << i;
    }
    EXPECT_NEAR(TileNumberStyle::ContrastRatio(engine::Color::White(), engine::Color::Black()), 21.0f, 0.01f);
    EXPECT_EQ(TileNumberStyle::InkFor(engine::Color::White(), engine::Color::White(), engine::Color::Black()),
              engine::Color::Black());
    EXPECT_EQ(TileNumberStyle::InkFor(engine::Color::Black(), engine::Color::White(), engine::Color::Black()),
              engine::Color::White());
}

TEST(TileNumbers, AreLargeAndStillFitTheTileWithFourDigits) {
    // Bold digits are about 0.6 of a line wide and 0.63 of it tall; lines of characterSize c are c
    // units apart with the tile text's font size.
    constexpr float digitWidth = 0.6f, digitHeight = 0.63f;
    float previous = 1.0f;
    for (std::size_t digits = 1; digits <= 4; ++digits) {
        const float size = TileNumberStyle::CharacterSizeFor(digits);
        EXPECT_LE(size, previous) << digits << " digits are no larger than fewer";
        EXPECT_LE(size * digitWidth * static_cast<float>(digits), 0.8f * TileMeshSize.x) << digits;
        EXPECT_GE(size * digitHeight, 0.2f * TileMeshSize.z) << digits << " digits stand a fifth of the tile";
        previous = size;
    }
    EXPECT_GE(TileNumberStyle::CharacterSizeFor(1) * digitHeight, 0.35f * TileMeshSize.z);
    EXPECT_LE(TileNumberStyle::CharacterSizeFor(5) * digitWidth * 5.0f, 0.8f * TileMeshSize.x);
}

TEST_F(LevelTemplates, NumbersMadeByAMergeOrAnUndoAreStyledInTheFrameTheyAppear) {
    // The fold line of the two 512s is the whole-number line x = 0.
    Build({{-0.5f, 0.0f, 512}, {0.5f, 0.0f, 512}, {-0.5f, 1.0f, 4}, {0.5f, 1.0f, 8}});
    ExpectNumbersStyled(*counter, "at the start");
    Swipe(-0.5f, 0.0f, Direction::Right);
    for (int frame = 0; frame < 600 && (click->folding || counter->playableTiles.size() == 4); ++frame) {
        runtime.RunFrames(1);
        ExpectNumbersStyled(*counter, "fold frame " + std::to_string(frame));
    }
    ASSERT_EQ(Board(), (std::vector<BoardTile>{{-0.5f, 1.0f, 4}, {0.5f, 1.0f, 8}, {0.5f, 0.0f, 1024}}));
    undo->Undo();
    for (int frame = 0; frame < 600 && (undo->RestorePending() || counter->playableTiles.size() == 3);
         ++frame) {
        runtime.RunFrames(1);
        ExpectNumbersStyled(*counter, "undo frame " + std::to_string(frame));
    }
    EXPECT_EQ(counter->playableTiles.size(), 4u);
}

TEST(WrapText, BreaksAtSpacesAndCutsWordsLongerThanALine) {
    EXPECT_EQ(WrapText("one two three", 7), "one two\nthree");
    EXPECT_EQ(WrapText("abcdefghij xy", 4), "abcd\nefgh\nij\nxy");
    EXPECT_EQ(WrapText("/levels/bad-token.txt:3:5: oops", 16), "/levels/\nbad-token.txt:3:\n5: oops");
    EXPECT_EQ(WrapText("", 4), "");
}

class TileColours : public ::testing::Test {
  protected:
    TileColours() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    ~TileColours() override {
        for (const auto& p : written) std::filesystem::remove(p);
        engine::Log::SetEcho(true);
    }

    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("crease-colours-" + std::to_string(getpid()) + "-" + name);
        std::ofstream(path) << text;
        written.push_back(path);
        return path.string();
    }
    std::vector<std::filesystem::path> written;
};

TEST_F(TileColours, TheShippedAssetHasElevenDistinctOpaqueColours) {
    auto data = TileColorData::Load(TileColorData::DefaultPath());
    EXPECT_TRUE(engine::Log::Lines().empty());
    ASSERT_GE(data->tileColors.size(), TileColorData::MinimumEntries);
    std::set<std::tuple<float, float, float>> seen;
    for (const auto& m : data->tileColors) {
        EXPECT_EQ(m->color.a, 1.0f);
        seen.insert({m->color.r, m->color.g, m->color.b});
    }
    EXPECT_EQ(seen.size(), data->tileColors.size());
    // The built-in fallback is the same table.
    auto builtIn = TileColorData::BuiltIn();
    for (std::size_t i = 0; i < TileColorData::MinimumEntries; ++i)
        EXPECT_EQ(builtIn->tileColors[i]->color, data->tileColors[i]->color) << i;
}

struct BadColourFile {
    const char* name;
    const char* text;  // null: the file does not exist
    const char* problem;
};

class BadTileColours : public TileColours, public ::testing::WithParamInterface<BadColourFile> {};

TEST_P(BadTileColours, AreReportedByNameAndFallBackToTheBuiltInColours) {
    const BadColourFile& c = GetParam();
    std::string path = c.text ? Write(c.name, c.text) : "/nonexistent/crease/TileColorData.json";
    auto data = TileColorData::Load(path);
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    const engine::LogLine& line = engine::Log::Lines()[0];
    EXPECT_EQ(line.level, engine::LogLevel::Error);
    EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
    ASSERT_EQ(data->tileColors.size(), TileColorData::MinimumEntries);
    EXPECT_EQ(data->tileColors[0]->color, TileColorData::BuiltIn()->tileColors[0]->color);
}

std::string Entries(int count, const char* colour = "#112233") {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string(i ? "," : "") + "{\"color\": \"" + colour + "\"}";
    return out;
}

const std::string TooFew = "{\"tileColors\": [" + Entries(10) + "]}";
const std::string BadHex = "{\"tileColors\": [" + Entries(11, "#12345") + "]}";
const std::string TooLarge = "{\"tileColors\": [" + Entries(11) + std::string(2 << 20, ' ') + "]}";
const std::string WrongNumber =
    "{\"tileColors\": [{\"number\": 4, \"color\": \"#112233\"}," + Entries(10) + "]}";

INSTANTIATE_TEST_SUITE_P(
    Board, BadTileColours,
    ::testing::Values(BadColourFile{"Missing", nullptr, "cannot be opened"},
                      // Refused before it is read whole.
                      BadColourFile{"TooLarge", TooLarge.c_str(), "larger than 1048576 bytes"},
                      BadColourFile{"NotJson", "{\"tileColors\": [", "not valid JSON"},
                      BadColourFile{"NoArray", "{\"colours\": []}", "expected a \"tileColors\" array"},
                      BadColourFile{"TooFew", TooFew.c_str(), "at least 11"},
                      BadColourFile{"BadHex", BadHex.c_str(), "tileColors[0]"},
                      BadColourFile{"WrongNumber", WrongNumber.c_str(), "\"number\" must be 2"}),
    [](const ::testing::TestParamInfo<BadColourFile>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace crease::testing
