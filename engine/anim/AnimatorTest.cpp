// Animator states: playing, events at the end of a clip, unknown states, chaining, start times,
// game and real time, and clips driving colours and registered floats.
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/PropertyRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Drives an Animator inside a real World by hand and reads the outcome from transforms, renderers,
// a gauge component, recorded events and the log. A test typically builds clips, adds them as
// states to the fixture's animator on "menu", plays one and steps the world. Events named in a
// clip reach EventSink on the same object through the operations it registers, while Gauge is
// reached through accessors registered once for the suite. The step is 1/60 s, about 0.0167, so a
// tolerance of 0.02 on a one-second clip running 0 to 1 allows just over one frame.
constexpr float Frame = 1.0f / 60.0f;

// Counts the operations animation events send; "Destroy" removes the object as a menu's does.
class EventSink : public Behaviour<EventSink> {
  public:
    // In order of arrival and not cleared between plays, so counts within a test are cumulative.
    std::vector<std::string> received;
    // The names registered here must match the strings the tests pass to AddEvent.
    void Awake() override {
        RegisterInvokable("Destroy", [this] {
            received.push_back("Destroy");
            world().Destroy(gameObject());
        });
        RegisterInvokable("Ping", [this] { received.push_back("Ping"); });
        RegisterInvokable("Start", [this] { received.push_back("Start"); });
    }
    int Count(const std::string& op) const {
        return static_cast<int>(std::count(received.begin(), received.end(), op));
    }
};

// A component of the kind the UI registers: a fill and a tint, reached only through the registry.
class Gauge : public Behaviour<Gauge> {
  public:
    // Starts at 1, away from the 0.25 the test expects, so a track that never reaches the gauge
    // shows up.
    float fill = 1.0f;
    Color tint = Color::White();
};

