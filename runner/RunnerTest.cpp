// The runner mode's parts on the engine, and whole rounds in the real runner scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "runner/LevelGenerator.h"
#include "runner/Player.h"
#include "runner/PlayerMovement.h"
#include "runner/Ragdoll.h"
#include "runner/RunnerRound.h"
#include "runner/RunnerScene.h"
#include "runner/Water.h"
#include "services/InputController.h"
#include "tests/FlowFixture.h"
#include "upgrades/Coin.h"
#include "upgrades/UpgradeManager.h"

namespace crease::test {
namespace {

// Drives the runner mode from the outside: pointer events are queued in pixels, frames are
// stepped, and results are read from components, preferences and the log. Tests of single parts
// build a few objects in a bare world, while whole rounds go through LaunchRunner, which starts
// the game and loads the runner scene. StoreRow has to come before LaunchRunner, because the level
// is built as the scene loads. Rows and levels pass from one load to the next through the
// preferences, which is how a test can reload the scene and compare.
class RunnerTest : public FlowTest {
  protected:
    // The game's three scenes with test content; the runner loaded from the puzzle's scene.
    void LaunchRunner() {
        auto content = MakeContent(GameSettingsData{});
        Launch(content);
        // The builder captures the shared content by value, so the content lives as long as the
        // registration and not just for this call. The name has to be registered before LoadScene
        // asks for it.
        World().RegisterScene(RunnerSceneName, [content](engine::World& w) { BuildRunnerScene(w, content); });
        World().LoadScene(RunnerSceneName);
        Frames(3);
        ASSERT_EQ(World().ActiveSceneName(), RunnerSceneName);
    }
    // Stores a row for the runner's current level, so that the round meets exactly these.
    void StoreRow(const std::string& obstacles, const std::string& positions, int level = 1) {
        Prefs().SetInt(PreferenceKeys::RunnerLevel, level);
        // Equal to the runner's level, which marks the stored row as belonging to it: the
        // generator then rebuilds the row instead of drawing a new one.
        Prefs().SetInt(PreferenceKeys::GeneratedLevel, level);
        Prefs().SetString(PreferenceKeys::LevelObstacles, obstacles);
        Prefs().SetString(PreferenceKeys::LevelPositions, positions);
        Prefs().SetFloat(PreferenceKeys::LevelGroundLength, 100.0f);
    }
    // The three pointer helpers only queue an event. The controller sees it in the next frame, so
    // a test steps a frame before it checks the effect.
    void Press(float x, float y) { runtime->input().QueuePointerDown({x, y}); }
    void Move(float x, float y) { runtime->input().QueuePointerMove({x, y}); }
    void Release(float x, float y) { runtime->input().QueuePointerUp({x, y}); }
    RunnerRound* Round() { return RunnerRound::Instance.Get(); }
    // Null while no round exists, so a test that dereferences it needs the runner scene loaded
    // first.
    Player* ThePlayer() { return Round() ? Round()->player.Get() : nullptr; }
};

// ---------------------------------------------------------------- steering

TEST_F(RunnerTest, SteeringFollowsTheDragFromTheCentreAndTurnsBackAtOnce) {
    auto* input = World().CreateObject("Input")->AddComponent<InputController>();
    Frames(1);
    // 540 pixels wide: half the screen is 270.
    Press(100, 100);
    Frames(1);
    EXPECT_FLOAT_EQ(input->inputValue.x, 0.0f);
    // 135 pixels of drag over the half width of 270 gives 0.5.
    Move(235, 100);
    Frames(1);
    EXPECT_NEAR(input->inputValue.x, 0.5f, 1e-5);
    Move(370, 100);
    Frames(1);
    EXPECT_NEAR(input->inputValue.x, 1.0f, 1e-5) << "a half-screen drag is full steering";
    // The drag is now 400 pixels, which would be 400 / 270, about 1.48. The controller clamps it
    // to 1 and moves its reference to the finger at 500, with the target held at 540. The move
    // back to 473 then gives a target of 513, and (513 - 270) / 270 is 0.9.
    Move(500, 100);
    Frames(1);
    EXPECT_NEAR(input->inputValue.x, 1.0f, 1e-5) << "held at the bound";
    Move(473, 100);
    Frames(1);
    EXPECT_NEAR(input->inputValue.x, 0.9f, 1e-5) << "the first move back answers at once";
    // The release frame puts the reference back to the centre but leaves inputValue alone, because
    // both snap flags are off by default.
    Release(473, 100);
    Frames(1);
    EXPECT_NEAR(input->inputValue.x, 0.9f, 1e-5) << "kept after the finger lifts";
    Press(50, 100);
    Frames(1);
    EXPECT_NEAR(input->inputValue.x, 0.0f, 1e-5) << "the next drag starts from the centre";
}

// The timer restarts in the press frame and still runs through the move and release frames. At 60
// frames a second, 12 held frames therefore measure 13/60, about 0.22 s, which is under the limit
// of 0.25, and 18 measure 19/60, about 0.32 s, which is over it.
TEST_F(RunnerTest, ATapIsShortAndSmallInRealTime) {
    struct Case {
        const char* name;
        int frames;
        float move;
        float timeScale;
        bool click;
    };
    // The moved case is quick enough at 7/60 s, so distance alone refuses it: 108 of 540 pixels is
    // 0.2 of the view, and the limit is 0.1. The frozen case has time scale 0 and still counts,
    // since the timer uses unscaled time.
    for (const Case& c : {Case{"0.2 s, still", 12, 0, 1, true}, Case{"0.3 s", 18, 0, 1, false},
                          Case{"moved a fifth", 6, 108, 1, false}, Case{"frozen game", 12, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture, so the controller and camera of the case before
        // do not stay beside the new ones.
        TearDown();
        SetUp();
        auto* input = World().CreateObject("Input")->AddComponent<InputController>();
        // Clicked compares positions as shares of the camera's view and reports no tap when there
        // is no camera. This one is created after the controller, so Clicked may have to look up
        // the main camera itself.
        World().CreateObject("Camera")->AddComponent<engine::Camera>()->gameObject()->tag = "MainCamera";
        int clicks = 0;
        input->OnClick.AddListener([&clicks] { ++clicks; });
        Frames(1);
        engine::Time::SetTimeScale(c.timeScale);
        Press(200, 300);
        Frames(c.frames);
        Move(200 + c.move, 300);
        Frames(1);
        Release(200 + c.move, 300);
        Frames(1);
        EXPECT_EQ(clicks, c.click ? 1 : 0);
    }
}

TEST_F(RunnerTest, HeadingMovementsTurnByTheSteeringAndEaseToTheirSpeed) {
    World().CreateObject("Input")->AddComponent<InputController>();
    engine::GameObject* ground = World().CreateObject("Ground");
    // One unit thick and centred at -0.5, so the top of the ground lies at height 0.
    ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    ground->transform.SetPosition({0, -0.5f, 0});
    engine::GameObject* fixed = World().CreateObject("Fixed");
    fixed->transform.SetPosition({0, 1, 0});
    auto* fixedBody = fixed->AddComponent<engine::Rigidbody>();
    fixed->AddComponent<engine::BoxCollider>();
    auto* yRotation = fixed->AddComponent<YRotationPlayerMovement>();
    yRotation->rb = fixedBody;
    engine::GameObject* turning = World().CreateObject("Turning");
    turning->transform.SetPosition({10, 1, 0});
    turning->AddComponent<engine::Rigidbody>();
    turning->AddComponent<engine::BoxCollider>();
    turning->AddComponent<PlayerMovement>();
    Seconds(2.0f);
    EXPECT_NEAR(engine::Quat::Angle(fixed->transform.Rotation(), engine::Quat::Identity()), 0.0f, 0.01f);
    EXPECT_NEAR(fixedBody->Velocity().z, 15.0f, 0.05f) << "steering 0 runs straight at 15";
    // Full steering to the right turns the heading towards +x by the sensitivity, 90 degrees.
    InputController::Instance->inputValue.x = 1.0f;
    // With no finger down the controller's Update does not touch inputValue, so the value set by
    // hand holds for the whole second.
    Seconds(1.0f);
    EXPECT_NEAR(fixed->transform.EulerAngles().y, 90.0f, 0.5f);
    EXPECT_NEAR(turning->transform.EulerAngles().y, 90.0f, 0.5f);
    // After a quarter turn the forward speed of 15 lies along x.
    EXPECT_GT(fixedBody->Velocity().x, 14.0f);
}

// ---------------------------------------------------------------- upgrades

TEST_F(RunnerTest, UpgradePricesGrowByTheFormula) {
    // In this table a level adds about 24 percent, rounded to whole coins: 8 at level 0 becomes 70
    // at level 10 and 611 at level 20.
    for (const auto& [level, price] : std::vector<std::pair<int, int>>{
             {0, 8}, {1, 10}, {2, 12}, {3, 15}, {4, 19}, {5, 23}, {10, 70}, {20, 611}})
        EXPECT_EQ(UpgradeManager::GetPrice(level, 10), price) << level;
    // The largest 32-bit signed value. A price beyond it is held there, since a wrapped, negative
    // price would look affordable.
    EXPECT_EQ(UpgradeManager::GetPrice(100000, 10), 2147483647) << "out of reach, not wrapped around";
}

TEST_F(RunnerTest, BuyingChargesTheShownPriceAndAnUnaffordableButtonDims) {
    LaunchRunner();
    auto* manager = World().FindObjectOfType<UpgradeManager>();
    ASSERT_NE(manager, nullptr);
    UpgradeButton* speed = manager->speedButton.Get();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->price, 8);
    EXPECT_FALSE(speed->button->interactable) << "no coins yet";
    auto* label = speed->priceTexts[0].Get();
    EXPECT_EQ(label->text, "8");
    EXPECT_FLOAT_EQ(label->color.a, 0.6666667f);

    ScoreManager::SetCoins(8);
    // The test changes the coins directly, so it refreshes the buttons itself before reading their
    // state.
    manager->UpdateAffordability();
    EXPECT_TRUE(speed->button->interactable);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    ASSERT_TRUE(Click("UpgradeSpeed"));
    Frames(1);
    EXPECT_EQ(ScoreManager::Coins(), 0) << "exactly enough";
    EXPECT_EQ(Prefs().GetInt("Speed"), 1);
    EXPECT_EQ(speed->Level(), 1);
    // The label moves on to the price of level 1, which the spent balance of 0 no longer covers.
    EXPECT_EQ(label->text, "10");
    EXPECT_FALSE(speed->button->interactable);
    // The click must still find the button although it is not interactable; the unchanged level
    // then shows that nothing was bought.
    ASSERT_TRUE(Click("UpgradeSpeed"));
    Frames(1);
    EXPECT_EQ(Prefs().GetInt("Speed"), 1) << "nothing bought without the coins";
}

// ---------------------------------------------------------------- the level code

TEST_F(RunnerTest, TheLevelCodeReadsBackOrSaysWhyNot) {
    std::string problem;
    // The 4 bounds the obstacle indices: 3 is accepted here, while 9 and -1 are refused below.
    auto code = LevelGenerator::ParseLevelCode("3/0/2/", "65/126.5/190.25/", 4, &problem);
    ASSERT_TRUE(code) << problem;
    EXPECT_EQ(code->obstacles, (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(code->positions, (std::vector<float>{65.0f, 126.5f, 190.25f}));
    EXPECT_EQ(LevelGenerator::PositionText(126.5f), "126.5");
    // The text must read back as exactly the same float, or a rebuilt row would stand slightly off
    // the one first drawn.
    EXPECT_EQ(std::strtof(LevelGenerator::PositionText(131.97992f).c_str(), nullptr), 131.97992f);

    // In order: a non-number, a missing closing slash, fewer positions than obstacles, an index
    // too high, a negative index, an integer overflow, a float overflow, not-a-number, a finite
    // but far too distant position, and an empty entry.
    for (const auto& [obstacles, positions] :
         std::vector<std::pair<std::string, std::string>>{{"3/x/2/", "1/2/3/"},
                                                          {"3/0", "1/2/"},
                                                          {"3/0/", "1/"},
                                                          {"9/", "65/"},
                                                          {"-1/", "65/"},
                                                          {"99999999999999999999/", "65/"},
                                                          {"1/", "1e39/"},
                                                          {"1/", "nan/"},
                                                          {"1/", "1e9/"},
                                                          {"1/", "/"}}) {
        EXPECT_FALSE(LevelGenerator::ParseLevelCode(obstacles, positions, 4, &problem))
            << obstacles << positions;
        EXPECT_FALSE(problem.empty());
    }
}

TEST_F(RunnerTest, GapsNarrowWithTheLevel) {
    // The gap falls by 2 for every 15 levels, so level 75 gives -75 * 2 / 15 = -10. It reaches -20
    // at level 150 and stays there.
    for (const auto& [level, gap] : std::vector<std::pair<int, float>>{
             {0, 0.0f}, {15, -2.0f}, {75, -10.0f}, {150, -20.0f}, {400, -20.0f}})
        EXPECT_FLOAT_EQ(LevelGenerator::MinimumGap(level), gap) << level;
}

TEST_F(RunnerTest, TheSameLevelRebuildsItsRowAndAnotherDrawsANewOne) {
    LaunchRunner();
    const std::string first = RunnerLevelCode(World());
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::GeneratedLevel), 1);
    // Neither the runner's level nor the generated level has changed, so this load reads the
    // stored row back.
    World().LoadScene(RunnerSceneName);
    Frames(3);
    EXPECT_EQ(RunnerLevelCode(World()), first);
    Prefs().SetInt(PreferenceKeys::RunnerLevel, 2);
    // The runner's level is now ahead of the generated one, which forces a new draw. The fixed
    // seed makes that draw the same on every run, so the inequality below cannot fail by chance.
    engine::Random::Seed(99);
    World().LoadScene(RunnerSceneName);
    Frames(3);
    EXPECT_NE(RunnerLevelCode(World()), first);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::GeneratedLevel), 2);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::Level), 1) << "the puzzle's level is its own";
}

