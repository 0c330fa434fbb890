// The 3D physics world: colliders and rigid bodies simulated by Bullet, contact and trigger events
// from the shapes' true overlap, and ray and overlap queries whose answers are exact at the edges
// the board relies on and come in a deterministic order.
//
// The owner (the scene's collider components) adds colliders, sets their poses before each step,
// steps the world once per fixed step, reads back the poses of dynamic bodies and then reads the
// step's events. Every operation takes handles; an unknown handle logs an error and answers safely.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld {
  public:
    // Overlaps shallower than this count as touching, not overlapping: tiles laid edge to edge
    // must never see each other, whatever rounding their positions carry.
    static constexpr float TouchTolerance = 1e-4f;
    // Solid shapes closer than this are in contact, so that a body resting on the ground (which
    // the solver holds a hair above it) stays in contact instead of flickering.
    static constexpr float DefaultContactOffset = 0.01f;

    // How many contact manifolds and collision algorithms Bullet keeps ready in its pools. Bullet
    // prepares the whole pool when a world is made and allocates one at a time beyond it, so a
    // small pool only costs a little speed in a scene with many touching pairs, where a large one
    // costs its memory in every scene (Bullet's own default of 4,096 each is several megabytes).
    struct PoolSizes {
        int persistentManifolds = 64;
        int collisionAlgorithms = 64;
    };
    // The sizes of the worlds made from now on.
    static void SetPoolSizes(PoolSizes sizes);
    static PoolSizes CurrentPoolSizes();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- colliders
    // A static collider; AddRigidBody turns it into a body.
    ColliderId AddCollider(const ColliderDesc& desc, const Pose& pose);
    // A collider with a rigid body in one call.
    ColliderId AddBody(const ColliderDesc& desc, const Pose& pose, const BodyDesc& body);
    // Removing drops the collider's pairs without end events, as a destroyed collider sends none.
    void Remove(ColliderId id);
    bool IsValid(ColliderId id) const;
    std::size_t ColliderCount() const;

    // Static and kinematic colliders move here; a dynamic body is teleported (a pose equal to its
    // current one changes nothing, so the owner may write every pose every step).
    void SetPose(ColliderId id, const Pose& pose);
    // The owner's pose; for a dynamic body the simulated one.
    Pose GetPose(ColliderId id) const;

    // A disabled collider takes part in nothing; its pairs end without events.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetLayer(ColliderId id, int layer);
    int GetLayer(ColliderId id) const;
    void SetTrigger(ColliderId id, bool trigger);
    bool IsTrigger(ColliderId id) const;
    void SetUserValue(ColliderId id, std::uint64_t value);
    std::uint64_t GetUserValue(ColliderId id) const;
    // Changes the shape (shape, center, size, radius, height, axis, friction, restitution); the
    // trigger flag, layer and user value stay.
    void SetShape(ColliderId id, const ColliderDesc& desc);
    ColliderDesc GetDesc(ColliderId id) const;

    // --- rigid bodies
    void AddRigidBody(ColliderId id, const BodyDesc& body);
    void RemoveRigidBody(ColliderId id);
    bool HasBody(ColliderId id) const;
    // Colliders with a body that is not kinematic, enabled or not.
    std::size_t DynamicBodyCount() const;
    void SetMass(ColliderId id, float mass);
    float GetMass(ColliderId id) const;
    void SetKinematic(ColliderId id, bool kinematic);
    bool IsKinematic(ColliderId id) const;
    void SetUseGravity(ColliderId id, bool useGravity);
    bool UsesGravity(ColliderId id) const;
    Vec3 GetVelocity(ColliderId id) const;
    void SetVelocity(ColliderId id, const Vec3& velocity);
    Vec3 GetAngularVelocity(ColliderId id) const;  // radians per second
    void SetAngularVelocity(ColliderId id, const Vec3& velocity);
    // A force acting through the next step (newtons).
    void AddForce(ColliderId id, const Vec3& force);
    // An immediate change of momentum (newton-seconds).
    void AddImpulse(ColliderId id, const Vec3& impulse);
    // An explosion's impulse: along the line from origin to the body's centre, of `force` at the
    // origin falling linearly to 0 at `radius`, nothing at or beyond it. A radius of 0 means no
    // falloff: full force at any distance. No upward modifier.
    void AddExplosionForce(ColliderId id, float force, const Vec3& origin, float radius);
    bool IsSleeping(ColliderId id) const;
    void WakeUp(ColliderId id);

    // --- simulation
    void SetGravity(const Vec3& gravity);
    Vec3 Gravity() const;
    void SetContactOffset(float offset);  // clamped to [0, 0.02]
    float ContactOffset() const;
    // Exactly one step of dt seconds, then the step's events.
    void Step(float dt);
    // The events of the last step, pair by pair in the order of the pairs' creation.
    const std::vector<ContactEvent>& Events() const;

    // --- queries (they see every SetPose made before them)
    // The nearest hit among colliders on the mask's layers; equal distances go to the collider
    // created first.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = Layers::DefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    // The colliders that truly overlap the box (touching is not overlapping), in creation order.
    std::vector<ColliderId> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                       std::uint32_t layerMask = Layers::AllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                    std::uint32_t layerMask, QueryTriggers triggers, std::vector<ColliderId>& out);
    std::vector<ColliderId> OverlapSphere(const Vec3& center, float radius,
                                          std::uint32_t layerMask = Layers::AllLayers,
                                          QueryTriggers triggers = QueryTriggers::Collide);

    // Box queries along the world axes over a few cells, on layers whose colliders are all static
    // boxes along the world axes, are answered from a grid of those boxes instead of Bullet's tree:
    // the same exact test on fewer candidates, so the same answers. A collider that turns, gets a
    // body or grows very large leaves the grid, and its layer's queries walk the tree again.
    // While the world holds no body, static colliders also wait outside Bullet's tree (which would
    // only serve rays and the other queries): rays find them through the grid, or one by one, and
    // they go into the tree when a body enters or a query needs them there.
    // Switching the grid off puts everything into the tree and sends every query and ray down the
    // general path, as if there were no grid (for comparisons).
    void SetQueryGrid(bool enabled);
    bool QueryGridEnabled() const;
    bool InQueryGrid(ColliderId id) const;
    // Whether Bullet's broadphase holds the collider (an enabled one may be waiting outside).
    bool InBroadphase(ColliderId id) const;
    struct QueryPathCounts {
        std::uint64_t grid = 0;
        std::uint64_t general = 0;
    };
    // How many box and sphere queries each path has answered.
    QueryPathCounts QueryPaths() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