class AnimatorTest : public ::testing::Test {
  protected:
    // The registry is reached through static functions and keyed by component type, so one
    // registration before the first test serves the whole suite.
    static void SetUpTestSuite() {
        PropertyRegistry::RegisterFloat<Gauge>(
            "fillAmount", [](Gauge& g) { return g.fill; }, [](Gauge& g, float v) { g.fill = v; });
        PropertyRegistry::RegisterColor<Gauge>([](Gauge& g) { return g.tint; },
                                               [](Gauge& g, const Color& c) { g.tint = c; });
    }
    // The world is new for each test because the fixture is, but the log is shared by the whole
    // process. Without the Clear, a warning left by an earlier test could satisfy Warned or upset
    // a count.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        object = world.CreateObject("menu");
        sink = object->AddComponent<EventSink>();
        animator = object->AddComponent<Animator>();
    }
    void TearDown() override { Log::SetEcho(true); }

    // The curve's last key sits exactly at the clip's length, so the end pose is exactly `to`. The
    // empty path addresses the animator's own object, which is the one ScaleX reads.
    static AnimationClipPtr ScaleClip(const std::string& name, float length, float from, float to,
                                      bool loop = false) {
        auto c = AnimationClip::Create(name, length, loop);
        c->AddTrack("", AnimatedProperty::LocalScale, AnimationCurve::Linear(0, from, length, to));
        return c;
    }
    float ScaleX() const { return object->transform.LocalScale().x; }
    // Searches what was logged since the last Clear, and only at warning level, so the same text
    // logged as an error does not count.
    bool Warned(const std::string& fragment) const {
        for (const auto& l : Log::Lines())
            if (l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    World world;
    // Raw pointers into the world that cannot tell when their object is destroyed; a test that
    // destroys it has to watch through a Ref instead.
    GameObject* object = nullptr;
    EventSink* sink = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, APlayedStateDrivesItsPropertiesOverTime) {
    animator->AddState("Grow", ScaleClip("Grow", 1.0f, 0.0f, 1.0f));
    animator->Play("Grow");
    EXPECT_FLOAT_EQ(ScaleX(), 0.0f) << "the first pose is written at once";
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_EQ(animator->CurrentStateName(), "Grow");

    // 30 frames of 1/60 s are half of the one-second clip. The frame count is exact here, so the
    // tolerance can be much tighter than after RunSeconds.
    world.RunFrames(30, Frame);
    EXPECT_NEAR(ScaleX(), 0.5f, 1e-4f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    // 70 frames in all, about 1.17 s, so the playhead has been stopped at the end for some frames.
    world.RunFrames(40, Frame);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    EXPECT_FALSE(animator->IsPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(animator->CurrentStateName(), "Grow") << "and its state stays, holding the last pose";
}

TEST_F(AnimatorTest, AnEventAtTheEndFiresOnceEvenWhenTheFrameOvershoots) {
    auto hide = ScaleClip("Hide", 0.25f, 1.0f, 0.0f);
    hide->AddEvent(0.25f, "Ping");
    animator->AddState("Hide", hide);
    animator->Play("Hide");
    // The cursor has covered 0 to 0.2, short of the event at 0.25.
    world.Tick(0.2f);
    EXPECT_EQ(sink->Count("Ping"), 0);
    // The step would reach 0.5 but is cut to the length, so it covers (0.2, 0.25] and includes the
    // event. From then on the cursor is finished and its Advance returns before collecting
    // anything.
    world.Tick(0.3f);  // lands well past the end
    EXPECT_EQ(sink->Count("Ping"), 1);
    EXPECT_FLOAT_EQ(ScaleX(), 0.0f);
    world.RunFrames(120, Frame);
    EXPECT_EQ(sink->Count("Ping"), 1) << "never again while the state stays finished";

    // Replaying has to reset the cursor: a finished flag left set would keep the pose at the end
    // and the event silent.
    animator->Play("Hide");
    world.RunSeconds(1.0f, Frame);
    EXPECT_EQ(sink->Count("Ping"), 2) << "a new play passes it again";
}

TEST_F(AnimatorTest, AHideWhoseEndEventDestroysTheScreenRemovesItCleanly) {
    auto hide = ScaleClip("Hide", 0.5f, 1.0f, 0.0f);
    hide->AddEvent(0.5f, "Destroy");
    animator->AddState("Hide", hide);
    // Turns false once the object is gone. The fixture's object, sink and animator pointers must
    // not be used after that.
    Ref<GameObject> screen(object);
    animator->Play("Hide");
    // Stops at about 0.45 s, before the event at 0.5; the next run goes on to about 0.55 and
    // passes it.
    world.RunSeconds(0.45f, Frame);
    EXPECT_TRUE(screen);
    world.RunSeconds(0.1f, Frame);
    EXPECT_FALSE(screen);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndAtTheStartOnlyWhenTheFirstFrameRuns) {
    auto pulse = ScaleClip("Pulse", 1.0f, 1.0f, 2.0f, /*loop=*/true);
    pulse->AddEvent(0.0f, "Start");
    pulse->AddEvent(0.5f, "Ping");
    animator->AddState("Pulse", pulse);
    animator->Play("Pulse");
    EXPECT_EQ(sink->Count("Start"), 0) << "Play writes the pose but passes no event";
    // The first step after a reset includes its own starting time, so the event at 0 is passed
    // now. Later steps exclude their start, which keeps an event on a frame boundary from firing
    // twice.
    world.Tick(Frame);
    EXPECT_EQ(sink->Count("Start"), 1);
    // About 2.62 s in all, which is two wraps. Each wrap begins a new pass that includes time 0,
    // hence the second and third "Start"; the next "Ping" would come at 3.5.
    world.RunSeconds(2.6f, Frame);
    EXPECT_EQ(sink->Count("Ping"), 3) << "at 0.5, 1.5 and 2.5";
    EXPECT_EQ(sink->Count("Start"), 3) << "at 0, 1 and 2";
    EXPECT_TRUE(animator->IsPlaying()) << "a looping state never ends";
    EXPECT_NEAR(animator->NormalizedTime(), 2.6f + Frame, 0.02f);
}

TEST_F(AnimatorTest, PlayingAnUnknownStateWarnsAndChangesNothing) {
    animator->AddState("Show", ScaleClip("Show", 1.0f, 0.0f, 1.0f));
    animator->Play("Show");
    world.RunFrames(30, Frame);
    // Taken mid-clip, where a wrong restart would show as 0. The world is not stepped before the
    // comparison, so a difference could only come from Play itself.
    float scale = ScaleX();
    float t = animator->NormalizedTime();

    animator->Play("Shw");
    EXPECT_TRUE(Warned("\"Shw\""));
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), t);
    EXPECT_FLOAT_EQ(ScaleX(), scale);

    Log::Clear();
    animator->Play("Show", 3);
    EXPECT_TRUE(Warned("layer 3")) << "a state on a layer that does not have it is unknown too";
}

TEST_F(AnimatorTest, AFinishedStateGoesOnToItsNextState) {
    // "Show" names "Idle" before that state is added, so the name cannot be resolved at this
    // point.
    animator->AddState("Show", ScaleClip("Show", 0.5f, 0.0f, 1.0f), 1.0f, "Idle");
    animator->AddState("Idle", ScaleClip("Idle", 2.0f, 1.0f, 3.0f, true));
    animator->Play("Show");
    world.RunSeconds(0.4f, Frame);
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    world.Tick(0.2f);  // 0.1 s beyond the end of Show
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(animator->IsPlaying());
    // 0.6 s of play leaves 0.1 s after the 0.5 s clip, which is 0.05 of the two-second "Idle". The
    // half frame centres the estimate on where RunSeconds may stop, and 0.01 of two seconds is
    // 0.02 s, just over a frame.
    EXPECT_NEAR(animator->NormalizedTime(), (0.4f + Frame / 2 + 0.2f - 0.5f) / 2.0f, 0.01f)
        << "the overshoot carries into the next state";
    EXPECT_GT(ScaleX(), 1.0f);

    Log::Clear();
    // A next state that does not exist leaves the finished state current and is reported as a
    // warning.
    animator->AddState("Broken", ScaleClip("Broken", 0.1f, 0, 1), 1.0f, "Nowhere");
    animator->Play("Broken");
    world.RunSeconds(0.3f, Frame);
    EXPECT_EQ(animator->CurrentStateName(), "Broken");
    EXPECT_TRUE(Warned("\"Nowhere\""));
}

TEST_F(AnimatorTest, PlayStartsAtTheGivenNormalizedTimeAndRestartsAStateFromZero) {
    animator->AddState("Add Coin", ScaleClip("Add Coin", 1.0f, 0.0f, 1.0f));
    // Half of a one-second clip, so play begins at 0.5 s and 0.25 s more brings the scale to 0.75.
    animator->Play("Add Coin", 0, 0.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
    world.RunSeconds(0.25f, Frame);
    EXPECT_NEAR(ScaleX(), 0.75f, 0.02f);

    // Playing the state that is already current must rewind it, not be ignored. With no step in
    // between, the checks see the pose Play wrote.
    animator->Play("Add Coin", 0, 0.0f);
    EXPECT_FLOAT_EQ(ScaleX(), 0.0f) << "each coin restarts the pulse";
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, GameTimeStopsWithTheTimeScaleAndUnscaledTimeDoesNot) {
    animator->AddState("Grow", ScaleClip("Grow", 1.0f, 0.0f, 1.0f));
    animator->Play("Grow");
    world.time.timeScale = 0.0f;
    world.RunSeconds(0.5f, Frame);
    EXPECT_FLOAT_EQ(ScaleX(), 0.0f);

    // The playhead stays where it was when the mode changes, so the phases add up: 0 while
    // stopped, 0.5 unscaled, then 0.1 s at double speed for 0.2 more, giving 0.7.
    animator->updateMode = AnimationUpdateMode::UnscaledTime;
    world.RunSeconds(0.5f, Frame);
    EXPECT_NEAR(ScaleX(), 0.5f, 0.02f);

    world.time.timeScale = 2.0f;
    animator->updateMode = AnimationUpdateMode::Normal;
    world.RunSeconds(0.1f, Frame);
    EXPECT_NEAR(ScaleX(), 0.7f, 0.02f);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysWhenEnabledUnlessAStateWasPlayed) {
    // A constant scale of 2, which "Show" never reaches, so the scale alone tells which state is
    // running.
    animator->AddState("Idle", ScaleClip("Idle", 1.0f, 2.0f, 2.0f));
    animator->AddState("Show", ScaleClip("Show", 1.0f, 0.0f, 1.0f));
    world.Tick(Frame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);

    // Enabling again would bring back the default "Idle" at the next evaluation; the Play made
    // before that evaluation has to win.
    object->SetActive(false);
    object->SetActive(true);
    animator->Play("Show");  // as Menu.Show does: activate, then play
    world.Tick(Frame);
    EXPECT_EQ(animator->CurrentStateName(), "Show");
}

TEST_F(AnimatorTest, ColourTracksGoThroughTheRenderersOwnMaterial) {
    MaterialPtr shared = Material::Create("Shared", Color(1, 1, 1, 1));
    GameObject* panel = world.CreateObject("Panel", &object->transform);
    MeshRenderer* r = panel->AddComponent<MeshRenderer>(shared);
    // Outside the animated tree and on the same material, to show that the fade does not leak to
    // other users.
    MeshRenderer* other = world.CreateObject("other")->AddComponent<MeshRenderer>(shared);

    auto fade = AnimationClip::Create("Fade", 1.0f);
    fade->AddTrack("Panel", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 1, 1, 0));
    fade->AddTrack("Panel", AnimatedProperty::ColorR, AnimationCurve::Constant(0, 1, 0.25f));
    animator->AddState("Fade", fade);
    animator->Play("Fade");
    world.RunSeconds(0.5f, Frame);

    // The renderer must have been given a material of its own before the first colour was written,
    // or the fade would have changed the shared one.
    EXPECT_NE(r->sharedMaterial, shared);
    EXPECT_NEAR(r->sharedMaterial->color.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(r->sharedMaterial->color.r, 0.25f);
    EXPECT_EQ(shared->color, Color::White()) << "the shared material and its other users are untouched";
    EXPECT_EQ(other->sharedMaterial, shared);
}

TEST_F(AnimatorTest, TracksReachRegisteredFloatsAndColoursAndObjectsDeepInTheTree) {
    GameObject* bar = world.CreateObject("Bar", &object->transform);
    GameObject* fillObject = world.CreateObject("Fill", &bar->transform);
    Gauge* gauge = fillObject->AddComponent<Gauge>();
    SpriteRenderer* star = world.CreateObject("Star", &object->transform)->AddComponent<SpriteRenderer>();
    GameObject* badge = world.CreateObject("Badge", &object->transform);

    auto clip = AnimationClip::Create("Level Up", 1.0f);
    clip->AddFloatTrack("Bar/Fill", "fillAmount", AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddTrack("Bar/Fill", AnimatedProperty::ColorG, AnimationCurve::Linear(0, 1, 1, 0));
    clip->AddTrack("Star", AnimatedProperty::ColorB, AnimationCurve::Constant(0, 1, 0.5f));
    clip->AddTrack("Star", AnimatedProperty::LocalEulerZ, AnimationCurve::Linear(0, 0, 1, 90));
    // Falls from 1 to 0 within 0.0001 s, in effect a switch at 0.5 s: active at the first check at
    // 0.25 s, inactive at the second at 0.75 s.
    clip->AddTrack("Badge", AnimatedProperty::Active,
                   AnimationCurve({{0, 1}, {0.5f, 1}, {0.5001f, 0}, {1, 0}}));
    clip->AddTrack("Badge", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 10));
    animator->AddState("Level Up", clip);
    animator->Play("Level Up");
    world.RunSeconds(0.25f, Frame);

    EXPECT_NEAR(gauge->fill, 0.25f, 0.02f);
    EXPECT_NEAR(gauge->tint.g, 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(star->color.b, 0.5f);
    // A quarter of 90 degrees. The angle moves 1.5 degrees per frame, hence the tolerance.
    EXPECT_NEAR(star->transform().LocalEulerAngles().z, 22.5f, 1.5f);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_NEAR(badge->transform.LocalPosition().y, 2.5f, 0.2f);
    world.RunSeconds(0.5f, Frame);
    EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(AnimatorTest, AMissingTargetIsSkippedWithOneWarning) {
    auto clip = AnimationClip::Create("Show", 1.0f);
    // Two different failures: a path that leads to no object, and an existing object on which no
    // component has that float.
    clip->AddTrack("Nope", AnimatedProperty::LocalScale, AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddFloatTrack("", "noSuchFloat", AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddTrack("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 4));
    animator->AddState("Show", clip);
    animator->Play("Show");
    world.RunSeconds(0.5f, Frame);
    EXPECT_NEAR(object->transform.LocalPosition().x, 2.0f, 0.1f) << "the good track still plays";
    // Counts warnings of any origin since SetUp, so an unrelated warning during the run would fail
    // the test as well.
    int warnings = 0;
    for (const auto& l : Log::Lines())
        if (l.level == LogLevel::Warning) ++warnings;
    EXPECT_EQ(warnings, 2) << "one per broken track, not one per frame";
    EXPECT_TRUE(Warned("'Nope' is missing"));
    EXPECT_TRUE(Warned("'noSuchFloat'"));
}

TEST_F(AnimatorTest, LayersPlayIndependentlyAndLaterLayersWriteLast) {
    auto move = AnimationClip::Create("Move", 1.0f);
    move->AddTrack("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1));
    auto pin = AnimationClip::Create("Pin", 1.0f);
    // Both layers write the x position: "Move" would leave it near 0.5, and 7 shows that layer 1
    // was written after it. The scale is driven by "Pin" alone.
    pin->AddTrack("", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, 7));
    pin->AddTrack("", AnimatedProperty::LocalScale, AnimationCurve::Constant(0, 1, 3));
    animator->AddState("Move", move);
    animator->AddState("Pin", pin, 1.0f, {}, 1);
    animator->Play("Move");
    animator->Play("Pin");  // layer -1 finds it on layer 1
    world.RunSeconds(0.5f, Frame);
    EXPECT_EQ(animator->CurrentStateName(0), "Move");
    EXPECT_EQ(animator->CurrentStateName(1), "Pin");
    EXPECT_FLOAT_EQ(object->transform.LocalPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(ScaleX(), 3.0f);
}

TEST_F(AnimatorTest, ATemplateCopyHasTheStatesAndItsOwnPlayhead) {
    GameObject* tmpl = world.CreateTemplate("Popup");
    Animator* a = tmpl->AddComponent<Animator>();
    a->AddState("Show", ScaleClip("Show", 1.0f, 0.0f, 1.0f));
    GameObject* first = world.Instantiate(tmpl);
    // Nothing is played by hand, so the copy runs its default state. The half-second head start
    // separates the two copies; a shared playhead would give both the same scale.
    world.RunSeconds(0.5f, Frame);
    GameObject* second = world.Instantiate(tmpl);
    world.Tick(Frame);
    EXPECT_NEAR(first->transform.LocalScale().x, 0.5f + Frame, 0.02f);
    EXPECT_NEAR(second->transform.LocalScale().x, Frame, 0.01f);
    EXPECT_EQ(second->GetComponent<Animator>()->CurrentStateName(), "Show");
}

}  // namespace
}  // namespace engine