TEST_F(RunnerTest, TheHudShowsTheRunnersLevelNotThePuzzles) {
    // The two levels differ on purpose: a HUD reading the wrong key would show 7.
    Prefs().SetInt(PreferenceKeys::Level, 7);
    Prefs().SetInt(PreferenceKeys::RunnerLevel, 3);
    LaunchRunner();
    ASSERT_NE(Round(), nullptr);
    const engine::Text* text = Round()->levelText.Get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "run 3");
}

TEST_F(RunnerTest, AMalformedStoredRowIsLoggedAndReplacedByANewOne) {
    // StoreRow also marks the row as generated for this level, so the generator tries to read it,
    // stops at the x and has to draw another.
    StoreRow("3/x/2/", "65/130/190/");
    LaunchRunner();
    bool warned = false;
    for (const auto& line : engine::Log::Lines())
        warned |= line.text.find("cannot be rebuilt") != std::string::npos;
    EXPECT_TRUE(warned);
    std::string problem;
    EXPECT_TRUE(LevelGenerator::ParseLevelCode(Prefs().GetString(PreferenceKeys::LevelObstacles),
                                               Prefs().GetString(PreferenceKeys::LevelPositions), 4,
                                               &problem))
        << problem;
}

TEST_F(RunnerTest, AGroundTooShortForAnyObstacleStoresAnEmptyRow) {
    engine::GameObject* ground = World().CreateObject("Ground");
    auto* generator = World().CreateObject("Generator")->AddComponent<LevelGenerator>();
    generator->ground = ground;
    // A prefab is supplied so that the empty row comes from the ground's length and not from
    // having nothing to place.
    generator->obstaclePrefabs = {World().CreateTemplate("Block")};
    Frames(1);
    // The "?" default tells a stored empty string apart from a key that was never written.
    EXPECT_EQ(Prefs().GetString(PreferenceKeys::LevelObstacles, "?"), "");
    EXPECT_EQ(Prefs().GetString(PreferenceKeys::LevelPositions, "?"), "");
    EXPECT_FLOAT_EQ(ground->transform.LocalScale().z, 10.0f);
    EXPECT_FLOAT_EQ(ground->transform.LocalPosition().z, 25.0f);
}

