// The swipe recogniser through the whole input path: thresholds of distance (scaled by density)
// and real time, what counts as the delta, when and how often a swipe is reported, several fingers,
// the mouse as finger 0, and subscribers that come and go with scenes.
#include "engine/input/FingerGestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Drives a real InputSystem inside a World and checks which finger and mouse movements come out as
// swipes. The fixture subscribes to the static OnFingerSwipe event and stores each gesture with
// the frame it arrived in. Tests queue raw events and then call Frame(), because a queued event
// has no effect until a tick applies it, so the time from press to lift is counted in ticks of
// 1/60 s. The subscription captures the fixture and the event outlives it, so TearDown has to
// remove it.
struct Heard {
    SwipeGesture swipe;
    int frame;
};

class FingerGesturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Application::ResetCurrent();
        world.AddSystem(&input);
        subscription = FingerGestures::OnFingerSwipe.Add([this](const SwipeGesture& s) {
            // The frame number is read during delivery, which lets a test tell a swipe reported in
            // the lift frame from one reported later.
            heard.push_back({s, world.time.frameCount});
        });
    }
    void TearDown() override {
        FingerGestures::OnFingerSwipe.Remove(subscription);
        Application::ResetCurrent();
        Log::SetEcho(true);
    }

    void Frame() { world.Tick(1.0f / 60.0f); }
    // A finger goes down at `start`, and `frames` frames later lifts at start + delta.
    void Swipe(int finger, Vec2 start, Vec2 delta, int frames) {
        // The press is applied by the first tick of the loop and the lift by the tick after the
        // loop, so the finger is down for exactly `frames` ticks. With frames = 0 both are applied
        // in the same tick and the duration is 0.
        input.QueueFingerDown(finger, start);
        for (int i = 0; i < frames; ++i) Frame();
        input.QueueFingerUp(finger, start + delta);
        Frame();
    }

    // Declared before world and so destroyed after it: the world was given a pointer to this
    // system in SetUp.
    InputSystem input;
    World world;
    std::vector<Heard> heard;
    std::uint64_t subscription = 0;
};

struct ThresholdCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    float dpi;
    Vec2 delta;
    int frames;  // 1/60 s each, from down to lift
    bool reported;
};

class SwipeThresholds : public FingerGesturesTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(SwipeThresholds, DecideWhetherALiftIsASwipe) {
    const ThresholdCase& c = GetParam();
    ASSERT_TRUE(Screen::SetResolution(540, 960, c.dpi));
    Swipe(1, {100, 100}, c.delta, c.frames);
    EXPECT_EQ(heard.size(), c.reported ? 1u : 0u);
}

// The distance limit grows with density: 50 pixels at 160 dpi, 100 at 320 and 25 at 80. It is
// measured along the straight line, so {-30, 40} has length 50 and passes, as does {60, 80} with
// length 100. The limit itself counts as a swipe. For time, 29 frames are about 0.483 s and pass,
// while 31 are about 0.517 s and fail.
INSTANTIATE_TEST_SUITE_P(Table, SwipeThresholds,
                         ::testing::Values(ThresholdCase{"JustUnderTheDistance", 160, {49.9f, 0}, 10, false},
                                           ThresholdCase{"AtTheDistance", 160, {50, 0}, 10, true},
                                           ThresholdCase{"AtTheDistanceDiagonally", 160, {-30, 40}, 10, true},
                                           ThresholdCase{"AtTheDistanceDownwards", 160, {0, -50}, 10, true},
                                           ThresholdCase{
                                               "JustUnderTheScaledDistance", 320, {99.9f, 0}, 10, false},
                                           ThresholdCase{"AtTheScaledDistance", 320, {60, 80}, 10, true},
                                           ThresholdCase{"LowDensityNeedsLess", 80, {25, 0}, 10, true},
                                           ThresholdCase{"JustUnderTheTime", 160, {200, 0}, 29, true},
                                           ThresholdCase{"JustOverTheTime", 160, {200, 0}, 31, false},
                                           ThresholdCase{"WithinOneFrame", 160, {0, 200}, 0, true},
                                           ThresholdCase{"NoMovementAtAll", 160, {0, 0}, 5, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FingerGesturesTest, IsReportedOnceWhenTheFingerLiftsWithItsStartAndDelta) {
    input.QueueFingerDown(2, {100, 300});
    Frame();
    input.QueueFingerMove(2, {180, 310});
    Frame();
    input.QueueFingerMove(2, {260, 320});
    Frame();
    // A tick without events still counts towards the duration. The press is applied in the first
    // tick and the lift in the fifth, which gives the 4/60 s expected below.
    Frame();
    EXPECT_TRUE(heard.empty()) << "nothing while the finger is down";
    input.QueueFingerUp(2, {300, 330});
    Frame();
    // Read before the two idle ticks that follow, which are there to catch a late or repeated
    // report.
    const int liftFrame = world.time.frameCount;
    Frame();
    Frame();
    // Stops the test here if nothing was heard, since the lines below index heard[0].
    ASSERT_EQ(heard.size(), 1u);
    const SwipeGesture& s = heard[0].swipe;
    EXPECT_EQ(heard[0].frame, liftFrame);
    EXPECT_EQ(s.startPosition, (Vec2{100, 300}));
    EXPECT_EQ(s.endPosition, (Vec2{300, 330}));
    EXPECT_EQ(s.delta, (Vec2{200, 30}));
    EXPECT_EQ(s.fingerIndex, 2);
    EXPECT_NEAR(s.duration, 4.0f / 60.0f, 1e-5f);
    EXPECT_EQ(s.Direction(), SwipeDirection::Right);
}

TEST_F(FingerGesturesTest, OnlyTheEndPointsCountNotThePathBetween) {
    input.QueueFingerDown(1, {100, 100});
    // The furthest point is 300 pixels out, but the lift at 110 leaves a delta of only 10.
    input.QueueFingerMove(1, {400, 100});
    Frame();
    input.QueueFingerUp(1, {110, 100});
    Frame();
    EXPECT_TRUE(heard.empty()) << "far out and back again is no swipe";

    // The same finger id can be used again: the ended touch is dropped when the next tick begins.
    input.QueueFingerDown(1, {100, 100});
    input.QueueFingerMove(1, {400, 100});
    Frame();
    // The finger has come back 240 pixels from its furthest point, yet 160 - 100 = 60 is enough.
    input.QueueFingerUp(1, {160, 100});
    Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].swipe.delta, (Vec2{60, 0}));
}

