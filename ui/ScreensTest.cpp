// The screens' layout on phones and windows of every shape: nothing of the start screen, the HUD and
// the coin counter is off the screen or over anything else, the HUD keeps clear of the tallest
// board, and in landscape so does the start screen; the confetti's banner stays while its pieces fly.
#include "ui/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "tests/FlowFixture.h"
#include "ui/CoinMenu.h"
#include "ui/GameMenu.h"
#include "ui/StartMenu.h"

namespace crease::test {
namespace {

// Launches the game at several screen sizes and measures, in screen pixels, where the interface
// and the board end up. The ScreenLayout fixture gathers named rectangles from the live HUD, coin
// counter and start screen, and Board projects the tiles through the main camera, so that Overlap
// can compare the two. The parameterised test runs for each ScreenCase; the others launch without
// choosing a size and count on a 540 by 960 screen. A launch has to come before any measuring,
// since the helpers read the running scene.
struct ScreenCase {
    std::string name;
    int width, height;
};

struct Named {
    std::string name;
    engine::Rect rect;
};

// The comparisons are strict, so parts that only share an edge don't count: with a ending at x =
// 100 and b starting there, 100 < 100 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

// The TEST_F cases below share this fixture but have no parameter, so they must not call GetParam.
class ScreenLayout : public FlowTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    // The catalogue's tallest board: four columns, eight rows.
    void LaunchWithTallBoard() {
        // The caption needs a string here: without one StartMenu::Start deactivates its text
        // object.
        GameSettingsData settings;
        settings.tutorialGesture = TutorialGesture::Slide;
        settings.startGameString = "Swipe a group of equal tiles to fold it";
        std::string rows;
        for (int r = 0; r < 8; ++r) rows += "2 2 2 2\n";
        Launch(settings, {rows});
    }
    // A wrong path is reported as a non-fatal failure and gives an empty rectangle, because ASSERT
    // macros can't be used in a function that returns a value.
    static engine::Rect RectOf(engine::Component* owner, const std::string& path) {
        engine::Transform* t = owner->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return {};
        return t->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    }
    std::vector<Named> Hud() {
        GameMenu* hud = GameMenu::Instance.Get();
        CoinMenu* coins = CoinMenu::Instance.Get();
        EXPECT_NE(hud, nullptr);
        EXPECT_NE(coins, nullptr);
        if (!hud || !coins) return {};
        return {{"Level", RectOf(hud, "Panel/Top/Progress/Level")},
                {"Bar", RectOf(hud, "Panel/Top/Progress/Bar")},
                {"Settings", RectOf(hud, "Panel/Top/Settings")},
                {"Undo", RectOf(hud, "Panel/Bottom/Undo")},
                {"Coins", RectOf(coins, "Panel")}};
    }
    std::vector<Named> Start() {
        StartMenu* start = StartMenu::Instance.Get();
        EXPECT_NE(start, nullptr);
        if (!start) return {};
        return {{"Title", RectOf(start, "Panel/Top/Title")},
                {"Caption", RectOf(start, "Panel/Bottom/Caption")},
                {"Play", RectOf(start, "Panel/Bottom/Play")}};
    }
    // The tiles' squares on the screen, edges included.
    engine::Rect Board() {
        engine::Camera* camera = engine::Camera::Main();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (engine::GameObject* tile : World().FindGameObjectsWithTag("Tile")) {
            for (float dx : {-0.46f, 0.46f})
                for (float dz : {-0.46f, 0.46f}) {
                    engine::Vec3 p =
                        camera->WorldToScreenPoint(tile->transform.Position() + engine::Vec3{dx, 0, dz});
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                    y1 = std::max(y1, p.y);
                }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_P(ScreenLayout, EverythingIsOnTheScreenAndNothingCoversAnythingElse) {
    const ScreenCase& c = GetParam();
    // Set before the launch, so the screens start up at this size instead of being turned to it
    // later.
    engine::Screen::SetResolution(c.width, c.height);
    LaunchWithTallBoard();
    Frames(2);
    std::vector<Named> all = Hud();
    for (const Named& n : Start()) all.push_back(n);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    for (const Named& n : all) {
        EXPECT_GE(n.rect.x, 0.0f) << n.name;
        EXPECT_GE(n.rect.y, 0.0f) << n.name;
        EXPECT_LE(n.rect.XMax(), w) << n.name;
        EXPECT_LE(n.rect.YMax(), h) << n.name;
        EXPECT_GT(n.rect.width, 0.0f) << n.name;
    }
    // Starting j at i + 1 compares each pair once and no part with itself: eight parts make 28
    // pairs.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(Overlap(all[i].rect, all[j].rect)) << all[i].name << " and " << all[j].name;

    // The start screen frames the board in the room it leaves, in portrait as in landscape.
    const engine::Rect board = Board();
    EXPECT_GE(board.x, 0.0f);
    EXPECT_LE(board.XMax(), w);
    std::vector<Named> overBoard = Hud();
    for (const Named& n : Start()) overBoard.push_back(n);
    StartMenu* start = StartMenu::Instance.Get();
    ASSERT_NE(start, nullptr);
    // These three are checked against the board alone, not against the screen's edges or the other
    // parts.
    overBoard.push_back({"LevelStrip", RectOf(start, "Panel/Top/LevelStrip/Pill")});
    overBoard.push_back({"Store", RectOf(start, "Panel/Top/Store")});
    overBoard.push_back({"LevelSelect", RectOf(start, "Panel/Bottom/LevelSelect")});
    for (const Named& n : overBoard) EXPECT_FALSE(Overlap(n.rect, board)) << n.name << " covers the board";

    // Once the round starts the board glides to the HUD's framing: larger, and still clear of it.
    EXPECT_TRUE(Click("Play"));
    Frames(40);
    const engine::Rect round = Board();
    // The one percent of slack lets the board keep its size on shapes where the start screen costs
    // it no height.
    EXPECT_GE(round.height, board.height * 0.99f);
    // On a 9:16 phone the title and the buttons above and below cost the board some of its size.
    if (h <= 2.0f * w && w < h) {
        EXPECT_GT(round.height, board.height * 1.05f) << "the board keeps the start screen's framing";
    }
    EXPECT_GE(round.y, 0.0f);
    EXPECT_LE(round.YMax(), h);
    for (const Named& n : Hud())
        EXPECT_FALSE(Overlap(n.rect, round)) << n.name << " covers the board in play";
}

// The first two share the 9:16 shape at different pixel counts, so they catch layouts that depend
// on pixels; the rest change the shape, up to 1:3 and 3:1.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout,
                         ::testing::Values(ScreenCase{"Phone", 540, 960},
                                           ScreenCase{"LargePhone", 1080, 1920},
                                           ScreenCase{"TallPhone", 480, 1440},
                                           ScreenCase{"Landscape", 960, 540}, ScreenCase{"Wide", 1440, 480}),
                         CaseName{});

TEST_F(ScreenLayout, TheStartScreenMovesItsPlayButtonAsideWhenTheWindowTurnsLandscape) {
    LaunchWithTallBoard();
    // Looks the button up again on each call, as its place changes with every turn of the window.
    auto playCentre = [this] { return engine::UISystem::FindClickable(World(), "Play"); };
    ASSERT_TRUE(playCentre());
    EXPECT_NEAR(playCentre()->x, 270.0f, 0.5f);
    engine::Screen::SetResolution(960, 540);
    Frames(1);
    // Beyond x = 672 of 960, in the right-hand part of the screen.
    EXPECT_GT(playCentre()->x, 0.7f * 960.0f);
    engine::Screen::SetResolution(540, 960);
    Frames(1);
    EXPECT_NEAR(playCentre()->x, 270.0f, 0.5f);
    // Has to exist before the click to hear the event. One press after two turns must still start
    // exactly one round.
    EventCounter started(GameController::OnStartGameEvent);
    EXPECT_TRUE(Click("Play"));
    EXPECT_EQ(started.count, 1);
}

TEST_F(ScreenLayout, WhenTheRoundStartsTheStartScreenSlidesOffAndItsVeilFades) {
    LaunchWithTallBoard();
    StartMenu* start = StartMenu::Instance.Get();
    ASSERT_NE(start, nullptr);
    const auto* veil = start->transform().Find("Panel/Veil")->gameObject()->GetComponent<engine::Image>();
    EXPECT_GT(veil->color.a, 0.3f);
    ASSERT_TRUE(Click("Play"));
    // Half-way, the parts are on their way out, not shrunk into the middle of the board.
    Seconds(0.1f);
    const engine::Rect title = RectOf(start, "Panel/Top/Title");
    EXPECT_GT(title.width, 0.9f * 500.0f) << "the title keeps its size as it leaves";
    Seconds(0.4f);
    // Start also expects the menu instance to exist, so the screen must still be alive after it
    // has slid off.
    for (const Named& n : Start()) {
        // Off the top, off the bottom or without area counts as gone; leaving sideways would not.
        const bool gone = n.rect.y >= 960.0f || n.rect.YMax() <= 0.0f || n.rect.width * n.rect.height == 0.0f;
        EXPECT_TRUE(gone) << n.name << " is still on the screen";
    }
    EXPECT_EQ(veil->color.a, 0.0f);
    EXPECT_FALSE(Clickable("Play")) << "gone, not only out of sight";
}

TEST_F(ScreenLayout, TheConfettiBannerStaysWhileThePiecesFly) {
    Launch(GameSettingsData{});
    // Made straight from the controller's prefab, so no level has to be completed first.
    engine::GameObject* confetti =
        World().Instantiate(GameController::Instance->levelCompleteConfettiPrefab.Get());
    engine::Transform* banner = confetti->transform.Find("Banner");
    ASSERT_NE(banner, nullptr);
    engine::Transform* piece = confetti->transform.Find("Piece");
    ASSERT_NE(piece, nullptr);
    Frames(20);  // the banner has popped in
    const engine::Rect card = RectOf(banner->gameObject()->GetComponent<engine::Canvas>(), "Panel");
    const engine::Vec3 pieceAt = piece->Position();
    // The second sample comes 20 frames after the first: the card must match to 0.01 pixels while
    // the piece has moved.
    Frames(20);
    const engine::Rect later = RectOf(banner->gameObject()->GetComponent<engine::Canvas>(), "Panel");
    EXPECT_NEAR(later.x, card.x, 0.01f);
    EXPECT_NEAR(later.y, card.y, 0.01f);
    EXPECT_NEAR(later.width, card.width, 0.01f);
    EXPECT_NE(piece->Position(), pieceAt);
    // Screen y grows upwards, so the card's lower edge must lie above 528, with the middle at 480.
    EXPECT_GT(card.y, 0.55f * 960.0f) << "above the middle of the screen";
}

}  // namespace
}  // namespace crease::test