// ---------------------------------------------------------------- pickups, water, ragdoll

TEST_F(RunnerTest, ACoinIsCollectedOnceAndOnlyByThePlayer) {
    // On the XZ plane 2D contacts ignore height, so objects at different y still meet when their x
    // and z agree.
    engine::PhysicsSystem::Current()->SetPlane2D(engine::Plane2D::XZ);
    auto* coin = World().CreateObject("Coin")->AddComponent<Coin>();
    coin->gameObject()->transform.SetPosition({0, 0, 5});
    coin->gameObject()->AddComponent<engine::CircleCollider2D>()->isTrigger = true;
    engine::GameObject* other = World().CreateObject("Crate");
    other->AddComponent<engine::CircleCollider2D>();
    other->AddComponent<engine::Rigidbody2D>();
    engine::GameObject* player = World().CreateObject("Player");
    player->tag = "Player";
    player->AddComponent<engine::CircleCollider2D>();
    player->AddComponent<engine::Rigidbody2D>();
    player->transform.SetPosition({0, 0, 20});
    other->transform.SetPosition({0, 3, 5});  // above the coin: the same place on the ground plane
    Frames(2);
    EXPECT_FALSE(coin->collected);
    // The player enters, leaves and enters again, so the coin meets a second contact after it has
    // already been collected.
    player->transform.SetPosition({0, 1, 5.2f});
    Frames(2);
    player->transform.SetPosition({0, 1, 20});
    Frames(2);
    player->transform.SetPosition({0, 1, 5});
    Frames(2);
    EXPECT_TRUE(coin->collected);
    EXPECT_EQ(ScoreManager::Coins(), 0) << "no score service in this scene";
    // Slightly longer than the half-second delay, so the removal has taken place.
    Seconds(0.6f);
    EXPECT_EQ(World().Find("Coin"), nullptr) << "gone half a second later";
}

