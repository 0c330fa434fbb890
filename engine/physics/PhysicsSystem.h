// The physics system: the bridge between scene objects and the physics worlds. It keeps the
// colliders' poses in step with their transforms, steps the 3D and 2D worlds in the frame's physics
// stage, writes simulated bodies back to their transforms, delivers contact and trigger callbacks
// to the components of both objects, and answers the game's queries.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Collider2D;
class GameObject;
class Transform;

struct RaycastHitInfo {
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
};

enum class Plane2D { XY, XZ };

class PhysicsSystem : public FrameSystem {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system colliders register with: the latest one created.
    static PhysicsSystem* Current();

    void OnPhysicsStep(World& world, float dt) override;

    bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHitInfo& hit,
                 QueryTriggers triggers = QueryTriggers::Collide);
    // The colliders that truly overlap the box, in creation order; `out` is cleared first.
    void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                    std::uint32_t layerMask, std::vector<Collider*>& out,
                    QueryTriggers triggers = QueryTriggers::Collide);
    // The object a pointer ray hits first (default layers), for per-object pointer callbacks.
    GameObject* PointerRaycast(const Ray& ray);

    PhysicsWorld& World3D() { return world_; }
    Physics2D& World2D() { return world2D_; }
    // The plane of the world that the 2D colliders lie in: x-y by default; x-z for a scene played
    // on the ground, such as a runner seen from behind. Set before the scene's 2D colliders exist.
    void SetPlane2D(Plane2D plane);
    Plane2D GetPlane2D() const { return plane2D_; }

    // Called by the components.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Refresh(Collider* c);
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void RefreshBody(GameObject* owner);
    void RefreshBody2D(GameObject* owner);
    // A registered collider's object moved or changed its layer (the collider's TransformWatcher).
    void PoseChanged(Collider* c);
    void PoseChanged(Collider2D* c);

    // Brings the pose and layer of every collider whose object moved since the last sync in line
    // with its object; colliders that did not move cost nothing.
    void SyncPoses();
    // Applies shape fields changed since a collider registered (also done before every step).
    void SyncShapes();

  private:
    template <class C>
    void Watch(C* c, GameObject* o);
    template <class C>
    void Unwatch(C* c, std::vector<C*>& moved);
    void Deliver3D();
    void Deliver2D();
    // The component behind a 3D collider handle.
    Collider* ColliderOf(ColliderId id);
    // The collider component an event names, by its handle and user value.
    Collider* EventCollider(ColliderId id, std::uint64_t userValue) const;

    // The registered collider of each world slot, so that a query's answers reach their components
    // without going through the entity registry; the generation tells a reused slot apart.
    struct SlotOwner {
        std::uint32_t generation = 0;
        Collider* collider = nullptr;
        std::size_t listIndex = 0;  // its place in colliders_, so that leaving takes no search
    };
    std::vector<SlotOwner> owners_;
    std::vector<ColliderId> scratchIds_;  // kept: the board asks thousands of queries per swipe

    PhysicsWorld world_;
    Physics2D world2D_;
    Plane2D plane2D_ = Plane2D::XY;
    std::vector<Collider*> colliders_;
    std::vector<Collider2D*> colliders2D_;
    // Colliders moved since the last sync; one that leaves meanwhile leaves a null.
    std::vector<Collider*> moved_;
    std::vector<Collider2D*> moved2D_;
    PhysicsSystem* previous_ = nullptr;
};

// Static queries on the current physics system, as game code calls them.
class Physics {
  public:
    static bool Raycast(const Ray& ray, RaycastHitInfo& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = Layers::DefaultRaycastLayers);
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                             const Quat& rotation = Quat::Identity(),
                                             std::uint32_t layerMask = Layers::AllLayers);
};

}  // namespace engine
