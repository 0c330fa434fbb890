// Authored tweens: autoplay, playing on demand, restarting by id from the beginning with the delay
// (the camera's "CameraError" shake), colours through the renderer's own material, copies.
#include "engine/anim/TweenComponent.h"

#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

class TweenComponentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log and its echo are global, so TearDown turns the echo back on. Clearing keeps an
        // earlier test's lines out of the log search in the colour test.
        Log::SetEcho(false);
        Log::Clear();
        world.AddSystem(&tweens);
        Random::Seed(3);
    }
    void TearDown() override { Log::SetEcho(true); }

    // Delay and duration make a full run of 0.5 s. Nothing plays until a restart, and a caller may
    // still change settings on the returned component, because the tween is only made from them
    // once the component starts.
    TweenComponent* CameraShake(GameObject* camera) {
        auto* t = camera->AddComponent<TweenComponent>();
        t->type = TweenComponent::Type::ShakePosition;
        t->id = "CameraError";
        t->duration = 0.3f;
        t->delay = 0.2f;
        t->shakeStrength = {0.2f, 0.2f, 0};
        t->vibrato = 30;
        t->autoPlay = false;
        return t;
    }

    // Must stay above the world: members are destroyed in reverse order, and the world is given a
    // plain pointer to this system.
    TweenSystem tweens;
    World world;
};

TEST_F(TweenComponentTest, AnAutoPlayingTweenRunsFromItsStart) {
    GameObject* o = world.CreateObject("o");
    auto* t = o->AddComponent<TweenComponent>();
    t->type = TweenComponent::Type::LocalMove;
    t->targetValue = {0, 3, 0};
    t->duration = 0.5f;
    t->ease = Ease::Linear;
    world.Tick(Frame);  // started here; counts from the next frame
    world.RunSeconds(0.25f, Frame);
    // 15 of the tween's 30 frames have counted, which is half of 3. One frame is worth 0.1, so the
    // tolerance would expose a tween that counted one too many or too few.
    EXPECT_NEAR(o->transform.LocalPosition().y, 1.5f, 0.02f);
    world.RunSeconds(0.5f, Frame);
    EXPECT_FLOAT_EQ(o->transform.LocalPosition().y, 3.0f);
}

TEST_F(TweenComponentTest, RestartByIdReplaysTheCameraShakeFromTheBeginningWithItsDelay) {
    GameObject* camera = world.CreateObject("Main Camera");
    camera->transform.SetLocalPosition({0, 5, -10});
    CameraShake(camera);
    world.RunSeconds(1.0f, Frame);
    EXPECT_EQ(camera->transform.LocalPosition(), (Vec3{0, 5, -10})) << "not autoplayed";

    // The second turn shows that a finished tween was kept and can be replayed. Each turn checks
    // at 0.15 s, inside the 0.2 s delay, then watches 15 frames up to 0.4 s while the shake runs,
    // then goes on to 0.7 s, past its end at 0.5 s.
    for (int refusal = 0; refusal < 2; ++refusal) {
        EXPECT_EQ(Tween::Restart("CameraError"), 1);
        world.RunSeconds(0.15f, Frame);
        EXPECT_EQ(camera->transform.LocalPosition(), (Vec3{0, 5, -10})) << "still in its delay";
        bool moved = false;
        for (int i = 0; i < 15; ++i) {
            world.Tick(Frame);
            moved = moved || !(camera->transform.LocalPosition() == Vec3{0, 5, -10});
        }
        EXPECT_TRUE(moved);
        world.RunSeconds(0.3f, Frame);
        EXPECT_EQ(camera->transform.LocalPosition(), (Vec3{0, 5, -10})) << "a shake ends where it began";
        EXPECT_FALSE(Tween::IsTweening("CameraError"));
    }
}

TEST_F(TweenComponentTest, ARestartMidShakeReturnsToTheRestingPlaceFirst) {
    GameObject* camera = world.CreateObject("Main Camera");
    camera->transform.SetLocalPosition({1, 1, 1});
    CameraShake(camera)->delay = 0.0f;
    EXPECT_EQ(Tween::Restart("CameraError"), 0) << "its tween exists once the component started";
    world.Tick(Frame);
    EXPECT_EQ(Tween::Restart("CameraError"), 1);
    world.RunSeconds(0.1f, Frame);
    EXPECT_FALSE(camera->transform.LocalPosition() == (Vec3{1, 1, 1}));
    // The restart writes the start value at once, with no tick in between, and the shake then
    // takes its start anew. In the opposite order it would adopt a shaken position as its resting
    // place.
    Tween::Restart("CameraError");
    EXPECT_EQ(camera->transform.LocalPosition(), (Vec3{1, 1, 1}));
    world.RunSeconds(0.5f, Frame);
    EXPECT_EQ(camera->transform.LocalPosition(), (Vec3{1, 1, 1})) << "no drift from where it was restarted";
}

