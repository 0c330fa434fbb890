// The scene utilities in a real world: line mapping, hierarchy walks, and the one-shot behaviours
// that remove, detach, randomise or step through objects.
#include <gtest/gtest.h>

#include "behaviours/DestroyDependingOnLevel.h"
#include "behaviours/DestroyOnTriggerEnterPlayer.h"
#include "behaviours/Destroyer.h"
#include "behaviours/MathUtils.h"
#include "behaviours/PitchRandomizer.h"
#include "behaviours/PlayAnimationOnStart.h"
#include "behaviours/PrefabSlideShow.h"
#include "behaviours/SelfDestruct.h"
#include "behaviours/UnparentChildrenOnStart.h"
#include "behaviours/Utils.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "flow/ScoreManager.h"

namespace crease {
namespace {

// The points (1,10) and (3,20) give slope 5 and intercept 5, so x = 2 maps to 15, x = 5 to 30 and
// x = -1 to 0. The inverse takes 30 back to 5.
TEST(MathUtilsLines, ExtrapolateBeyondBothPointsAndInvert) {
    const engine::Vec2 p1{1, 10};
    const engine::Vec2 p2{3, 20};
    EXPECT_FLOAT_EQ(MathUtils::GetYValueFromLine(2, p1, p2), 15);
    EXPECT_FLOAT_EQ(MathUtils::GetYValueFromLine(5, p1, p2), 30);
    EXPECT_FLOAT_EQ(MathUtils::GetYValueFromLine(-1, p1, p2), 0);
    EXPECT_FLOAT_EQ(MathUtils::GetXValueFromLine(30, p1, p2), 5);
    // Equal x values divide by zero: the slope becomes infinite, and combining it with an equally
    // infinite intercept leaves no finite result.
    EXPECT_FALSE(std::isfinite(MathUtils::GetYValueFromLine(1, {1, 0}, {1, 5})));
    EXPECT_EQ(MathUtils::Difference(2, 5), 3);
    // Plane::Y is the mask (1, 0, 1), so it zeroes y and keeps x and z.
    EXPECT_EQ(MathUtils::MultiplyVector3sByAxes({2, 3, 4}, MathUtils::Plane::Y), engine::Vec3(2, 0, 4));
}

// Each test gets its own runtime and world. The log is reached through static calls and outlives
// the fixture, so it is cleared at construction for tests that read its lines, and its echo is
// switched back on at destruction.
class SceneUtilities : public ::testing::Test {
  protected:
    SceneUtilities() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    ~SceneUtilities() override { engine::Log::SetEcho(true); }
    engine::World& world() { return runtime.world(); }
    // With no parent given, the object becomes a root of the hierarchy.
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        return world().CreateObject(name, parent ? &parent->transform : nullptr);
    }
    engine::Runtime runtime;
};

// The walk over root, mid and leaf pins the edge cases: a root is its own RootParent, the ancestor
// list runs from the nearest parent up to the root without the starting object, and no object
// counts as its own descendant.
TEST_F(SceneUtilities, HierarchyWalks) {
    engine::GameObject* root = Make("root");
    engine::GameObject* mid = Make("mid", root);
    engine::GameObject* leaf = Make("leaf", mid);
    EXPECT_EQ(Utils::RootParent(&leaf->transform), &root->transform);
    EXPECT_EQ(Utils::RootParent(&root->transform), &root->transform);
    std::vector<engine::GameObject*> ancestors;
    Utils::GetAllAscendants(&leaf->transform, ancestors);
    EXPECT_EQ(ancestors, (std::vector<engine::GameObject*>{mid, root}));
    EXPECT_TRUE(Utils::IsDescendentOf(&leaf->transform, &root->transform));
    EXPECT_FALSE(Utils::IsDescendentOf(&leaf->transform, &leaf->transform));
    EXPECT_FALSE(Utils::IsDescendentOf(&root->transform, &leaf->transform));
}

TEST_F(SceneUtilities, SelfDestructRemovesItsObjectAfterItsTime) {
    engine::GameObject* effect = Make("effect");
    effect->AddComponent<SelfDestruct>()->time = 0.5f;
    // The Ref turns false once its object is destroyed, so it can be tested afterwards where the
    // raw pointer would dangle.
    engine::Ref<engine::GameObject> ref = effect;
    // Checks at 0.45 s and about 0.55 s straddle the 0.5 s lifetime, leaving a margin on both
    // sides for whole frames.
    runtime.RunSeconds(0.45f);
    EXPECT_TRUE(ref);
    runtime.RunSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(SceneUtilities, UnparentChildrenKeepTheirWorldPlacement) {
    engine::GameObject* group = Make("group");
    group->transform.SetPosition({5, 0, 0});
    engine::GameObject* a = Make("a", group);
    // The group stands at x = 5, so this local offset is (6, 2, 3) in the world. Detaching must
    // keep that value rather than reuse the local numbers as world ones.
    a->transform.SetLocalPosition({1, 2, 3});
    engine::GameObject* b = Make("b", group);
    group->AddComponent<UnparentChildrenOnStart>();
    runtime.RunFrames(1);
    EXPECT_EQ(group->transform.ChildCount(), 0);
    EXPECT_EQ(a->transform.Parent(), nullptr);
    EXPECT_EQ(b->transform.Parent(), nullptr);
    EXPECT_EQ(a->transform.Position(), engine::Vec3(6, 2, 3));
}

// One row of the level table; keepOn 0 means the behaviour's own default of level 1 is left in
// place.
struct LevelCase {
    int level;
    int keepOn;
    bool kept;
};

class LevelBound : public SceneUtilities, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelBound, KeepsItsObjectOnOneLevelOnly) {
    // The level is static and shared by every test in the process, so it is put back at the end.
    // The check in between is an EXPECT, which lets the test run on to the restore even when it
    // fails.
    const int saved = ScoreManager::Level;
    ScoreManager::Level = GetParam().level;
    engine::GameObject* hint = Make("hint");
    auto* behaviour = hint->AddComponent<DestroyDependingOnLevel>();
    if (GetParam().keepOn != 0) behaviour->destroyIfNotLevel = GetParam().keepOn;
    engine::Ref<engine::GameObject> ref = hint;
    runtime.RunFrames(1);
    EXPECT_EQ(static_cast<bool>(ref), GetParam().kept);
    ScoreManager::Level = saved;
}

// The first two rows use the default: level 1 stays and level 2 goes. The last two set the bound
// to 3, so level 3 stays and level 1 goes.
INSTANTIATE_TEST_SUITE_P(Behaviours, LevelBound,
                         ::testing::Values(LevelCase{1, 0, true}, LevelCase{2, 0, false},
                                           LevelCase{3, 3, true}, LevelCase{1, 3, false}));

// Kinematic bodies entering static triggers: an obstacle (a root with a child collider) and the
// player (a root tagged "Player" with an untagged child collider).
class Triggers : public SceneUtilities {
  protected:
    // The collider and the kinematic rigidbody sit on the child while the tag sits on the root, so
    // a trigger reports an object whose own tag says nothing about its root.
    engine::GameObject* Body(const char* name, const char* rootTag, engine::Vec3 at) {
        engine::World::CreationBatch batch(world());
        engine::GameObject* root = Make(name);
        root->tag = rootTag;
        root->transform.SetPosition(at);
        engine::GameObject* part = Make("part", root);
        part->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        part->AddComponent<engine::BoxCollider>();
        return root;
    }
    engine::GameObject* Trigger(engine::Vec3 at) {
        engine::World::CreationBatch batch(world());
        engine::GameObject* zone = Make("zone");
        zone->transform.SetPosition(at);
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        return zone;
    }
};

TEST_F(Triggers, TheDestroyerRemovesWholeObstaclesButNeverThePlayer) {
    Trigger({0, 0, 0})->AddComponent<Destroyer>();
    engine::Ref<engine::GameObject> obstacle = Body("obstacle", "Untagged", {10, 0, 0});
    engine::Ref<engine::GameObject> player = Body("player", "Player", {-10, 0, 0});
    runtime.RunFrames(2);
    // Both bodies start 10 units away and are moved in only after two frames, so the trigger sees
    // them enter. The obstacle is destroyed from its root; the player's part is untagged too, but
    // the tag found on its root stops the removal.
    obstacle->transform.SetPosition({0, 0, 0});
    player->transform.SetPosition({0, 0, 0.2f});
    runtime.RunFrames(3);
    EXPECT_FALSE(obstacle);
    EXPECT_TRUE(player);
}

TEST_F(Triggers, APickupGoesWhenThePlayerItselfTouchesIt) {
    engine::Ref<engine::GameObject> pickup = Trigger({0, 0, 0});
    pickup->AddComponent<DestroyOnTriggerEnterPlayer>();
    // This body is created on top of the pickup, so it overlaps from the start and still must not
    // remove it.
    engine::GameObject* other = Body("other", "Untagged", {0, 0, 0});
    runtime.RunFrames(3);
    EXPECT_TRUE(pickup) << "a collider not tagged Player passes";
    // With the untagged body gone, only the player can cause the removal checked at the end.
    world().Destroy(other);
    engine::GameObject* player = Body("player", "Untagged", {10, 0, 0});
    // The pickup compares the tag of the touching collider's own object and never looks at the
    // root, so the tag goes on the child here while the root stays untagged.
    player->transform.GetChild(0)->gameObject()->tag = "Player";
    runtime.RunFrames(2);
    player->transform.SetPosition({0, 0, 0});
    runtime.RunFrames(3);
    EXPECT_FALSE(pickup);
}

TEST_F(SceneUtilities, ThePitchIsDrawnFromTheRangeWhenCreated) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::Random::Seed(seed);
        engine::AudioSource* source = nullptr;
        {
            // The batch holds back Awake until its scope closes. PitchRandomizer reads audioSource
            // in Awake, so without the batch it would find the reference still empty and draw
            // nothing.
            engine::World::CreationBatch batch(world());
            engine::GameObject* splash = Make("splash");
            source = splash->AddComponent<engine::AudioSource>();
            splash->AddComponent<PitchRandomizer>()->audioSource = source;
        }
        // 1.0 lies inside the range 0.8 to 1.3, so the two bounds alone would also accept a source
        // left at 1.0.
        EXPECT_NE(source->Pitch(), 1.0f);
        EXPECT_GE(source->Pitch(), 0.8f);
        EXPECT_LE(source->Pitch(), 1.3f);
    }
}

