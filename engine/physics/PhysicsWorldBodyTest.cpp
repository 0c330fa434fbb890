// Rigid bodies: kinematic bodies that follow their owner, forces, impulses and explosions,
// switching bodies on and off, and a simulation that repeats itself exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

Pose At(Vec3 p, Quat q = Quat::Identity()) {
    return {p, q, {1, 1, 1}};
}

BodyDesc Kinematic() {
    BodyDesc b;
    b.isKinematic = true;
    return b;
}

BodyDesc Floating(float mass = 1.0f) {
    BodyDesc b;
    b.mass = mass;
    b.useGravity = false;
    b.angularDamping = 0.0f;
    return b;
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsBodies : public ::testing::Test {
  protected:
    void SetUp() override { Layers::Reset(); }
    void TearDown() override {
        Layers::Reset();
        Log::SetEcho(true);
    }
};

TEST_F(PhysicsBodies, KinematicBodyFollowsItsPoseAndPushesWhatIsInTheWay) {
    PhysicsWorld w;
    w.AddCollider(ColliderDesc::Box({20, 1, 20}), At({0, -0.5f, 0}));
    ColliderId pusher = w.AddBody(ColliderDesc::Box({0.5f, 0.5f, 0.5f}), At({-2, 0.25f, 0}), Kinematic());
    ColliderId ball = w.AddBody(ColliderDesc::Sphere(0.25f), At({0, 0.25f, 0}), BodyDesc{});
    for (int i = 0; i < 20; ++i) w.Step(kDt);  // the ball settles
    const float startX = w.GetPose(ball).position.x;
    const Quat turn = Quat::AngleAxis(10, Vec3::Up());
    for (int i = 1; i <= 60; ++i) {
        Pose p = At({-2 + 0.05f * i, 0.25f, 0}, turn);
        w.SetPose(pusher, p);
        w.Step(kDt);
        EXPECT_EQ(w.GetPose(pusher), p);  // gravity and contacts never move it
    }
    EXPECT_GT(w.GetPose(ball).position.x, startX + 0.5f);
    EXPECT_EQ(w.OverlapBox({1, 0.25f, 0}, {0.05f, 0.05f, 0.05f}, Quat::Identity()),
              (std::vector<ColliderId>{pusher}));
    // Its velocity comes from its moves.
    EXPECT_NEAR(w.GetVelocity(pusher).x, 0.05f / kDt, 0.01f);
}

TEST_F(PhysicsBodies, GravityVelocityForceAndImpulse) {
    PhysicsWorld w;
    ColliderId b = w.AddBody(ColliderDesc::Sphere(0.5f), At({0, 10, 0}), Floating(2.0f));
    w.Step(kDt);
    EXPECT_EQ(w.GetPose(b).position, (Vec3{0, 10, 0}));
    w.SetVelocity(b, {1, 0, 0});
    for (int i = 0; i < 60; ++i) w.Step(kDt);
    ExpectNear(w.GetPose(b).position, {1, 10, 0}, 1e-4f);
    // A force acts through one step only: a = F / m for dt.
    w.SetVelocity(b, {});
    w.AddForce(b, {4, 0, 0});
    w.Step(kDt);
    EXPECT_NEAR(w.GetVelocity(b).x, 2.0f * kDt, 1e-6f);
    w.Step(kDt);
    EXPECT_NEAR(w.GetVelocity(b).x, 2.0f * kDt, 1e-6f);
    // An impulse changes the velocity at once by J / m.
    w.AddImpulse(b, {0, 0, -3});
    ExpectNear(w.GetVelocity(b), {2.0f * kDt, 0, -1.5f}, 1e-6f);
    // Gravity on again, and the world's gravity is what it pulls with.
    w.SetVelocity(b, {});
    w.SetUseGravity(b, true);
    EXPECT_EQ(w.Gravity(), (Vec3{0, -9.81f, 0}));
    w.Step(kDt);
    EXPECT_NEAR(w.GetVelocity(b).y, -9.81f * kDt, 1e-5f);
    w.SetGravity({0, 0, 5});
    w.SetVelocity(b, {});
    w.Step(kDt);
    ExpectNear(w.GetVelocity(b), {0, 0, 5 * kDt}, 1e-5f);
}

struct BlastCase {
    Vec3 position;
    bool pushed;
};

TEST_F(PhysicsBodies, ExplosionPushesAwayFromTheOriginFallingOffToTheRadius) {
    PhysicsWorld w;
    const Vec3 origin{1, 2, 3};
    const float force = 12.0f, radius = 4.0f, mass = 3.0f;
    const BlastCase cases[] = {
        {{1, 2, 3.5f}, true}, {{2, 2, 3}, true},     {{1, -1, 3}, true}, {{3, 4, 4}, true},
        {{1, 2, 7}, false},   {{5.1f, 2, 3}, false}, {{4, 6, 8}, false},
    };
    for (const BlastCase& c : cases) {
        ColliderId b = w.AddBody(ColliderDesc::Sphere(0.2f), At(c.position), Floating(mass));
        w.AddExplosionForce(b, force, origin, radius);
        const Vec3 v = w.GetVelocity(b);
        const Vec3 d = c.position - origin;
        const float dist = d.Magnitude();
        SCOPED_TRACE("distance " + std::to_string(dist));
        if (!c.pushed) {
            EXPECT_EQ(v, Vec3{});
        } else {
            // Along origin-to-centre, with no upward bias, of force x (1 - d / r) / m.
            ExpectNear(v, d / dist * (force * (1 - dist / radius) / mass), 1e-5f);
        }
        w.Remove(b);
    }
    // A radius of 0 applies the full force wherever the body is.
    ColliderId far = w.AddBody(ColliderDesc::Sphere(0.2f), At({101, 2, 3}), Floating(mass));
    w.AddExplosionForce(far, force, origin, 0);
    ExpectNear(w.GetVelocity(far), {force / mass, 0, 0}, 1e-5f);
    // Kinematic bodies are not thrown.
    ColliderId kin = w.AddBody(ColliderDesc::Sphere(0.2f), At({2, 2, 3}), Kinematic());
    w.AddExplosionForce(kin, force, origin, radius);
    EXPECT_EQ(w.GetVelocity(kin), Vec3{});
}

TEST_F(PhysicsBodies, ACentreOffsetIsKeptOutOfTheOwnersPose) {
    PhysicsWorld w;
    w.AddCollider(ColliderDesc::Box({20, 1, 20}), At({0, -0.5f, 0}));
    // A crate whose owner's origin is at its bottom face.
    ColliderId crate = w.AddBody(ColliderDesc::Box({1, 1, 1}, {0, 0.5f, 0}), At({0, 2, 0}), BodyDesc{});
    for (int i = 0; i < 180; ++i) w.Step(kDt);
    Pose p = w.GetPose(crate);
    EXPECT_NEAR(p.position.y, 0.0f, 0.02f);
    EXPECT_NEAR(std::fabs(p.rotation.w), 1.0f, 1e-3f);
    // Writing the read pose back changes nothing, even with a rounding picked up on the way
    // through a transform: the owner may sync every step.
    ASSERT_TRUE(w.IsSleeping(crate));
    w.SetPose(crate, p);
    Pose rounded = p;
    rounded.position.x = std::nextafter(p.position.x, 1.0f);
    rounded.rotation.y = std::nextafter(p.rotation.y, 1.0f);
    w.SetPose(crate, rounded);
    EXPECT_TRUE(w.IsSleeping(crate));
    EXPECT_EQ(w.GetPose(crate), p);
    // A different pose teleports it.
    w.SetPose(crate, At({5, 3, 0}));
    EXPECT_EQ(w.GetPose(crate).position, (Vec3{5, 3, 0}));
    EXPECT_FALSE(w.IsSleeping(crate));
}

TEST_F(PhysicsBodies, BodiesComeAndGoOnAColliderAndKinematicSwitches) {
    PhysicsWorld w;
    w.AddCollider(ColliderDesc::Box({20, 1, 20}), At({0, -0.5f, 0}));
    ColliderId limb = w.AddCollider(ColliderDesc::Capsule(0.2f, 1.0f), At({0, 3, 0}));
    w.Step(kDt);
    EXPECT_EQ(w.GetPose(limb).position.y, 3.0f);
    // As a ragdoll wakes: kinematic first, then free with a velocity.
    w.AddRigidBody(limb, Kinematic());
    EXPECT_TRUE(w.HasBody(limb));
    EXPECT_TRUE(w.IsKinematic(limb));
    for (int i = 0; i < 10; ++i) w.Step(kDt);
    EXPECT_EQ(w.GetPose(limb).position.y, 3.0f);
    w.SetKinematic(limb, false);
    w.SetVelocity(limb, {2, 0, 0});
    w.Step(kDt);
    EXPECT_GT(w.GetPose(limb).position.x, 0.0f);
    EXPECT_LT(w.GetPose(limb).position.y, 3.0f);
    for (int i = 0; i < 120; ++i) w.Step(kDt);
    const Pose landed = w.GetPose(limb);
    EXPECT_LT(landed.position.y, 0.5f);
    // Without its body it stays where it fell.
    w.RemoveRigidBody(limb);
    EXPECT_FALSE(w.HasBody(limb));
    for (int i = 0; i < 10; ++i) w.Step(kDt);
    EXPECT_EQ(w.GetPose(limb), landed);
    // Mass changes keep the motion; bad masses are refused.
    ColliderId box = w.AddBody(ColliderDesc::Box({1, 1, 1}), At({5, 5, 0}), Floating(1));
    w.SetVelocity(box, {0, 1, 0});
    w.SetMass(box, 4);
    EXPECT_EQ(w.GetMass(box), 4.0f);
    EXPECT_EQ(w.GetVelocity(box), (Vec3{0, 1, 0}));
    w.AddImpulse(box, {4, 0, 0});
    EXPECT_NEAR(w.GetVelocity(box).x, 1.0f, 1e-6f);
    Log::SetEcho(false);
    w.SetMass(box, 0);
    w.SetMass(box, std::nanf(""));
    EXPECT_EQ(w.GetMass(box), 4.0f);
}

TEST_F(PhysicsBodies, DisabledBodiesStopAndResumeWhereTheyWere) {
    PhysicsWorld w;
    ColliderId b = w.AddBody(ColliderDesc::Sphere(0.5f), At({0, 10, 0}), BodyDesc{});
    for (int i = 0; i < 10; ++i) w.Step(kDt);
    const Pose p = w.GetPose(b);
    w.SetEnabled(b, false);
    for (int i = 0; i < 10; ++i) w.Step(kDt);
    EXPECT_EQ(w.GetPose(b), p);
    EXPECT_TRUE(w.OverlapSphere(p.position, 0.1f).empty());
    w.SetEnabled(b, true);
    EXPECT_EQ(w.OverlapSphere(p.position, 0.1f), (std::vector<ColliderId>{b}));
    w.Step(kDt);
    EXPECT_LT(w.GetPose(b).position.y, p.position.y);
}

// A busy scene: bodies of every shape dropped on a ground through a trigger, in turned poses.
std::string RunScene() {
    PhysicsWorld w;
    w.AddCollider(ColliderDesc::Box({20, 1, 20}), At({0, -0.5f, 0}));
    w.AddCollider(ColliderDesc::Box({6, 0.5f, 6}).Trigger(), At({0, 1.5f, 0}));
    std::vector<ColliderId> bodies;
    for (int i = 0; i < 24; ++i) {
        ColliderDesc d = i % 3 == 0   ? ColliderDesc::Sphere(0.3f)
                         : i % 3 == 1 ? ColliderDesc::Box({0.5f, 0.4f, 0.6f})
                                      : ColliderDesc::Capsule(0.2f, 0.9f, CapsuleAxis::Z);
        float x = static_cast<float>((i * 7) % 5) * 0.45f - 1.0f;
        float z = static_cast<float>((i * 3) % 4) * 0.5f - 1.0f;
        Pose p = At({x, 2.0f + 0.6f * i, z}, Quat::Euler(13.0f * i, 29.0f * i, 7.0f * i));
        bodies.push_back(w.AddBody(d, p, BodyDesc{}));
    }
    w.AddExplosionForce(bodies[3], 5, {0, 0, 0}, 20);
    std::string out;
    auto put = [&out](const void* data, std::size_t n) { out.append(static_cast<const char*>(data), n); };
    for (int step = 0; step < 240; ++step) {
        w.Step(kDt);
        for (ColliderId b : bodies) {
            Pose p = w.GetPose(b);
            put(&p.position, sizeof p.position);
            put(&p.rotation, sizeof p.rotation);
        }
        for (const ContactEvent& e : w.Events()) {
            put(&e.type, sizeof e.type);
            put(&e.phase, sizeof e.phase);
            put(&e.a, sizeof e.a);
            put(&e.b, sizeof e.b);
            put(&e.point, sizeof e.point);
        }
    }
    return out;
}

TEST_F(PhysicsBodies, TheSameSceneRunsTheSameTwice) {
    std::string first = RunScene();
    std::string second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    EXPECT_GT(first.size(), 240u * 24u * 28u);  // some events were recorded too
}

}  // namespace
}  // namespace engine