TEST_F(RunnerTest, WaterSplashesOncePerObjectThatFallsIn) {
    engine::GameObject* splash = World().CreateTemplate("Splash");
    engine::GameObject* water = World().CreateObject("Water");
    water->transform.SetPosition({0, -1, 0});
    // Two units high and centred on -1, the trigger reaches from -2 to 0. The splash takes the
    // water object's own y, -1, rather than the top of this box.
    auto* volume = water->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {10, 2, 10};
    water->AddComponent<Water>()->splashPrefab = splash;
    // Two limbs of one figure, each falling as a body of its own.
    engine::GameObject* figure = World().CreateObject("Figure");
    figure->transform.SetPosition({2, 3, 3});
    // Both limbs have Figure as their root, and Water remembers roots, so the second limb to enter
    // adds no splash.
    for (float x : {-0.3f, 0.3f}) {
        engine::GameObject* limb = World().CreateObject("Limb", &figure->transform);
        limb->transform.SetLocalPosition({x, 0, 0});
        limb->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        limb->AddComponent<engine::Rigidbody>();
    }
    Seconds(2.0f);
    std::vector<engine::GameObject*> splashes;
    // Copies keep the template's name, so the template itself has to be left out of the count.
    for (const auto& o : World().Objects())
        if (o->name == "Splash" && !o->IsTemplate()) splashes.push_back(o.get());
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_FLOAT_EQ(splashes[0]->transform.Position().y, -1.0f) << "at the water's surface height";
}