class HearsInUpdate : public Behaviour<HearsInUpdate> {
  public:
    // Must be set before the first tick, because Update dereferences it.
    const std::vector<Heard>* heard = nullptr;
    std::vector<std::size_t> seen;
    void Update() override { seen.push_back(heard->size()); }
};

TEST_F(FingerGesturesTest, IsHeardBeforeTheEveryFrameCallsOfTheLiftFrame) {
    auto* h = world.CreateObject("h")->AddComponent<HearsInUpdate>();
    h->heard = &heard;
    Swipe(1, {0, 0}, {0, 100}, 2);
    // Two ticks with the finger down see nothing, and the lift tick already sees one swipe.
    // Delivery after the Update calls would give 0, 0, 0.
    EXPECT_EQ(h->seen, (std::vector<std::size_t>{0, 0, 1}));
}

TEST_F(FingerGesturesTest, TwoFingersAreTrackedApart) {
    input.QueueFingerDown(1, {100, 100});
    input.QueueFingerDown(2, {400, 800});
    Frame();
    // The finger that went down last lifts first, so reports follow the order of lifting. Its
    // delta is 600 - 800 = -200, which is downwards because y grows upwards.
    input.QueueFingerUp(2, {400, 600});
    Frame();
    input.QueueFingerUp(1, {100, 180});
    Frame();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].swipe.fingerIndex, 2);
    EXPECT_EQ(heard[0].swipe.startPosition, (Vec2{400, 800}));
    EXPECT_EQ(heard[0].swipe.Direction(), SwipeDirection::Down);
    EXPECT_EQ(heard[1].swipe.fingerIndex, 1);
    EXPECT_EQ(heard[1].swipe.delta, (Vec2{0, 80}));
}

TEST_F(FingerGesturesTest, TheMouseSwipesAsFingerZero) {
    input.QueuePointerDown({270, 480});
    Frame();
    input.QueuePointerMove({200, 480});
    // The release position counts, not that of the last move: 150 - 270 = -120.
    input.QueuePointerUp({150, 480});
    Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].swipe.fingerIndex, InputSystem::MouseFingerId);
    EXPECT_EQ(heard[0].swipe.delta, (Vec2{-120, 0}));
    EXPECT_EQ(heard[0].swipe.Direction(), SwipeDirection::Left);
}

TEST_F(FingerGesturesTest, ACancelledFingerIsNoSwipe) {
    input.QueueFingerDown(1, {100, 100});
    input.QueueFingerMove(1, {300, 100});
    // Press, a 200 pixel move and the cancel are applied in one tick; lifting there instead would
    // have been far enough for a swipe.
    input.QueueFingerCancel(1);
    Frame();
    input.QueuePointerDown({10, 10});
    // ReleaseAll cancels the mouse's finger as well, so the recogniser must have forgotten both by
    // the end.
    input.QueueReleaseAll();
    Frame();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(input.Gestures().TrackedFingerCount(), 0u);
}

