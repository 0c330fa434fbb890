// Tweens on a virtual clock: values over time, delays and restarts, the order two tweens on one
// material are applied in, completion, destroyed targets, loops, and the seeded shake.
#include "engine/anim/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// At this rate 0.5 s is 30 frames, the conversion behind the frame counts and tolerances below.
constexpr float Frame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        world.AddSystem(&tweens);
        object = world.CreateObject("object");
    }
    void TearDown() override { Log::SetEcho(true); }

    Vec3 Pos() const { return object->transform.Position(); }

    // Declared before the world, so the world (which calls its systems while it dies) goes first.
    TweenSystem tweens;
    World world;
    GameObject* object = nullptr;
    MaterialPtr material = Material::Create("m", Color::Black());
};

TEST_F(TweenTest, LinearTweenIsHalfWayAtHalfTime) {
    Tween::MaterialColor(material, Color::White(), 1.0f).SetEase(Ease::Linear);
    world.RunFrames(30, Frame);
    EXPECT_NEAR(material->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(material->color.a, 1.0f, 1e-6f);
    world.RunFrames(30, Frame);
    // Sixty float steps may add up to slightly less than 1 s. The system's microsecond of slack
    // still ends the tween on frame 60, and finishing writes progress 1 itself, so exact equality
    // holds.
    EXPECT_EQ(material->color, Color::White()) << "the end value exactly";
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    Tween::Move(&object->transform, {4, 0, 0}, 1.0f);
    world.RunFrames(30, Frame);
    // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75, so x is 3 of 4.
    EXPECT_NEAR(Pos().x, 4.0f * 0.75f, 1e-3f);
}

TEST_F(TweenTest, ADelayHoldsTheTweenAndTheStartValueIsTakenWhenItEnds) {
    Tween::MaterialColor(material, Color::White(), 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    world.RunFrames(20, Frame);
    EXPECT_EQ(material->color, Color::Black());
    material->color = Color(1, 0, 0, 1);  // changed during the delay
    // These ten frames bring the clock to 0.5 s, where the delay ends and the start value is
    // taken. The next 30 are half of the run: green goes from 0 to 0.5 while red stays at 1. A
    // start taken at creation would have been black and left red at 0.5.
    world.RunFrames(10, Frame);
    world.RunFrames(30, Frame);
    EXPECT_NEAR(material->color.r, 1.0f, 1e-4f);
    EXPECT_NEAR(material->color.g, 0.5f, 1e-3f) << "from red, the value when the delay ended";
}

TEST_F(TweenTest, RestartByIdStartsOverIncludingTheDelay) {
    Tween::LocalMove(&object->transform, {2, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .SetId("X")
        .SetAutoKill(false);
    // A tween with another id, so that the count of 1 below shows the restart picks by id.
    Tween::LocalMove(&world.CreateObject("other")->transform, {1, 0, 0}, 0.5f).SetId("Y");
    world.RunSeconds(1.2f, Frame);
    EXPECT_FLOAT_EQ(Pos().x, 2.0f);
    // The tween is still stored because auto-kill is off, but a completed one does not count as
    // tweening.
    EXPECT_FALSE(Tween::IsTweening("X"));

    EXPECT_EQ(Tween::Restart("X"), 1);
    EXPECT_FLOAT_EQ(Pos().x, 0.0f) << "back to its start value";
    world.RunSeconds(0.45f, Frame);
    EXPECT_FLOAT_EQ(Pos().x, 0.0f) << "the delay runs again";
    EXPECT_TRUE(Tween::IsTweening("X"));
    // 0.75 s since the restart: the 0.5 s delay and then half of the 0.5 s run, so x is 1 of 2.
    world.RunSeconds(0.3f, Frame);
    EXPECT_NEAR(Pos().x, 1.0f, 0.05f);
    world.RunSeconds(0.3f, Frame);
    EXPECT_FLOAT_EQ(Pos().x, 2.0f);
}

TEST_F(TweenTest, RestartDuringTheRunGoesBackToTheStart) {
    TweenHandle h = Tween::LocalMove(&object->transform, {2, 0, 0}, 1.0f).SetEase(Ease::Linear).SetId("X");
    world.RunSeconds(0.5f, Frame);
    EXPECT_NEAR(Pos().x, 1.0f, 0.01f);
    h.Restart();
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    world.RunSeconds(0.5f, Frame);
    EXPECT_NEAR(Pos().x, 1.0f, 0.01f);
}

TEST_F(TweenTest, OfTwoTweensOnOneMaterialTheOneStartedSecondDecidesEachFrame) {
    const Color oldColour(1, 0, 0, 1);
    const Color newColour(0, 0, 1, 1);
    auto run = [&](bool alphaFadeSecond) {
        // A fresh material for each order, so the second run starts from the old colour again.
        MaterialPtr m = Material::Create("effect", oldColour);
        if (alphaFadeSecond) {
            Tween::MaterialColor(m, newColour, 0.5f);
            Tween::MaterialColor(m, newColour.WithAlpha(0), 0.5f);
        } else {
            Tween::MaterialColor(m, newColour.WithAlpha(0), 0.5f);
            Tween::MaterialColor(m, newColour, 0.5f);
        }
        std::vector<Color> seen;
        for (int i = 0; i < 40; ++i) {
            // Both tweens write the whole colour in this tick, in creation order. In the first
            // tick the second one also takes its start value after the first has written, so it
            // starts from a colour already slightly moved.
            world.Tick(Frame);
            seen.push_back(m->color);
        }
        return seen;
    };
    std::vector<Color> merge = run(true);
    EXPECT_GT(merge[14].b, 0.0f) << "both tweens move the colour towards the new one";
    EXPECT_LT(merge[14].b, 1.0f);
    // Had the opaque tween written last, alpha would be 1 in this sixth frame, as it goes from 1
    // to 1.
    EXPECT_LT(merge[5].a, 1.0f) << "the alpha fade, started second, is applied last";
    EXPECT_EQ(merge.back(), newColour.WithAlpha(0)) << "transparent in the new colour after half a second";
    std::vector<Color> swapped = run(false);
    EXPECT_EQ(swapped.back(), newColour) << "the other order lets the colour fade win";
}

TEST_F(TweenTest, OnCompleteRunsOnceAfterTheLastLoop) {
    int completions = 0;
    TweenHandle h = Tween::Scale(&object->transform, 2.0f, 0.25f)
                        .SetLoops(3, LoopType::Yoyo)
                        .SetEase(Ease::Linear)
                        .OnComplete([&] { ++completions; });
    world.RunSeconds(0.6f, Frame);
    EXPECT_EQ(completions, 0);
    // 0.6 s is 2.4 passes of 0.25 s: two are done and the third, running forwards, is 0.4 of the
    // way from 1 to 2.
    EXPECT_NEAR(object->transform.LocalScale().x, 1.4f, 0.05f) << "the second pass runs backwards";
    world.RunSeconds(1.0f, Frame);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(object->transform.LocalScale().x, 2.0f)
        << "an odd number of yoyo passes ends at the target";
    EXPECT_FALSE(h.IsActive()) << "a finished tween is killed";
    world.RunSeconds(1.0f, Frame);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, LoopsEndWhereTheirKindSays) {
    struct Case {
        int loops;
        LoopType type;
        float endX;
    };
    // Two passes take 0.4 s, so 0.5 s finishes each case. Only an even number of yoyo passes ends
    // at the start value; a restarting loop ends at the target whatever its count.
    for (Case c :
         {Case{2, LoopType::Yoyo, 0.0f}, Case{2, LoopType::Restart, 1.0f}, Case{1, LoopType::Yoyo, 1.0f}}) {
        GameObject* o = world.CreateObject("looper");
        Tween::LocalMove(&o->transform, {1, 0, 0}, 0.2f).SetLoops(c.loops, c.type);
        world.RunSeconds(0.5f, Frame);
        EXPECT_FLOAT_EQ(o->transform.LocalPosition().x, c.endX) << c.loops << " loops";
    }
    TweenHandle forever = Tween::LocalMove(&object->transform, {1, 0, 0}, 0.1f).SetLoops(-1, LoopType::Yoyo);
    // 150 round trips of 0.2 s. The step takes whole periods off the clock, so the elapsed time
    // stays small however long this runs.
    world.RunSeconds(30.0f, Frame);
    EXPECT_TRUE(forever.IsPlaying());
}

TEST_F(TweenTest, ATweenOnADestroyedObjectIsDroppedQuietly) {
    bool completed = false;
    TweenHandle h = Tween::Move(&object->transform, {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    world.RunSeconds(0.3f, Frame);
    world.Destroy(object);
    // The next step finds the target gone and drops the tween without finishing it, so the
    // callback must stay silent. The object pointer is not used again after Destroy.
    world.RunSeconds(1.5f, Frame);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
    h.SetDelay(1.0f).Restart();  // handles of dropped tweens are harmless
    h.Kill(true);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ALinkedTweenDiesWithItsLink) {
    GameObject* owner = world.CreateObject("owner");
    // A material is not an entity whose destruction could end the tween, so the link alone ties it
    // to the owner.
    Tween::MaterialColor(material, Color::White(), 1.0f).SetLink(owner);
    world.Destroy(owner);
    world.Tick(Frame);  // the owner goes at the end of this frame, after the tween's step
    Color last = material->color;
    world.RunSeconds(0.5f, Frame);
    EXPECT_EQ(material->color, last);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, ShakeEndsWhereItStartedAndRepeatsUnderASeed) {
    auto shake = [&](std::uint32_t seed) {
        GameObject* cam = world.CreateObject("camera");
        cam->transform.SetLocalPosition({1, 2, -10});
        // Seeded right before the shake is made, so that two runs with one seed draw the same
        // numbers. The 40 frames outlast the 0.5 s shake, so one run is over before the next
        // reseeds.
        Random::Seed(seed);
        Tween::ShakePosition(&cam->transform, 0.5f, 0.3f, 20, 90.0f);
        std::vector<Vec3> path;
        for (int i = 0; i < 40; ++i) {
            world.Tick(Frame);
            path.push_back(cam->transform.LocalPosition());
        }
        return path;
    };
    std::vector<Vec3> a = shake(7);
    std::vector<Vec3> b = shake(7);
    std::vector<Vec3> c = shake(8);
    EXPECT_EQ(a, b) << "the same seed gives the same shake";
    EXPECT_NE(a, c);
    EXPECT_EQ(a.back(), (Vec3{1, 2, -10})) << "it ends exactly where it started";
    float furthest = 0.0f;
    for (const Vec3& p : a) furthest = std::max(furthest, Vec3::Distance(p, {1, 2, -10}));
    EXPECT_GT(furthest, 0.05f);
    // With each axis at its full 0.3 the distance is 0.3 * sqrt(3), about 0.52; the small addition
    // covers rounding.
    EXPECT_LE(furthest, 0.3f * std::sqrt(3.0f) + 1e-4f);
}

TEST_F(TweenTest, KillByIdAndByTarget) {
    GameObject* other = world.CreateObject("other");
    Tween::Move(&object->transform, {1, 0, 0}, 1.0f).SetId("a");
    Tween::Scale(&object->transform, 2.0f, 1.0f);
    Tween::Move(&other->transform, {1, 0, 0}, 1.0f).SetId("a");
    Tween::MaterialColor(material, Color::White(), 1.0f);
    // Reaches the move and the scale but not the other object's tween, although that one shares
    // the id "a". The killed move is still stored until the next advance, yet the kill by id below
    // skips it and counts 1.
    EXPECT_EQ(Tween::Kill(&object->transform), 2);
    EXPECT_TRUE(Tween::IsTweening("a"));
    EXPECT_EQ(Tween::Kill("a"), 1);
    EXPECT_FALSE(Tween::IsTweening("a"));
    // No tick has run, so the start value was never taken. Killing with completion takes it first
    // and then writes the end value.
    EXPECT_EQ(Tween::Kill(material, /*complete=*/true), 1);
    EXPECT_EQ(material->color, Color::White()) << "killing with completion jumps to the end";
    world.RunSeconds(1.0f, Frame);
    EXPECT_EQ(Pos(), Vec3::Zero());
}

TEST_F(TweenTest, GameTimeStopsWithTheTimeScaleAndUnscaledTweensRunOn) {
    GameObject* hud = world.CreateObject("hud");
    Tween::LocalMove(&object->transform, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalMove(&hud->transform, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    world.time.timeScale = 0.0f;
    // The scaled frame time is 0 here, so the first tween's clock stands still while the other
    // counts the real half second.
    world.RunSeconds(0.5f, Frame);
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_NEAR(hud->transform.LocalPosition().x, 0.5f, 0.01f);
}

TEST_F(TweenTest, PauseAndPlay) {
    TweenHandle h = Tween::LocalMove(&object->transform, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetId("p");
    world.RunSeconds(0.25f, Frame);
    EXPECT_EQ(Tween::Pause("p"), 1);
    float x = Pos().x;
    world.RunSeconds(0.5f, Frame);
    EXPECT_FLOAT_EQ(Pos().x, x);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    world.RunSeconds(0.25f, Frame);
    // Two quarters of a second counted give 0.5. Had the paused half second counted as well, x
    // would be 1.
    EXPECT_NEAR(Pos().x, 0.5f, 0.02f);
}

TEST_F(TweenTest, RelativeTargetsAreOffsetsFromTheStart) {
    object->transform.SetPosition({3, 0, 0});
    Tween::Move(&object->transform, {0, 2, 0}, 0.2f).SetRelative();
    world.RunSeconds(0.3f, Frame);
    EXPECT_EQ(Pos(), (Vec3{3, 2, 0}));
}

TEST_F(TweenTest, ColoursOfRegisteredComponentsAndGetterSetterValues) {
    MaterialPtr shared = Material::Create("shared", Color::White());
    MeshRenderer* tile = object->AddComponent<MeshRenderer>(shared);
    SpriteRenderer* sprite = world.CreateObject("sprite")->AddComponent<SpriteRenderer>();
    float fill = 0.0f;
    Tween::ObjectFade(object, 0.0f, 0.2f);
    Tween::ComponentColor(sprite, Color(0, 1, 0, 1), 0.2f);
    Tween::Float([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.2f, sprite);
    world.RunSeconds(0.3f, Frame);
    EXPECT_FLOAT_EQ(tile->sharedMaterial->color.a, 0.0f);
    EXPECT_EQ(shared->color, Color::White()) << "the renderer's own copy fades, not the shared material";
    EXPECT_EQ(sprite->color, Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(fill, 1.0f);

    Tween::Float([&] { return fill; }, [&](float v) { fill = v; }, 0.0f, 1.0f, sprite);
    world.Destroy(sprite->gameObject());
    // The tween is stepped once more before the sprite goes at the end of this frame. One frame of
    // OutQuad over 1 s takes fill from 1 to about 0.967, above the 0.9 checked below; a jump to
    // the end value would give 0.
    world.Tick(Frame);
    float last = fill;
    world.RunSeconds(0.3f, Frame);
    EXPECT_FLOAT_EQ(fill, last) << "a value tween dies with its owner";
    EXPECT_GT(fill, 0.9f);
}

TEST_F(TweenTest, ATweenStartedInAFrameCountsFromTheNext) {
    Tween::LocalMove(&object->transform, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    world.Tick(Frame);
    EXPECT_NEAR(Pos().x, Frame / 0.5f, 1e-5f) << "created between frames: the next frame counts in full";
}

TEST_F(TweenTest, BadInputIsRefusedWithAnError) {
    EXPECT_FALSE(Tween::Move(nullptr, {}, 1.0f).IsActive());
    EXPECT_FALSE(Tween::MaterialColor(nullptr, Color::White(), 1.0f).IsActive());
    EXPECT_FALSE(Tween::ObjectColor(world.CreateObject("plain"), Color::White(), 1.0f).IsActive());
    TweenHandle nan = Tween::LocalMove(&object->transform, {1, 0, 0}, std::nanf(""));
    // The fourth tween is made despite its bad duration, and with a duration of 0 its first step
    // goes straight to the end value.
    world.Tick(Frame);
    EXPECT_FLOAT_EQ(Pos().x, 1.0f) << "a duration that is not a number counts as 0";
    int errors = 0;
    for (const auto& l : Log::Lines())
        if (l.level == LogLevel::Error) ++errors;
    // One each for the null transform, the null material, the object with nothing to colour and
    // the NaN duration.
    EXPECT_EQ(errors, 4);
}

TEST(TweenWithoutSystemTest, FactoriesLogAnErrorAndReturnAnEmptyHandle) {
    Log::SetEcho(false);
    Log::Clear();
    World world;
    ASSERT_EQ(TweenSystem::Current(), nullptr);
    GameObject* o = world.CreateObject("o");
    // The setting is chained on an empty handle on purpose: it must do nothing, so callers need
    // not check what a factory returned.
    TweenHandle h = Tween::Move(&o->transform, {1, 0, 0}, 1.0f).SetDelay(1.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tween::Restart("x"), 0);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
    // Done by hand, as this test has no fixture to turn the echo back on.
    Log::SetEcho(true);
}

TEST(TweenSystemLifetimeTest, ASystemThatDiesBeforeItsWorldLeavesIt) {
    World world;
    {
        // Declared in an inner scope, so it dies before the world, the opposite of the fixture's
        // order. Its destructor has to take it out of the world's list of systems.
        TweenSystem tweens;
        world.AddSystem(&tweens);
        EXPECT_EQ(TweenSystem::Current(), &tweens);
    }
    EXPECT_TRUE(world.Systems().empty());
    EXPECT_EQ(TweenSystem::Current(), nullptr);
    // A system left in the list would be called here through a dangling pointer.
    world.Tick(Frame);
}

}  // namespace
}  // namespace engine
