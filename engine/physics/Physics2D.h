// A small 2D trigger world in the x-y plane: box and circle colliders placed by their owner, and
// trigger begin / stay / end events after each step. It simulates nothing; bodies only mark which
// colliders can report, as a pair of colliders without a body never does.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

struct Collider2DId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no collider

    constexpr bool IsValid() const { return generation != 0; }
    constexpr bool operator==(const Collider2DId&) const = default;
};

enum class Collider2DShape : std::uint8_t { Box, Circle };

struct Collider2DDesc {
    Collider2DShape shape = Collider2DShape::Box;
    Vec2 offset;          // in the owner's local space; scales and turns with it
    Vec2 size{1, 1};      // box
    float radius = 0.5f;  // circle; scaled by the larger absolute scale component
    bool isTrigger = false;
    bool hasBody = false;  // the owner carries a 2D rigid body
    int layer = 0;
    std::uint64_t userValue = 0;
};

struct Pose2D {
    Vec2 position;
    float rotation = 0.0f;  // degrees about z; positive turns +x towards +y
    Vec2 scale{1, 1};
};

struct TriggerEvent2D {
    ContactPhase phase = ContactPhase::Begin;
    Collider2DId a;  // created before b
    Collider2DId b;
    std::uint64_t userA = 0;
    std::uint64_t userB = 0;
};

class Physics2D {
  public:
    static constexpr float TouchTolerance = 1e-4f;

    Collider2DId Add(const Collider2DDesc& desc, const Pose2D& pose);
    // Removing or disabling ends the collider's pairs without events.
    void Remove(Collider2DId id);
    bool IsValid(Collider2DId id) const;
    std::size_t ColliderCount() const { return liveCount_; }

    void SetPose(Collider2DId id, const Pose2D& pose);
    Pose2D GetPose(Collider2DId id) const;
    void SetEnabled(Collider2DId id, bool enabled);
    bool IsEnabled(Collider2DId id) const;
    void SetLayer(Collider2DId id, int layer);
    void SetTrigger(Collider2DId id, bool trigger);
    void SetHasBody(Collider2DId id, bool hasBody);
    void SetUserValue(Collider2DId id, std::uint64_t value);
    std::uint64_t GetUserValue(Collider2DId id) const;

    // Finds the step's trigger events from the current poses.
    void Step();
    // Pair by pair in the order of the pairs' creation.
    const std::vector<TriggerEvent2D>& Events() const { return events_; }

    // The colliders that contain the point (strictly inside), in creation order.
    std::vector<Collider2DId> OverlapPoint(Vec2 point, std::uint32_t layerMask = Layers::AllLayers) const;

  private:
    struct Shape {
        bool circle = false;
        Vec2 center;
        Vec2 axisX{1, 0}, axisY{0, 1};
        Vec2 half;
        float radius = 0.0f;
        Vec2 min, max;
    };
    struct Record {
        std::uint32_t generation = 1;
        bool alive = false;
        bool enabled = true;
        std::uint64_t order = 0;
        Collider2DDesc desc;
        Pose2D pose;
        Shape shape;
    };
    struct Pair {
        std::uint64_t orderLo, orderHi;
        std::uint32_t slotLo, slotHi;
        bool operator<(const Pair& o) const {
            return orderLo != o.orderLo ? orderLo < o.orderLo : orderHi < o.orderHi;
        }
    };

    Record* Find(Collider2DId id, const char* op);
    const Record* Find(Collider2DId id, const char* op) const;
    static void Place(Record& r);
    static float Separation(const Shape& a, const Shape& b);
    void DropPairsOf(std::uint32_t slot);

    std::vector<Record> records_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t nextOrder_ = 1;
    std::size_t liveCount_ = 0;
    std::vector<Pair> contacts_;
    std::vector<TriggerEvent2D> events_;
};

}  // namespace engine
