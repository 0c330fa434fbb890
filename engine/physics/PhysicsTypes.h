// The values the 3D physics world trades with its owner: handles, collider and body settings,
// poses, contact events and ray hits. Nothing here knows Bullet.
#pragma once

#include <compare>
#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// A handle to a collider: a slot and the slot's generation, so that a handle to a removed
// collider never reaches the collider that reuses its slot.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no collider

    constexpr bool IsValid() const { return generation != 0; }
    constexpr bool operator==(const ColliderId&) const = default;
    constexpr auto operator<=>(const ColliderId&) const = default;
};

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

// A capsule's long axis in the collider's own space.
enum class CapsuleAxis : std::uint8_t { X = 0, Y = 1, Z = 2 };

// Whether queries see trigger colliders.
enum class QueryTriggers : std::uint8_t { Collide, Ignore };

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center;          // offset in the owner's local space; scales and turns with it
    Vec3 size{1, 1, 1};   // box: edge lengths
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule: end to end, caps included
    CapsuleAxis axis = CapsuleAxis::Y;
    bool isTrigger = false;
    int layer = 0;
    float friction = 0.6f;
    float restitution = 0.0f;
    std::uint64_t userValue = 0;  // the owner's own value, handed back in events

    static ColliderDesc Box(const Vec3& size, const Vec3& center = {}) {
        ColliderDesc d;
        d.shape = ColliderShape::Box;
        d.size = size;
        d.center = center;
        return d;
    }
    static ColliderDesc Sphere(float radius, const Vec3& center = {}) {
        ColliderDesc d;
        d.shape = ColliderShape::Sphere;
        d.radius = radius;
        d.center = center;
        return d;
    }
    static ColliderDesc Capsule(float radius, float height, CapsuleAxis axis = CapsuleAxis::Y,
                                const Vec3& center = {}) {
        ColliderDesc d;
        d.shape = ColliderShape::Capsule;
        d.radius = radius;
        d.height = height;
        d.axis = axis;
        d.center = center;
        return d;
    }
    ColliderDesc& Trigger(bool trigger = true) {
        isTrigger = trigger;
        return *this;
    }
    ColliderDesc& Layer(int l) {
        layer = l;
        return *this;
    }
    ColliderDesc& User(std::uint64_t value) {
        userValue = value;
        return *this;
    }
};

// The owner's world placement. The scale is the lossy world scale: a box's size is multiplied by
// it per axis; a sphere's radius by its largest absolute component; a capsule's height by the
// component of its axis and its radius by the larger of the other two.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};

    constexpr bool operator==(const Pose&) const = default;
};

struct BodyDesc {
    float mass = 1.0f;
    bool isKinematic = false;  // follows SetPose; pushes dynamic bodies, is never pushed
    bool useGravity = true;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Per-axis factors on the motion; 0 freezes that axis.
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
};

enum class ContactType : std::uint8_t { Collision, Trigger };
enum class ContactPhase : std::uint8_t { Begin, Stay, End };

// One pair's state change or continuation after a step. `a` was created before `b`.
struct ContactEvent {
    ContactType type = ContactType::Collision;
    ContactPhase phase = ContactPhase::Begin;
    ColliderId a;
    ColliderId b;
    std::uint64_t userA = 0;
    std::uint64_t userB = 0;
    Vec3 point;             // a representative point of the contact
    Vec3 normal;            // from a towards b
    Vec3 relativeVelocity;  // velocity of b minus velocity of a
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    ColliderId collider;
    std::uint64_t userValue = 0;
};

}  // namespace engine
