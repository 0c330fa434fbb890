// Colliders on scene objects: registration with the lifecycle, poses following transforms,
// queries that answer with components, bodies moving their objects, callbacks to both sides.
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Runs a World with a PhysicsSystem attached and checks what game code would see of it. The
// fixture connects the two, then each test builds objects and reads results either from the static
// Physics queries or from a Contacts behaviour. Queries are compared straight after a change,
// while callbacks are read only after the world has run. Contacts logs the other object's name
// behind a prefix for the event, so comparing one list checks kind, partner, order and number of
// calls together.
class Contacts : public Behaviour<Contacts> {
  public:
    std::vector<std::string> seen;
    void OnCollisionEnter(const Collision& c) override { seen.push_back("enter " + c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { seen.push_back("exit " + c.gameObject->name); }
    void OnTriggerEnter(Collider* c) override { seen.push_back("trigger " + c->gameObject()->name); }
    void OnTriggerExit(Collider* c) override { seen.push_back("untrigger " + c->gameObject()->name); }
    void OnTriggerEnter2D(Collider2D* c) override { seen.push_back("trigger2d " + c->gameObject()->name); }
};

class PhysicsSystemTest : public ::testing::Test {
  protected:
    PhysicsSystemTest() { world.AddSystem(&physics); }
    // Declared before world, so it is destroyed after it: the world is given a pointer to this
    // system and must not outlive it.
    PhysicsSystem physics;
    World world;

    // The box is centred on the object, so a tile at x 1.5, z 0.5 covers x 1 to 2 and z 0 to 1,
    // and is 0.1 thick.
    GameObject* Tile(const std::string& name, Vec3 at, Transform* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->SetLayer(Layers::NameToLayer("Tile"));
        o->transform.SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {1, 0.1f, 1};
        return o;
    }
    // Names keep the order of the query's answer, which lets callers check ordering. Objects on
    // layers other than Tile do not appear.
    std::vector<std::string> Overlap(Vec3 at, float half = 0.1f) {
        std::vector<std::string> names;
        for (Collider* c :
             Physics::OverlapBox(at, {half, half, half}, Quat::Identity(), Layers::Mask({"Tile"})))
            names.push_back(c->gameObject()->name);
        return names;
    }
};

TEST_F(PhysicsSystemTest, QueriesSeeTheObjectsWhereTheirTransformsAreNow) {
    GameObject* tiles = world.CreateObject("Tiles");
    Tile("b", {1.5f, 0, 0.5f}, &tiles->transform);
    GameObject* a = Tile("a", {0.5f, 0, 0.5f}, &tiles->transform);
    EXPECT_EQ(Overlap({1.5f, 0, 0.5f}), (std::vector<std::string>{"b"}));
    // The query spans x 0.9 to 1.1 and so reaches into both tiles, which meet at x 1. The tile b
    // comes first because it was created first, although a has the lower x.
    EXPECT_EQ(Overlap({1.0f, 0, 0.5f}), (std::vector<std::string>{"b", "a"}))
        << "creation order on a shared edge";
    EXPECT_TRUE(Overlap({2.5f, 0, 0.5f}).empty());
    // No tick follows the move, so the query itself has to pick up the new transform.
    a->transform.SetPosition({2.5f, 0, 0.5f});
    EXPECT_EQ(Overlap({2.5f, 0, 0.5f}), (std::vector<std::string>{"a"}));
    // Only the parent is written; a goes from z 0.5 to 10.5 through it.
    tiles->transform.SetPosition({0, 0, 10});
    EXPECT_EQ(Overlap({2.5f, 0, 10.5f}), (std::vector<std::string>{"a"}))
        << "children move with their parent";
}

TEST_F(PhysicsSystemTest, CollidersFollowTheLifecycleAndTemplatesStayOut) {
    GameObject* tmpl = world.CreateTemplate("tile");
    tmpl->SetLayer(Layers::NameToLayer("Tile"));
    tmpl->AddComponent<BoxCollider>();
    // The template carries the Tile layer and a box, so it would be a candidate here if templates
    // were registered.
    EXPECT_TRUE(Overlap({0, 0, 0}).empty());
    GameObject* copy = world.Instantiate(tmpl, Vec3{3, 0, 0}, Quat::Identity());
    EXPECT_EQ(Overlap({3, 0, 0}), (std::vector<std::string>{"tile"}));
    copy->SetActive(false);
    EXPECT_TRUE(Overlap({3, 0, 0}).empty());
    copy->SetActive(true);
    EXPECT_EQ(Overlap({3, 0, 0}).size(), 1u);
    world.Destroy(copy);
    EXPECT_EQ(Overlap({3, 0, 0}).size(), 1u) << "still there until the end of the frame";
    // Even a 1 ms tick ends a frame and completes the pending destruction.
    world.Tick(0.001f);
    EXPECT_TRUE(Overlap({3, 0, 0}).empty());
}

TEST_F(PhysicsSystemTest, RaycastAgainstALayerAnswersWithTheCollider) {
    // Declared outside the block because the batch ends with that scope, before the rays are cast.
    GameObject* plane;
    {
        World::CreationBatch batch(
            world);  // fields are set before the colliders register, as in a scene build
        plane = world.CreateObject("Raycast Only");
        plane->SetLayer(Layers::NameToLayer("Raycast Only"));
        plane->AddComponent<BoxCollider>()->size = {20, 0.01f, 20};
        // This tile lies in the ray's path above the plane, with its top at y 0.25, so only the
        // layer mask makes the plane the answer.
        Tile("t", {0, 0.2f, 0});
    }
    RaycastHitInfo hit;
    ASSERT_TRUE(Physics::Raycast({{0.3f, 10, 0.2f}, {0, -1, 0}}, hit, 1000, Layers::Mask({"Raycast Only"})));
    EXPECT_EQ(hit.collider->gameObject(), plane);
    // The plane is 0.01 thick around y 0, which puts its top face at 0.005.
    EXPECT_NEAR(hit.point.y, 0.005f, 1e-3f);
    // The plane is 10 - 0.005 = 9.995 away, beyond the limit of 5.
    EXPECT_FALSE(Physics::Raycast({{0.3f, 10, 0.2f}, {0, -1, 0}}, hit, 5, Layers::Mask({"Raycast Only"})));
    EXPECT_FALSE(Physics::Raycast({{0.3f, 10, 0.2f}, {0, -1, 0}}, hit, 1000, 0u));
}

TEST_F(PhysicsSystemTest, ABodyFallsOntoTheGroundAndBothSidesHearOfIt) {
    GameObject* ground = world.CreateObject("ground");
    ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
    Contacts* groundContacts = ground->AddComponent<Contacts>();
    GameObject* ball = world.CreateObject("ball");
    ball->transform.SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    ball->AddComponent<Rigidbody>();
    Contacts* ballContacts = ball->AddComponent<Contacts>();
    world.RunSeconds(3.0f);
    // The ground's top is at y 0.5, and the ball's centre rests one radius above it: 0.5 + 0.25 =
    // 0.75.
    EXPECT_NEAR(ball->transform.Position().y, 0.75f, 0.05f) << "the body moved its object";
    // Exactly one entry also shows that resting contact neither repeats the enter nor produces an
    // exit.
    EXPECT_EQ(ballContacts->seen, (std::vector<std::string>{"enter ground"}));
    EXPECT_EQ(groundContacts->seen, (std::vector<std::string>{"enter ball"}));
}

TEST_F(PhysicsSystemTest, TriggersReportEnterAndExitToBothObjects) {
    GameObject* zone = world.CreateObject("zone");
    BoxCollider* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 0.5f, 2};
    Contacts* zoneContacts = zone->AddComponent<Contacts>();
    GameObject* ball = world.CreateObject("ball");
    ball->transform.SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    // Nothing lies under the zone, so the ball enters as its centre passes about y 0.45 and leaves
    // at about -0.45, well within two seconds.
    world.RunSeconds(2.0f);
    EXPECT_EQ(zoneContacts->seen, (std::vector<std::string>{"trigger ball", "untrigger ball"}));
}

TEST_F(PhysicsSystemTest, TwoDimensionalTriggerNeedsABodyOnOneSide) {
    GameObject* coin = world.CreateObject("coin");
    coin->AddComponent<CircleCollider2D>()->isTrigger = true;
    Contacts* coinContacts = coin->AddComponent<Contacts>();
    GameObject* player = world.CreateObject("player");
    player->transform.SetPosition({5, 0, 0});
    player->AddComponent<BoxCollider2D>();
    world.RunFrames(2);
    // Now the shapes overlap, but neither object has a body yet.
    player->transform.SetPosition({0.2f, 0, 0});
    world.RunFrames(2);
    EXPECT_TRUE(coinContacts->seen.empty()) << "no body, no report";
    // The player is not moved again: gaining a body while already overlapping is enough for the
    // enter report.
    player->AddComponent<Rigidbody2D>();
    world.RunFrames(2);
    EXPECT_EQ(coinContacts->seen, (std::vector<std::string>{"trigger2d player"}));
}

}  // namespace
}  // namespace engine