TEST_F(TweenComponentTest, PlayStartsAWaitingTweenAndRaisesItsHookOnEveryEnd) {
    GameObject* coin = world.CreateObject("coin");
    auto* t = coin->AddComponent<TweenComponent>();
    t->type = TweenComponent::Type::Scale;
    t->targetValue = Vec3::Zero();
    t->duration = 0.2f;
    t->autoPlay = false;
    int ends = 0;
    t->onComplete.AddListener([&] { ++ends; });
    world.RunSeconds(0.5f, Frame);
    EXPECT_EQ(coin->transform.LocalScale(), Vec3::One());

    t->Play();
    world.RunSeconds(0.3f, Frame);
    EXPECT_EQ(coin->transform.LocalScale(), Vec3::Zero());
    EXPECT_EQ(ends, 1);
    // The tween is complete by now, and Play leaves a completed one alone. Restart clears that
    // state, so its end is counted a second time.
    t->Play();
    world.RunSeconds(0.3f, Frame);
    EXPECT_EQ(ends, 1) << "playing a finished tween does not replay it";
    t->Restart();
    EXPECT_EQ(coin->transform.LocalScale(), Vec3::One());
    world.RunSeconds(0.3f, Frame);
    EXPECT_EQ(ends, 2);
}

TEST_F(TweenComponentTest, PlayBeforeStartCreatesTheTweenOnce) {
    GameObject* o = world.CreateObject("o");
    auto* t = o->AddComponent<TweenComponent>();
    t->type = TweenComponent::Type::LocalMove;
    t->targetValue = {1, 0, 0};
    t->duration = 0.2f;
    t->autoPlay = false;
    t->Play();
    world.RunSeconds(0.3f, Frame);
    EXPECT_FLOAT_EQ(o->transform.LocalPosition().x, 1.0f);
    // Start must take over the tween that Play made. A second one would show in this count, and
    // pausing the first because autoPlay is off would have kept x at 0.
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenComponentTest, AColourTweenFadesTheRenderersOwnMaterial) {
    MaterialPtr shared = Material::Create("coin", Color(1, 0.8f, 0, 1));
    GameObject* coin = world.CreateObject("coin");
    MeshRenderer* r = coin->AddComponent<MeshRenderer>(shared);
    auto* t = coin->AddComponent<TweenComponent>();
    t->type = TweenComponent::Type::Fade;
    t->targetAlpha = 0.0f;
    t->duration = 0.2f;
    world.RunSeconds(0.4f, Frame);
    // The renderer now points at a material of its own, so the faded alpha is read through the
    // renderer while the shared one keeps alpha 1.
    EXPECT_FLOAT_EQ(r->sharedMaterial->color.a, 0.0f);
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f);

    GameObject* plain = world.CreateObject("plain");
    auto* broken = plain->AddComponent<TweenComponent>();
    broken->type = TweenComponent::Type::Color;
    world.Tick(Frame);
    EXPECT_FALSE(broken->Handle().IsActive());
    bool logged = false;
    for (const auto& l : Log::Lines()) logged = logged || l.text.find("'plain'") != std::string::npos;
    EXPECT_TRUE(logged) << "an object with nothing to colour is reported";
}

TEST_F(TweenComponentTest, TemplateCopiesHaveTweensOfTheirOwnAndAnswerToTheId) {
    GameObject* tmpl = world.CreateTemplate("pickup");
    auto* t = tmpl->AddComponent<TweenComponent>();
    t->type = TweenComponent::Type::LocalMove;
    t->targetValue = {0, 1, 0};
    t->duration = 0.2f;
    t->id = "Bounce";
    t->autoPlay = false;
    GameObject* a = world.Instantiate(tmpl);
    GameObject* b = world.Instantiate(tmpl);
    world.Tick(Frame);
    EXPECT_EQ(Tween::Restart("Bounce"), 2) << "the template itself has none";
    world.RunSeconds(0.3f, Frame);
    EXPECT_FLOAT_EQ(a->transform.LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(b->transform.LocalPosition().y, 1.0f);

    world.Destroy(a);
    // Destruction takes effect in this tick, after the tweens were stepped. Restart counts stored
    // tweens without asking whether their target lives, so a result of 1 shows that the component
    // killed its own tween as it went.
    world.Tick(Frame);
    EXPECT_EQ(Tween::Restart("Bounce"), 1) << "a destroyed component takes its tween with it";
}

}  // namespace
}  // namespace engine
