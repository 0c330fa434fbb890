// The clip player: named clips with their own time and speed, playing, stopping and rewinding, and
// playing by itself when enabled, as the runner's obstacles use it.
#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Runs the clip player inside a World, ticked in steps of a sixtieth of a second, and checks its
// state and the pose it leaves on the object. The fixture supplies two clips, a two-second swing
// along x with an event at its end and a looping one-second spin, and MakePlayer registers both on
// one object. Expected positions follow from the swing's straight line, where x is twice the clip
// time, with tolerances that allow for a frame or so of drift.
constexpr float Frame = 1.0f / 60.0f;

class Counter : public Behaviour<Counter> {
  public:
    int hits = 0;
    void Awake() override {
        // The name must match the operation of the swing's event, which reaches this component
        // through SendMessage.
        RegisterInvokable("Hit", [this] { ++hits; });
    }
};

// The test framework builds a new fixture for each test, so the tracks added in SetUp do not pile
// up on the clips.
class AnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Lines left by an earlier test would upset the warning count further down.
        Log::Clear();
        swing->AddTrack("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 2, 4));
        swing->AddEvent(2.0f, "Hit");
        spin->AddTrack("", AnimatedProperty::LocalEulerZ, AnimationCurve::Linear(0, 0, 1, 90));
    }
    void TearDown() override { Log::SetEcho(true); }

    // An obstacle-like object: the player is added on an inactive object and set up before it
    // becomes active, as a scene's authoring code does.
    Animation* MakePlayer(bool playAutomatically) {
        object = world.CreateObject("obstacle");
        // Added to an active object, the player would be enabled before its clip and flag are set.
        object->SetActive(false);
        counter = object->AddComponent<Counter>();
        Animation* a = object->AddComponent<Animation>();
        a->clip = swing;
        a->playAutomatically = playAutomatically;
        a->AddClip(swing, "Swing");
        a->AddClip(spin, "Spin");
        object->SetActive(true);
        return a;
    }
    float X() const { return object->transform.LocalPosition().x; }

    World world;
    GameObject* object = nullptr;
    Counter* counter = nullptr;
    AnimationClipPtr swing = AnimationClip::Create("Swing", 2.0f);
    AnimationClipPtr spin = AnimationClip::Create("Spin", 1.0f, /*loop=*/true);
};

TEST_F(AnimationTest, PlaysTheDefaultClipByItselfWhenEnabled) {
    Animation* a = MakePlayer(true);
    EXPECT_TRUE(a->IsPlaying("Swing"));
    world.RunSeconds(1.0f, Frame);
    // One second is half the swing, so x is half of 4; a frame moves it about 0.033, within the
    // tolerance.
    EXPECT_NEAR(X(), 2.0f, 0.05f);
    EXPECT_NEAR(a->State("Swing")->NormalizedTime(), 0.5f, 0.02f);
}

TEST_F(AnimationTest, APlayerSetUpAfterItWasEnabledStillPlaysByItselfWhenItStarts) {
    object = world.CreateObject("late");
    // The object is already active, so the enable finds no clip and automatic play waits for
    // Start, in the tick below.
    Animation* a = object->AddComponent<Animation>();
    a->clip = swing;
    world.Tick(Frame);
    EXPECT_TRUE(a->IsPlaying("Swing"));

    // Stopped before its start, it stays stopped: automatic play happens once per enable.
    GameObject* other = world.CreateObject("stopped");
    Animation* b = other->AddComponent<Animation>();
    b->clip = swing;
    b->Play();
    // Stop clears the pending flag, so Start finds nothing due.
    b->Stop();
    world.Tick(Frame);
    EXPECT_FALSE(b->IsPlaying());
}

TEST_F(AnimationTest, WithoutAutomaticPlayNothingMovesUntilPlay) {
    Animation* a = MakePlayer(false);
    world.RunSeconds(0.5f, Frame);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_TRUE(a->Play("Swing"));
    world.RunSeconds(0.5f, Frame);
    EXPECT_NEAR(X(), 1.0f, 0.05f);
}

