// Colliders follow their objects however the objects come to move: through an ancestor, a new
// parent, a parent moved again after the collider was made, or a layer change with no move at all.
// Only moved colliders are brought over, so each of these paths must reach the collider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

class PoseSync : public ::testing::Test {
  protected:
    PoseSync() { world.AddSystem(&physics); }
    PhysicsSystem physics;
    World world;

    GameObject* Tile(const std::string& name, Vec3 at, Transform* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->SetLayer(Layers::NameToLayer("Tile"));
        o->transform.SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {1, 0.1f, 1};
        return o;
    }
    std::vector<std::string> At(Vec3 at, const char* layer = "Tile") {
        std::vector<std::string> names;
        for (Collider* c :
             Physics::OverlapBox(at, {0.1f, 0.1f, 0.1f}, Quat::Identity(), Layers::Mask({layer})))
            names.push_back(c->gameObject()->name);
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(PoseSync, AColliderMovesWithEveryAncestor) {
    GameObject* board = world.CreateObject("Board");
    GameObject* pivot = world.CreateObject("Pivot", &board->transform);
    Tile("t", {1, 0, 0}, &pivot->transform);
    EXPECT_EQ(At({1, 0, 0}), Names{"t"});

    board->transform.SetPosition({0, 0, 5});  // the grandparent
    EXPECT_EQ(At({1, 0, 5}), Names{"t"});
    EXPECT_TRUE(At({1, 0, 0}).empty());

    // Turned about the parent, twice between two queries and twice more after one.
    pivot->transform.SetRotation(Quat::Euler(0, 0, 90));
    pivot->transform.SetRotation(Quat::Euler(0, 0, 180));
    EXPECT_EQ(At({-1, 0, 5}), Names{"t"});
    pivot->transform.SetRotation(Quat::Euler(0, 0, 90));
    EXPECT_EQ(At({0, 1, 5}), Names{"t"});
    board->transform.SetPosition({0, 0, 0});
    pivot->transform.SetRotation(Quat::Identity());
    world.RunFrames(1);  // and through a physics step
    EXPECT_EQ(At({1, 0, 0}), Names{"t"});
}

TEST_F(PoseSync, AColliderMadeUnderAMovedParentFollowsItsNextMoves) {
    GameObject* pivot = world.CreateObject("Pivot");
    pivot->transform.SetPosition({3, 0, 0});
    // Made after the parent moved and before anything synced: the parent's next move must still
    // reach it, as must a move of a parent it is given later.
    Tile("made", {4, 0, 0}, &pivot->transform);
    pivot->transform.SetPosition({6, 0, 0});
    EXPECT_EQ(At({7, 0, 0}), Names{"made"});

    GameObject* other = world.CreateObject("Other");
    other->transform.SetPosition({0, 0, 10});
    Tile("moved", {2, 0, 2})->transform.SetParent(&other->transform, false);
    EXPECT_EQ(At({2, 0, 12}), Names{"moved"}) << "local position kept under the new parent";
    other->transform.SetPosition({0, 0, 20});
    EXPECT_EQ(At({2, 0, 22}), Names{"moved"});
    EXPECT_TRUE(At({2, 0, 12}).empty());
}

TEST_F(PoseSync, ALayerChangeReachesTheWorldWithoutAMove) {
    GameObject* t = Tile("t", {0, 0, 0});
    EXPECT_EQ(At({0, 0, 0}), Names{"t"});
    t->SetLayer(Layers::NameToLayer("Raycast Only"));
    EXPECT_TRUE(At({0, 0, 0}).empty());
    EXPECT_EQ(At({0, 0, 0}, "Raycast Only"), Names{"t"});
}

TEST_F(PoseSync, AColliderSwitchedOffWhileMovedComesBackWhereItsObjectIs) {
    GameObject* parent = world.CreateObject("Parent");
    GameObject* t = Tile("t", {0, 0, 0}, &parent->transform);
    parent->transform.SetPosition({1, 0, 0});  // waiting to be synced when it leaves
    t->GetComponent<BoxCollider>()->SetEnabled(false);
    parent->transform.SetPosition({2, 0, 0});
    EXPECT_TRUE(At({2, 0, 0}).empty());
    t->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(At({2, 0, 0}), Names{"t"});
    world.Destroy(t);
    parent->transform.SetPosition({3, 0, 0});
    world.RunFrames(1);
    EXPECT_TRUE(At({3, 0, 0}).empty());
}

}  // namespace
}  // namespace engine