TEST_F(FingerGesturesTest, CountsRealTimeSoAFrozenGameDoesNotStopTheClock) {
    world.time.timeScale = 0.0f;
    // 40 ticks are about 0.67 s of unscaled time, over the limit; the 20 ticks below are about
    // 0.33 s.
    Swipe(1, {0, 0}, {100, 0}, 40);
    EXPECT_TRUE(heard.empty()) << "40 real frames are too slow, though no game time passed";
    Swipe(1, {0, 0}, {100, 0}, 20);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(FingerGesturesTest, SettingsChangeTheThresholds) {
    input.Gestures().swipeDistance = 120.0f;
    input.Gestures().swipeTime = 1.0f;
    // 100 pixels pass the default distance but not the 120 set here.
    Swipe(1, {0, 0}, {100, 0}, 10);
    EXPECT_TRUE(heard.empty());
    // 50 ticks are about 0.83 s, too slow by default but within the 1 s set above.
    Swipe(1, {0, 0}, {120, 0}, 50);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(FingerGestures::Current(), &input.Gestures());
}

TEST_F(FingerGesturesTest, UnusableSettingsAreReportedAndRecogniseNothing) {
    input.Gestures().swipeDistance = -5.0f;
    Swipe(1, {0, 0}, {100, 0}, 2);
    Swipe(1, {0, 0}, {100, 0}, 2);
    EXPECT_TRUE(heard.empty());
    std::size_t errors = 0;
    // The comparison adds 1 for each error line. SetUp cleared the log, so only lines from this
    // test are counted.
    for (const LogLine& line : Log::Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u) << "said once, not at every lift";
}

struct DirectionCase {
    Vec2 delta;
    SwipeDirection direction;
};

TEST(SwipeGestureDirection, FollowsTheDominantAxisAndCallsATieVertical) {
    // 10.1 against 10 is enough to make the horizontal axis win. On a tie the sign of y decides,
    // so {10, -10} is Down, and a zero delta has no direction.
    const DirectionCase cases[] = {
        {{10, 10}, SwipeDirection::Up},       {{-10, 10}, SwipeDirection::Up},
        {{10.1f, 10}, SwipeDirection::Right}, {{-20, 5}, SwipeDirection::Left},
        {{0, -3}, SwipeDirection::Down},      {{10, -10}, SwipeDirection::Down},
        {{0, 0}, SwipeDirection::None},
    };
    for (const DirectionCase& c : cases) {
        SwipeGesture s;
        s.delta = c.delta;
        EXPECT_EQ(s.Direction(), c.direction) << c.delta.x << ", " << c.delta.y;
    }
}

// Subscribes when started and unsubscribes when destroyed, as the board's swipe controller does.
class SwipeListener : public Behaviour<SwipeListener> {
  public:
    // Static so that the total outlives the listeners that go with their scene. It also carries
    // over between tests, which is why the test resets it first.
    static inline int heardTotal = 0;
    int heard = 0;
    void Start() override {
        // Passing `this` as owner lets OnDestroy remove the subscription without keeping its id.
        FingerGestures::OnFingerSwipe.Add(
            [this](const SwipeGesture&) {
                ++heard;
                ++heardTotal;
            },
            this);
    }
    // Without this the static event would go on calling a lambda whose component is gone.
    void OnDestroy() override { FingerGestures::OnFingerSwipe.RemoveOwner(this); }
};

TEST_F(FingerGesturesTest, SubscribersLeaveWithTheirSceneAndNewOnesHearOn) {
    SwipeListener::heardTotal = 0;
    world.RegisterScene("a", [](World& w) { w.CreateObject("board")->AddComponent<SwipeListener>(); });
    world.RegisterScene("b", [](World& w) { w.CreateObject("board")->AddComponent<SwipeListener>(); });
    world.LoadSceneNow(0);
    Swipe(1, {0, 0}, {100, 0}, 2);
    EXPECT_EQ(SwipeListener::heardTotal, 1);
    // Taken after a swipe has been heard, so the listener's Start has run and its subscription is
    // in the count beside the fixture's own.
    const std::size_t before = FingerGestures::OnFingerSwipe.Count();
    world.LoadScene("b");
    Frame();  // the old listener goes at the end of this frame, the new one starts in the next
    Swipe(1, {0, 0}, {100, 0}, 2);
    EXPECT_EQ(SwipeListener::heardTotal, 2) << "heard by the new listener only";
    // One listener left and one came, so the count is the same; a forgotten unsubscription would
    // make it one higher.
    EXPECT_EQ(FingerGestures::OnFingerSwipe.Count(), before);
    auto* listener = world.FindObjectOfType<SwipeListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->heard, 1);
    world.Destroy(listener->gameObject());
    Frame();
    // With the listener destroyed and none taking its place, the count drops by one.
    EXPECT_EQ(FingerGestures::OnFingerSwipe.Count(), before - 1);
}

}  // namespace
}  // namespace engine