TEST_F(AnimationTest, ATimeAndSpeedSetBeforePlayAreWhereAndHowItPlays) {
    Animation* a = MakePlayer(false);
    AnimationState* s = a->State("Swing");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->Length(), 2.0f);
    // A quarter of 2 seconds is 0.5, where x is 1.
    s->time = s->Length() * 0.25f;
    s->speed = 2.0f;
    a->Play();
    EXPECT_FLOAT_EQ(X(), 1.0f) << "the start point's pose at once";
    // At double speed 0.25 seconds cover 0.5 of the clip, from 0.5 to 1.0, so x reaches 2.
    world.RunSeconds(0.25f, Frame);
    EXPECT_NEAR(X(), 2.0f, 0.1f);
    // Speed 0 makes each step zero long: the time stands still but the state still counts as
    // playing.
    s->speed = 0.0f;  // an obstacle's Pause
    float paused = X();
    world.RunSeconds(0.5f, Frame);
    EXPECT_FLOAT_EQ(X(), paused);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(AnimationTest, AClipThatEndsStopsRewindsAndFiresItsEndEventOnce) {
    Animation* a = MakePlayer(true);
    world.RunSeconds(1.9f, Frame);
    // One long tick from 1.9 to 2.2 jumps over the end, and the event at 2.0 must still fire.
    world.Tick(0.3f);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->State("Swing")->time, 0.0f) << "rewound for the next play";
    EXPECT_FLOAT_EQ(X(), 4.0f) << "the last pose stays";
    world.RunSeconds(1.0f, Frame);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(AnimationTest, StopRewindsAndPlayingAnotherClipStopsTheFirst) {
    Animation* a = MakePlayer(true);
    world.RunSeconds(1.0f, Frame);
    a->Play("Spin");
    EXPECT_FALSE(a->IsPlaying("Swing"));
    EXPECT_FLOAT_EQ(a->State("Swing")->time, 0.0f);
    world.RunSeconds(1.5f, Frame);
    EXPECT_TRUE(a->IsPlaying("Spin")) << "a looping clip plays on";
    // 1.5 seconds in a one-second loop wrap round to 0.5.
    EXPECT_NEAR(a->State("Spin")->time, 0.5f, 0.05f);

    a->Play("Spin");
    EXPECT_NEAR(a->State("Spin")->time, 0.5f, 0.05f) << "playing a playing clip does not rewind it";
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->State("Spin")->time, 0.0f);
}

TEST_F(AnimationTest, UnknownClipsWarnAndPlayNothing) {
    Animation* a = MakePlayer(false);
    EXPECT_FALSE(a->Play("Swim"));
    EXPECT_EQ(a->State("Swim"), nullptr);
    EXPECT_FALSE(a->IsPlaying());
    int warnings = 0;
    for (const auto& l : Log::Lines())
        if (l.level == LogLevel::Warning && l.text.find("\"Swim\"") != std::string::npos) ++warnings;
    // One warning from Play and one from State; IsPlaying adds none.
    EXPECT_EQ(warnings, 2);

    Animation* bare = world.CreateObject("bare")->AddComponent<Animation>();
    EXPECT_FALSE(bare->Play()) << "no default clip";
}

TEST_F(AnimationTest, ADefaultClipNotYetNamedJoinsUnderItsOwnName) {
    GameObject* o = world.CreateObject("o");
    Animation* a = o->AddComponent<Animation>();
    a->playAutomatically = false;
    a->clip = spin;
    // Assigning the default clip does not register it; the first Play does.
    EXPECT_EQ(a->ClipCount(), 0);
    EXPECT_TRUE(a->Play());
    EXPECT_EQ(a->ClipCount(), 1);
    EXPECT_TRUE(a->IsPlaying("Spin"));
}

}  // namespace
}  // namespace engine