// ---------------------------------------------------------------- whole rounds

TEST_F(RunnerTest, ARoundSteeredThroughThePoolsReachesTheFlag) {
    // Four obstacles of index 3, each 65 units after the last. With three coins apiece they
    // account for the 12 coins expected at the end.
    StoreRow("3/3/3/3/", "65/130/195/260/");
    LaunchRunner();
    ASSERT_TRUE(Click("Play"));
    Frames(10);
    // A drag to the right and back to the middle lane, where the pools' dry lane runs.
    Press(270, 300);
    Frames(1);
    // In this scene a 162-pixel drag is steering 1.2, as the pillar test notes, so 135 pixels make
    // one unit. These 70 pixels give about 0.52, just past the 0.5 checked below.
    Move(340, 300);
    Frames(30);
    EXPECT_GT(ThePlayer()->gameObject()->transform.Position().x, 0.5f) << "steered right";
    Move(270, 300);
    Frames(30);
    // The finger lifts at the point where the drag began, so the steering stays at 0 and the
    // player keeps to the middle lane unattended.
    Release(270, 300);
    EXPECT_NEAR(ThePlayer()->gameObject()->transform.Position().x, 0.0f, 0.05f);
    // Stops as soon as the level is complete. The limit of 30 seconds turns a stuck round into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 60 * 30 && !GameController::levelComplete; ++i) Frames(1);
    EXPECT_TRUE(GameController::levelComplete);
    EXPECT_FALSE(ThePlayer()->isDead);
    EXPECT_GE(Round()->Distance(), 285.0f);
    EXPECT_EQ(ScoreManager::Coins(), 12) << "three coins over each pool";
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::RunnerLevel), 2);
    EXPECT_EQ(Prefs().GetInt(PreferenceKeys::Level), 1) << "the puzzle's level is untouched";
}