TEST_F(SceneUtilities, TheSlideShowStepsThroughItsTemplatesWithTheBracketKeys) {
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    for (const char* name : {"first", "second", "third"}) {
        engine::GameObject* t = world().CreateTemplate(name);
        t->transform.SetPosition({7, 0, 0});
        prefabs.push_back(t);
    }
    engine::GameObject* viewer = Make("viewer");
    viewer->transform.SetPosition({0, 1, 0});
    auto* show = viewer->AddComponent<PrefabSlideShow>();
    // The list is filled in before the first frame, which is when the first slide is made.
    show->prefabs = prefabs;
    runtime.RunFrames(1);
    ASSERT_TRUE(show->lastObj);
    EXPECT_EQ(show->lastObj->name, "first");
    EXPECT_EQ(show->lastObj->transform.Position(), engine::Vec3(7, 0, 0)) << "the template's own placement";

    // One press spans two frames, one with the key down and one after its release, so the next
    // press counts as a new one.
    auto press = [&](engine::KeyCode key) {
        runtime.input().QueueKeyDown(key);
        runtime.RunFrames(1);
        runtime.input().QueueKeyUp(key);
        runtime.RunFrames(1);
    };
    // From index 0 of three templates, one step back lands on 2.
    press(engine::KeyCode::LeftBracket);
    EXPECT_EQ(show->index, 2) << "previous wraps to the last";
    EXPECT_EQ(show->lastObj->name, "third");
    EXPECT_EQ(show->lastObj->transform.Position(), engine::Vec3(0, 1, 0))
        << "later slides stand at the viewer";
    // One step forward from 2 returns to 0, and the slide shown before must be destroyed, not just
    // hidden behind the new one.
    press(engine::KeyCode::RightBracket);
    EXPECT_EQ(show->index, 0) << "next wraps to the first";
    EXPECT_EQ(world().FindObjectsOfType<PrefabSlideShow>().size(), 1u);
    EXPECT_EQ(world().Find("third"), nullptr) << "the previous slide is gone";
    // The newest log line carries the name of the slide now showing.
    EXPECT_EQ(engine::Log::Lines().back().text, "first");
}

TEST_F(SceneUtilities, PlaysTheNamedStateWhenStarted) {
    engine::Animator* animator = nullptr;
    {
        // The animator reference and the state name are set inside the batch, before the behaviour
        // can start.
        engine::World::CreationBatch batch(world());
        engine::GameObject* hint = Make("hint");
        animator = hint->AddComponent<engine::Animator>();
        // Two states are registered, so the check can tell the requested Tap from Idle, which was
        // added first.
        animator->AddState("Idle", engine::AnimationClip::Create("Idle", 1.0f, true));
        animator->AddState("Tap", engine::AnimationClip::Create("Tap", 1.0f, true));
        auto* play = hint->AddComponent<PlayAnimationOnStart>();
        play->animator = animator;
        play->animationName = "Tap";
    }
    runtime.RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Tap");
}

}  // namespace
}  // namespace crease