TEST_F(RunnerTest, APillarEndsTheRoundAndTheRunnerFallsApart) {
    StoreRow("3/", "65/");
    LaunchRunner();
    ASSERT_TRUE(Click("Play"));
    Frames(10);
    Press(270, 300);
    Frames(1);
    Move(432, 300);  // steering 1.2: straight into the right-hand pillar
    Frames(60);
    int gameOvers = 0;
    // The event is static and outlives this test, while the listener refers to a local counter, so
    // it has to be removed by its id before the function returns.
    const std::uint64_t id = GameController::OnGameOverEvent.Add([&gameOvers] { ++gameOvers; });
    for (int i = 0; i < 60 * 8 && !ThePlayer()->isDead; ++i) Frames(1);
    ASSERT_TRUE(ThePlayer()->isDead);
    // The only obstacle stands at 65, so the limit of 75 shows that the player died there and did
    // not run on.
    EXPECT_LT(Round()->Distance(), 75.0f);
    Frames(2);
    auto* ragdoll = Round()->ragdoll.Get();
    EXPECT_TRUE(ragdoll->isRagdoll);
    for (const auto& rb : ragdoll->rigidbodies) EXPECT_FALSE(rb->IsKinematic());
    // The count is read only after this wait, which gives later contacts of the falling limbs time
    // to raise a second game over.
    Seconds(1.5f);
    EXPECT_EQ(gameOvers, 1) << "one game over, however many contacts";
    GameController::OnGameOverEvent.Remove(id);
    Seconds(3.0f);
    EXPECT_EQ(World().ActiveSceneName(), RunnerSceneName) << "the same level again";
    // Losing leaves the runner's level as it was, so the reload rebuilds the stored row. The code
    // is the obstacle and position strings joined by a space.
    EXPECT_EQ(RunnerLevelCode(World()), "3/ 65/");
}

TEST_F(RunnerTest, SetRagdollTwiceChangesNothingTheSecondTime) {
    engine::GameObject* figure = World().CreateObject("Figure");
    engine::GameObject* limb = World().CreateObject("Limb", &figure->transform);
    auto* body = limb->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    auto* collider = limb->AddComponent<engine::BoxCollider>();
    collider->SetEnabled(false);
    auto* ragdoll = figure->AddComponent<Ragdoll>();
    Frames(1);
    EXPECT_TRUE(body->IsKinematic()) << "left as authored";
    ragdoll->SetRagdoll(true, {0, 0, 3});
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(collider->enabled());
    // The velocity is sampled after a frame and compared with no frame in between, so gravity
    // cannot change it; only the second call could.
    Frames(1);
    const engine::Vec3 before = body->Velocity();
    ragdoll->SetRagdoll(true, {0, 0, 9});
    EXPECT_EQ(body->Velocity(), before) << "the second call sets no velocity";
}

}  // namespace
}  // namespace crease::test
