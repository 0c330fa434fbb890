// The 3D physics world on Bullet. Bullet integrates the bodies and resolves their contacts; the
// answers the game reads (queries, contact and trigger events) come from our own exact tests on
// candidates, so they follow the shapes' true overlap at the poses after the step, never Bullet's
// contact-point tolerances or its manifolds' lag. The candidates come from Bullet's broadphase, or,
// for static boxes that are not turned, from a grid of their bounds (StaticBoxGrid), which a board
// of a thousand tiles asks thousands of times a swipe.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Narrowphase.h"
#include "engine/physics/StaticBoxGrid.h"

namespace engine {
namespace {

// The smallest dimension handed to Bullet: a degenerate shape must still be a valid shape.
constexpr float kMinExtent = 1e-4f;
// Beyond the largest contact offset Bullet's broadphase (whose bounds grow by its contact
// breaking threshold of 0.02) could miss a contact.
constexpr float kMaxContactOffset = 0.02f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A unit rotation, or false for one that cannot be made unit.
bool UnitRotation(const Quat& q, Quat& out) {
    if (!Finite(q)) return false;
    float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n2 > 1e-12f)) return false;
    if (std::fabs(n2 - 1.0f) < 1e-6f) {
        out = q;
    } else {
        float inv = 1.0f / std::sqrt(n2);
        out = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
    }
    return true;
}

// A dynamic body's pose read back, written to a transform and handed in again comes back with a
// rounding or two (through parents' matrices); that must not count as a teleport, or bodies synced
// every step would never sleep.
bool NearlySamePose(const Pose& a, const Pose& b) {
    if (!(a.scale == b.scale)) return false;
    const Vec3 d = a.position - b.position;
    const float reach =
        1.0f + std::max({std::fabs(a.position.x), std::fabs(a.position.y), std::fabs(a.position.z)});
    const float limit = 1e-6f * reach;
    if (std::fabs(d.x) > limit || std::fabs(d.y) > limit || std::fabs(d.z) > limit) return false;
    return std::fabs(Quat::Dot(a.rotation, b.rotation)) > 1.0f - 1e-6f;
}

// A box whose axes are exactly the world's. Any turn at all, even one that only swaps or flips
// axes, keeps a box out of the grid: the grid's test relies on every projection being exact.
bool WorldAligned(const WorldShape& s) {
    return s.kind == WorldShape::Kind::Box && s.axes[0] == Vec3{1, 0, 0} && s.axes[1] == Vec3{0, 1, 0} &&
           s.axes[2] == Vec3{0, 0, 1};
}

// Narrowphase's box test for two world-aligned boxes, `q` the query: each of its fifteen axes is
// then a world axis or its opposite (or dropped, for parallel edges), every projection onto one is
// exact, and the separation it finds is the largest of the three interval gaps below, computed in
// the same order. So this answers exactly as the general test does.
bool AlignedOverlap(const Vec3& qc, const Vec3& qh, const Vec3& c, const Vec3& h) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(c[k] - qc[k]) - qh[k] - h[k] < -PhysicsWorld::TouchTolerance)) return false;
    return true;
}

const char* ShapeName(ColliderShape s) {
    switch (s) {
        case ColliderShape::Box:
            return "box";
        case ColliderShape::Sphere:
            return "sphere";
        case ColliderShape::Capsule:
            return "capsule";
    }
    return "shape";
}

// Bullet's pair cache, with each object's pairs listed by the object (its record's slot), so that
// an object leaving the world drops its own pairs instead of Bullet walking every pair of the
// world: a merge removes and adds thousands of tiles while a field of kinematic triggers keeps
// thousands of pairs. The pairs are dropped and cleaned in the order of Bullet's own walk (by their
// place in the pair list, lowest first), so the list and the dispatcher's contacts end up in the
// same order as they would have.
class PairCache : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
        if (getNumOverlappingPairs() != before) {
            PartnersOf(a).push_back(b);
            PartnersOf(b).push_back(a);
        }
        return pair;
    }

    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override {
        const int before = getNumOverlappingPairs();
        void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
        if (getNumOverlappingPairs() != before) {
            Unlink(a, b);
            Unlink(b, a);
        }
        return data;
    }

    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        std::vector<btBroadphaseProxy*>& partners = PartnersOf(proxy);
        while (!partners.empty()) {
            btBroadphasePair* lowest = nullptr;
            for (btBroadphaseProxy* other : partners) {
                btBroadphasePair* pair = findPair(proxy, other);
                if (pair && (!lowest || pair < lowest)) lowest = pair;
            }
            if (!lowest) {  // never: every listed pair is in the cache
                partners.clear();
                return;
            }
            // Removing moves the last pair into the hole, which the next round sees at its new place.
            removeOverlappingPair(lowest->m_pProxy0, lowest->m_pProxy1, dispatcher);
        }
    }

    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        scratch_.clear();
        for (btBroadphaseProxy* other : PartnersOf(proxy))
            if (btBroadphasePair* pair = findPair(proxy, other)) scratch_.push_back(pair);
        std::sort(scratch_.begin(), scratch_.end());
        for (btBroadphasePair* pair : scratch_) cleanOverlappingPair(*pair, dispatcher);
    }

  private:
    std::vector<btBroadphaseProxy*>& PartnersOf(btBroadphaseProxy* proxy) {
        const auto slot =
            static_cast<std::size_t>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        if (slot >= partners_.size()) partners_.resize(slot + 1);
        return partners_[slot];
    }
    void Unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
        std::vector<btBroadphaseProxy*>& list = PartnersOf(from);
        auto it = std::find(list.begin(), list.end(), to);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

    std::vector<std::vector<btBroadphaseProxy*>> partners_;  // by record slot
    std::vector<btBroadphasePair*> scratch_;
};

// Triggers get no Bullet contacts at all (their events come from our own overlap tests), pairs of
// static or kinematic objects never need one, and the layer matrix applies to the solver too.
class Dispatcher : public btCollisionDispatcher {
  public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (!Layers::Collides(a->getUserIndex2(), b->getUserIndex2())) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Two colliders without a body never form a pair: a board of static tiles laid edge to edge
// would otherwise fill the pair cache with pairs that can never mean anything.
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return btRigidBody::upcast(a) != nullptr || btRigidBody::upcast(b) != nullptr;
    }
};

// Where a collider stands for the query grid: not in the world, held by the grid, or in the world
// but out of the grid (counted per layer, since its layer's queries must then walk the tree).
enum class GridState : std::uint8_t { None, Member, Outsider };

struct Record {
    std::uint32_t generation = 1;
    bool alive = false;
    std::uint64_t order = 0;  // creation order: queries and events are sorted by it
    ColliderDesc desc;
    Pose pose;  // the owner's pose; a dynamic body's own pose lives in Bullet
    bool enabled = true;
    bool hasBody = false;
    BodyDesc body;
    Vec3 offset;                              // the centre offset with the scale applied, in the owner's axes
    std::shared_ptr<btCollisionShape> shape;  // boxes of one size share theirs
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;  // enabled and taking part: in Bullet's broadphase, or parked
    bool parked = false;   // a static collider kept out of Bullet's broadphase until it is needed
    std::uint64_t parkTicket = 0;
    // How a parked collider is found meanwhile: through the grid, or in the list of the others.
    enum class Tally : std::uint8_t { None, ParkedMember, ParkedOutsider } tally = Tally::None;
    int tallyLayer = 0;
    std::uint32_t outsiderIndex = 0;
    bool dirty = false;  // its broadphase bounds wait for an update
    WorldShape geom;
    GridState grid = GridState::None;
    int countedLayer = 0;              // an outsider's layer as counted
    std::uint32_t kinematicIndex = 0;  // its place in the world's list of kinematic bodies
    // The round of event computation (Impl::eventRound) before which it last changed in a way
    // that can change its contacts: placement, shape, body, trigger flag or layer.
    std::uint64_t touched = 0;

    bool IsDynamic() const { return hasBody && !body.isKinematic; }
    // The Bullet body, by the object's own type: during a rebuild `hasBody` may already say what
    // the object is about to become.
    btRigidBody* Body() const { return object ? btRigidBody::upcast(object.get()) : nullptr; }
};

struct PairState {
    std::uint64_t orderLo = 0;
    std::uint64_t orderHi = 0;
    ContactType type = ContactType::Collision;
    std::uint32_t slotLo = 0;
    std::uint32_t slotHi = 0;
    ShapeContact contact;

    bool operator<(const PairState& o) const {
        if (orderLo != o.orderLo) return orderLo < o.orderLo;
        if (orderHi != o.orderHi) return orderHi < o.orderHi;
        return type < o.type;
    }
    bool SameKey(const PairState& o) const {
        return orderLo == o.orderLo && orderHi == o.orderHi && type == o.type;
    }
};

struct Candidate {
    std::uint64_t order;
    ColliderId id;
};

// The nearest ray hit so far; equal distances go to the collider created first, whichever way the
// candidates come.
struct RayBest {
    bool found = false;
    ShapeRayHit hit;
    std::uint64_t order = 0;
    std::uint32_t slot = 0;

    void Offer(const Record& r, std::uint32_t s, const ShapeRayHit& h) {
        if (found && !(h.distance < hit.distance || (h.distance == hit.distance && r.order < order))) return;
        found = true;
        hit = h;
        order = r.order;
        slot = s;
    }
};

// Parked colliders that are not in the grid are tried one by one by rays; beyond this many, they
// go into the tree instead. The pointer's ray comes every frame, and a fold on the largest board
// (64 x 64) turns up to half its tiles: trying those 2048 costs that frame a fraction of what
// putting them into the tree and moving them there every frame would.
constexpr std::size_t kMaxParkedScan = 4096;

}  // namespace

namespace {

PhysicsWorld::PoolSizes& PoolSetting() {
    static PhysicsWorld::PoolSizes sizes;
    return sizes;
}

btDefaultCollisionConstructionInfo PoolInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = std::max(1, PoolSetting().persistentManifolds);
    info.m_defaultMaxCollisionAlgorithmPoolSize = std::max(1, PoolSetting().collisionAlgorithms);
    return info;
}

}  // namespace

void PhysicsWorld::SetPoolSizes(PoolSizes sizes) {
    PoolSetting() = sizes;
}

PhysicsWorld::PoolSizes PhysicsWorld::CurrentPoolSizes() {
    return PoolSetting();
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolInfo()};
    Dispatcher dispatcher{&config};
    PairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<Record> records;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> dirtySlots;
    std::uint64_t nextOrder = 1;
    std::size_t liveCount = 0;
    float contactOffset = DefaultContactOffset;
    std::uint64_t seenMatrixVersion = 0;
    std::size_t bodiesInWorld = 0;              // Bullet rigid bodies (kinematic ones too) in the broadphase
    std::size_t staticsInTree = 0;              // static colliders in the broadphase
    bool reparkDue = false;                     // the last body left: the statics may wait outside again
    std::size_t dynamicBodies = 0;              // live records with a body that is not kinematic
    std::vector<std::uint32_t> kinematicSlots;  // the kinematic bodies in the broadphase, in no order
    // Rounds of event computation: the next ComputeEvents is round eventRound. A change to the
    // contact offset or the layer matrix touches every record at once.
    std::uint64_t eventRound = 1;
    std::uint64_t allTouched = 0;
    std::shared_ptr<btCollisionShape> lastBox;  // the box shape made last, for the next of its size
    Vec3 lastBoxHalf;

    struct ParkedEntry {
        std::uint32_t slot;
        std::uint64_t ticket;
    };
    std::vector<ParkedEntry> parkedList;  // in parking order; entries of records no longer parked are stale
    std::uint32_t parkedCount[Layers::Count] = {};
    std::uint32_t parkedLayers = 0;
    std::uint64_t nextParkTicket = 0;
    std::uint32_t parkedMembers[Layers::Count] = {};
    std::uint32_t parkedMemberLayers = 0;
    std::vector<std::uint32_t> parkedOutsiders;  // slots, in no particular order
    std::uint32_t parkedOutsiderCount[Layers::Count] = {};
    std::uint32_t parkedOutsiderLayers = 0;

    std::vector<ContactEvent> events;
    std::vector<PairState> contacts;  // the pairs in contact after the last step, sorted
    std::vector<PairState> scratchPairs;
    std::vector<Candidate> scratchHits;

    // Static world-aligned boxes for the small box queries; the others are outsiders.
    StaticBoxGrid grid;
    bool gridQueries = true;
    std::uint32_t outsiders[Layers::Count] = {};
    std::uint32_t outsiderLayers = 0;  // the layers with an outsider
    QueryPathCounts paths;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only moving objects need their bounds refreshed each step; static ones are refreshed
        // when the owner moves them.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        seenMatrixVersion = Layers::MatrixVersion();
    }

    ~Impl() {
        for (Record& r : records) RemoveFromWorld(r);
    }

    // --- handles

    Record* Find(ColliderId id, const char* op) {
        if (id.index < records.size()) {
            Record& r = records[id.index];
            if (r.alive && r.generation == id.generation) return &r;
        }
        Log::Error(std::string("PhysicsWorld.") + op + ": unknown collider");
        return nullptr;
    }
    const Record* Find(ColliderId id, const char* op) const { return const_cast<Impl*>(this)->Find(id, op); }

    ColliderId IdOf(std::uint32_t slot) const { return {slot, records[slot].generation}; }

    Record* FindBody(ColliderId id, const char* op) {
        Record* r = Find(id, op);
        if (r && !r->hasBody) {
            Log::Error(std::string("PhysicsWorld.") + op + ": the collider has no rigid body");
            return nullptr;
        }
        return r;
    }

    // --- shapes and placement

    static ColliderDesc CleanDesc(const ColliderDesc& in) {
        ColliderDesc d = in;
        if (!Finite(d.center)) {
            Log::Error("PhysicsWorld: collider centre is not finite; using the origin");
            d.center = {};
        }
        if (!Finite(d.size)) d.size = {};
        if (!std::isfinite(d.radius)) d.radius = 0.0f;
        if (!std::isfinite(d.height)) d.height = 0.0f;
        d.size = Abs(d.size);
        d.radius = std::fabs(d.radius);
        d.height = std::fabs(d.height);
        bool degenerate = false;
        switch (d.shape) {
            case ColliderShape::Box:
                degenerate = d.size.x <= 0.0f || d.size.y <= 0.0f || d.size.z <= 0.0f;
                break;
            case ColliderShape::Sphere:
            case ColliderShape::Capsule:
                degenerate = d.radius <= 0.0f;
                break;
        }
        if (degenerate)
            Log::Error(std::string("PhysicsWorld: a ") + ShapeName(d.shape) +
                       " collider of zero size; it can only be found where it lies strictly inside");
        if (!Layers::IsValid(d.layer)) {
            Log::Error("PhysicsWorld: invalid layer " + std::to_string(d.layer) + "; using Default");
            d.layer = Layers::Default;
        }
        if (!std::isfinite(d.friction) || d.friction < 0.0f) d.friction = 0.0f;
        if (!std::isfinite(d.restitution) || d.restitution < 0.0f) d.restitution = 0.0f;
        return d;
    }

    static bool CleanPose(const Pose& in, Pose& out, const char* op) {
        Quat q;
        if (!Finite(in.position) || !Finite(in.scale) || !UnitRotation(in.rotation, q)) {
            Log::Error(std::string("PhysicsWorld.") + op +
                       ": pose is not finite or its rotation is not a rotation");
            return false;
        }
        out = {in.position, q, in.scale};
        return true;
    }

    static BodyDesc CleanBody(const BodyDesc& in) {
        BodyDesc b = in;
        if (!std::isfinite(b.mass) || b.mass <= 0.0f) {
            Log::Error("PhysicsWorld: a body needs a positive mass; using 1");
            b.mass = 1.0f;
        }
        if (!std::isfinite(b.linearDamping) || b.linearDamping < 0.0f) b.linearDamping = 0.0f;
        if (!std::isfinite(b.angularDamping) || b.angularDamping < 0.0f) b.angularDamping = 0.0f;
        if (!Finite(b.linearFactor)) b.linearFactor = {1, 1, 1};
        if (!Finite(b.angularFactor)) b.angularFactor = {1, 1, 1};
        return b;
    }

    // The world transform of the shape's centre, which is what Bullet simulates.
    static btTransform ShapeTransform(const Record& r) {
        btTransform xf;
        xf.setIdentity();
        const Quat& q = r.pose.rotation;
        xf.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        xf.setOrigin(ToBt(r.pose.position + q * r.offset));
        return xf;
    }

    // Builds the Bullet shape and our exact shape's dimensions from the desc and the scale.
    void MakeShape(Record& r) {
        const ColliderDesc& d = r.desc;
        const Vec3 s = Abs(r.pose.scale);
        r.offset = Vec3::Scale(d.center, r.pose.scale);
        switch (d.shape) {
            case ColliderShape::Box: {
                Vec3 half = Vec3::Scale(d.size, s) * 0.5f;
                r.geom = WorldShape::Box({}, Quat::Identity(), half);
                Vec3 h = Vec3::Max(half, {kMinExtent, kMinExtent, kMinExtent});
                // Bullet never changes a box shape, so the tiles of a board can all use one.
                if (!lastBox || !(lastBoxHalf == h)) {
                    lastBox = std::make_shared<btBoxShape>(ToBt(h));
                    lastBoxHalf = h;
                }
                r.shape = lastBox;
                break;
            }
            case ColliderShape::Sphere: {
                float radius = d.radius * std::max({s.x, s.y, s.z});
                r.geom = WorldShape::Sphere({}, radius);
                r.shape = std::make_unique<btSphereShape>(std::max(radius, kMinExtent));
                break;
            }
            case ColliderShape::Capsule: {
                int k = static_cast<int>(d.axis);
                float radius = d.radius * std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
                float halfSegment = std::max(0.0f, d.height * s[k] * 0.5f - radius);
                Vec3 axis;
                axis[k] = 1.0f;
                r.geom = WorldShape::Capsule({}, axis, halfSegment, radius);
                float br = std::max(radius, kMinExtent);
                float bh = 2.0f * halfSegment;
                if (d.axis == CapsuleAxis::X)
                    r.shape = std::make_unique<btCapsuleShapeX>(br, bh);
                else if (d.axis == CapsuleAxis::Z)
                    r.shape = std::make_unique<btCapsuleShapeZ>(br, bh);
                else
                    r.shape = std::make_unique<btCapsuleShape>(br, bh);
                break;
            }
        }
    }

    // Marks the record as changed since the last event computation.
    void Touch(Record& r) const { r.touched = eventRound; }

    // Our exact shape follows the Bullet object's transform.
    void RefreshGeom(Record& r) const {
        Touch(r);
        const btTransform& xf = r.object->getWorldTransform();
        r.geom.center = FromBt(xf.getOrigin());
        const btMatrix3x3& m = xf.getBasis();
        if (r.geom.kind == WorldShape::Kind::Capsule) {
            int k = static_cast<int>(r.desc.axis);
            r.geom.axes[0] = FromBt(m.getColumn(k));
        } else {
            for (int i = 0; i < 3; ++i) r.geom.axes[i] = FromBt(m.getColumn(i));
        }
    }

    void BuildObject(Record& r, std::uint32_t slot, const btTransform& xf) {
        const int triggerFlag = r.desc.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (!r.hasBody) {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(r.shape.get());
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | triggerFlag);
            r.object = std::move(obj);
        } else {
            const BodyDesc& b = r.body;
            float mass = b.isKinematic ? 0.0f : b.mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) r.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
            info.m_startWorldTransform = xf;
            info.m_linearDamping = std::min(b.linearDamping, 1.0f);
            info.m_angularDamping = std::min(b.angularDamping, 1.0f);
            auto body = std::make_unique<btRigidBody>(info);
            int flags = body->getCollisionFlags() | triggerFlag;
            if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setCollisionFlags(flags);
            body->setLinearFactor(ToBt(b.linearFactor));
            body->setAngularFactor(ToBt(b.angularFactor));
            if (!b.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r.object = std::move(body);
        }
        r.object->setWorldTransform(xf);
        r.object->setInterpolationWorldTransform(xf);
        r.object->setFriction(r.desc.friction);
        r.object->setRestitution(r.desc.restitution);
        r.object->setUserIndex(static_cast<int>(slot));
        r.object->setUserIndex2(r.desc.layer);
    }

    // Bullet searches its tree for new pairs whenever an object enters it or its bounds change. The
    // pair filter refuses every pair without a body, so while the world holds no body, that search
    // for a static collider cannot find anything; yet it is most of what adding or moving one
    // costs (a merge adds hundreds of tiles, a fold turns hundreds). Bullet's deferred mode skips
    // just that search. All it leaves behind is a smaller count of candidate pairs, which sizes the
    // next pair clean-up; with no pair in the cache, and every later pair counted as it is made,
    // that count still covers the whole cache, so the clean-up runs exactly as it would have.
    bool SkipPairSearch() const { return bodiesInWorld == 0; }

    void UpdateStaticBounds(btCollisionObject* o) {
        broadphase.m_deferedcollide = SkipPairSearch();
        world.updateSingleAabb(o);
        broadphase.m_deferedcollide = false;
    }

    // While the world holds no body, Bullet has no use for a static collider but to answer rays and
    // the queries the grid does not take, and putting one into its tree is most of what a merge's
    // new tile costs. So static colliders wait outside ("parked") until a ray or such a query on
    // their layer needs them, or a body enters; they then go in in the order they were parked.
    // When the last body leaves, the statics in the tree go back out at the next step (see
    // ParkStatics). Whether one is in the tree changes no answer: rays and queries test the exact
    // shapes of the tree's candidates, and every candidate they may find is in it by the time they
    // look.
    void AddToWorld(Record& r) {
        if (r.inWorld || !r.enabled || !r.object) return;
        r.inWorld = true;
        btRigidBody* b = r.Body();
        if (!b) {
            if (bodiesInWorld == 0 && gridQueries) {
                Park(r);
            } else {
                InsertStatic(r);
            }
            return;
        }
        // A body pairs with static colliders: they all go in first, as they would have been.
        Unpark(Layers::AllLayers);
        ++bodiesInWorld;
        world.addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (r.body.isKinematic) {
            // Bullet derives a kinematic body's velocity from its moves, which it only does for
            // bodies that never sleep.
            b->forceActivationState(DISABLE_DEACTIVATION);
            r.kinematicIndex = static_cast<std::uint32_t>(kinematicSlots.size());
            kinematicSlots.push_back(static_cast<std::uint32_t>(&r - records.data()));
        } else if (!r.body.useGravity) {
            b->setGravity(btVector3(0, 0, 0));
        }
        // Bullet inserts an object with its exact bounds; its ray walk rejects bounds a ray only
        // grazes, which would lose tiles under a ray along their shared edge. The padded bounds of
        // an update (by Bullet's contact threshold) keep such rays inside.
        world.updateSingleAabb(b);
    }

    void InsertStatic(Record& r) {
        ++staticsInTree;
        broadphase.m_deferedcollide = SkipPairSearch();
        world.addCollisionObject(r.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter);
        broadphase.m_deferedcollide = false;
        // A sleeping static object is skipped by the per-step bounds update.
        r.object->forceActivationState(ISLAND_SLEEPING);
        // Padded bounds, as for a body above; they are those of its pose now, so a move waiting
        // to be flushed has nothing left to do.
        UpdateStaticBounds(r.object.get());
        r.dirty = false;
    }

    void Park(Record& r) {
        r.parked = true;
        r.parkTicket = ++nextParkTicket;
        parkedList.push_back({static_cast<std::uint32_t>(&r - records.data()), r.parkTicket});
        CountParked(r.desc.layer, +1);
    }

    void CountParked(int layer, int change) {
        parkedCount[layer] = static_cast<std::uint32_t>(static_cast<int>(parkedCount[layer]) + change);
        if (parkedCount[layer] == 0)
            parkedLayers &= ~(1u << layer);
        else
            parkedLayers |= 1u << layer;
    }

    // Leaves the record parked no more (removed, disabled or rebuilt), without putting it in.
    void DropParked(Record& r) {
        r.parked = false;
        CountParked(r.desc.layer, -1);
        // Stale entries are skipped by their ticket and swept out once they outnumber the rest.
        if (parkedList.size() > 64 && parkedList.size() > 2 * ParkedTotal()) SweepParkedList();
    }

    std::size_t ParkedTotal() const {
        std::size_t n = 0;
        for (std::uint32_t c : parkedCount) n += c;
        return n;
    }

    bool StillParked(const ParkedEntry& e) const {
        const Record& r = records[e.slot];
        return r.alive && r.parked && r.parkTicket == e.ticket;
    }

    void SweepParkedList() {
        std::erase_if(parkedList, [this](const ParkedEntry& e) { return !StillParked(e); });
    }

    // Puts every parked collider on the mask's layers into Bullet's broadphase, in parking order.
    void Unpark(std::uint32_t mask) {
        if ((mask & parkedLayers) == 0) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < parkedList.size(); ++i) {
            const ParkedEntry e = parkedList[i];
            if (!StillParked(e)) continue;
            Record& r = records[e.slot];
            if ((mask >> r.desc.layer) & 1u) {
                r.parked = false;
                CountParked(r.desc.layer, -1);
                Retally(e.slot);
                InsertStatic(r);
            } else {
                parkedList[kept++] = e;
            }
        }
        parkedList.resize(kept);
    }

    // Keeps the parked collider's entry in the grid's or the others' tally in line with its state.
    void Retally(std::uint32_t slot) {
        Record& r = records[slot];
        const std::uint32_t oldBit = 1u << r.tallyLayer;
        if (r.tally == Record::Tally::ParkedMember) {
            if (--parkedMembers[r.tallyLayer] == 0) parkedMemberLayers &= ~oldBit;
        } else if (r.tally == Record::Tally::ParkedOutsider) {
            const std::uint32_t last = parkedOutsiders.back();
            parkedOutsiders[r.outsiderIndex] = last;
            records[last].outsiderIndex = r.outsiderIndex;
            parkedOutsiders.pop_back();
            if (--parkedOutsiderCount[r.tallyLayer] == 0) parkedOutsiderLayers &= ~oldBit;
        }
        r.tally = Record::Tally::None;
        if (!r.alive || !r.inWorld || !r.parked || r.grid == GridState::None) return;
        r.tallyLayer = r.desc.layer;
        const std::uint32_t bit = 1u << r.tallyLayer;
        if (r.grid == GridState::Member) {
            r.tally = Record::Tally::ParkedMember;
            ++parkedMembers[r.tallyLayer];
            parkedMemberLayers |= bit;
        } else {
            r.tally = Record::Tally::ParkedOutsider;
            r.outsiderIndex = static_cast<std::uint32_t>(parkedOutsiders.size());
            parkedOutsiders.push_back(slot);
            ++parkedOutsiderCount[r.tallyLayer];
            parkedOutsiderLayers |= bit;
        }
    }

    void RemoveFromWorld(Record& r) {
        if (!r.inWorld) return;
        r.inWorld = false;
        if (r.parked) {
            DropParked(r);
        } else if (btRigidBody* b = r.Body()) {
            if (b->isKinematicObject()) {
                const std::uint32_t last = kinematicSlots.back();
                kinematicSlots[r.kinematicIndex] = last;
                records[last].kinematicIndex = r.kinematicIndex;
                kinematicSlots.pop_back();
            }
            world.removeRigidBody(b);
            if (--bodiesInWorld == 0) reparkDue = true;
        } else {
            world.removeCollisionObject(r.object.get());
            --staticsInTree;
        }
    }

    // Once the last body has left, the static colliders in the tree (a board's tiles and the
    // backdrop under them, put in while the level's first bodies were there) would otherwise stay,
    // and every tile a fold turns, a merge adds or removes would keep paying for Bullet's tree. They
    // go out in the order they were made, which is the order they come back in.
    void ParkStatics() {
        reparkDue = false;
        if (bodiesInWorld != 0 || !gridQueries || staticsInTree == 0) return;
        std::vector<std::uint32_t> slots;
        slots.reserve(staticsInTree);
        for (std::uint32_t slot = 0; slot < records.size(); ++slot) {
            const Record& r = records[slot];
            if (r.alive && r.inWorld && !r.parked && !r.Body()) slots.push_back(slot);
        }
        std::sort(slots.begin(), slots.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return records[a].order < records[b].order; });
        for (std::uint32_t slot : slots) {
            Record& r = records[slot];
            world.removeCollisionObject(r.object.get());
            --staticsInTree;
            Park(r);
            Retally(slot);
        }
    }

    void MarkDirty(std::uint32_t slot) {
        Record& r = records[slot];
        if (r.dirty) return;
        r.dirty = true;
        dirtySlots.push_back(slot);
    }

    // Moved objects' broadphase bounds, so that the next query or step sees the move.
    void FlushDirty() {
        for (std::uint32_t slot : dirtySlots) {
            Record& r = records[slot];
            if (!r.dirty) continue;
            r.dirty = false;
            if (!r.alive || !r.inWorld || r.parked) continue;
            if (r.Body())
                world.updateSingleAabb(r.object.get());
            else
                UpdateStaticBounds(r.object.get());
        }
        dirtySlots.clear();
    }

    // Brings the query grid in line with the record after any change to it: a static box along the
    // world axes is held by the grid; anything else in the world is an outsider of its layer.
    void SyncGrid(std::uint32_t slot) {
        Record& r = records[slot];
        if (r.grid == GridState::Member) {
            grid.Erase(slot);
        } else if (r.grid == GridState::Outsider && --outsiders[r.countedLayer] == 0) {
            outsiderLayers &= ~(1u << r.countedLayer);
        }
        r.grid = GridState::None;
        if (r.alive && r.inWorld) {
            StaticBoxGrid::Entry e;
            e.center = r.geom.center;
            e.half = r.geom.half;
            e.order = r.order;
            e.slot = slot;
            e.generation = r.generation;
            e.layer = static_cast<std::int16_t>(r.desc.layer);
            e.trigger = r.desc.isTrigger;
            if (!r.hasBody && WorldAligned(r.geom) && grid.Insert(e)) {
                r.grid = GridState::Member;
            } else {
                r.grid = GridState::Outsider;
                r.countedLayer = r.desc.layer;
                ++outsiders[r.countedLayer];
                outsiderLayers |= 1u << r.countedLayer;
            }
        }
        Retally(slot);
    }

    // Remakes the Bullet object (after a change of shape, scale, body or kinematic flag), keeping
    // its place and, for a body that stays a body, its motion.
    void Rebuild(std::uint32_t slot) {
        Record& r = records[slot];
        btVector3 v(0, 0, 0), w(0, 0, 0);
        if (btRigidBody* old = r.Body()) {
            v = old->getLinearVelocity();
            w = old->getAngularVelocity();
        }
        RemoveFromWorld(r);
        r.object.reset();
        MakeShape(r);
        BuildObject(r, slot, ShapeTransform(r));
        if (btRigidBody* b = r.Body(); b && !r.body.isKinematic) {
            b->setLinearVelocity(v);
            b->setAngularVelocity(w);
        }
        AddToWorld(r);
        RefreshGeom(r);
        MarkDirty(slot);
        SyncGrid(slot);
    }

    // The owner pose of a record: for a dynamic body the simulated one.
    Pose CurrentPose(const Record& r) const {
        if (!r.IsDynamic()) return r.pose;
        const btTransform& xf = r.object->getWorldTransform();
        Quat q = FromBt(xf.getRotation());
        return {FromBt(xf.getOrigin()) - q * r.offset, q, r.pose.scale};
    }

    void SyncDynamicPose(Record& r) {
        if (r.IsDynamic()) r.pose = CurrentPose(r);
    }

    // Bullet never wakes a sleeping body when what it rests on moves or goes away; the bodies in
    // contact with such a collider are woken by hand.
    void WakeContactsOf(std::uint32_t slot) {
        // Only a body that moves by itself sleeps; without one, the contacts need no walk.
        if (dynamicBodies == 0) return;
        for (const PairState& p : contacts) {
            if (p.slotLo != slot && p.slotHi != slot) continue;
            Record& other = records[p.slotLo == slot ? p.slotHi : p.slotLo];
            if (other.IsDynamic() && other.inWorld) other.Body()->activate(true);
        }
    }

    void DropContactsOf(std::uint32_t slot) {
        std::erase_if(contacts, [slot](const PairState& p) { return p.slotLo == slot || p.slotHi == slot; });
    }

    // Bullet's cached contacts of an object, dropped after a change that may forbid them.
    void CleanPairsOf(Record& r) {
        if (r.inWorld && r.object->getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(),
                                                                      &dispatcher);
    }

    // --- events

    void ComputeEvents() {
        scratchPairs.clear();
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        const int n = cache->getNumOverlappingPairs();
        btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
        for (int i = 0; i < n; ++i) {
            auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            auto sa = static_cast<std::uint32_t>(oa->getUserIndex());
            auto sb = static_cast<std::uint32_t>(ob->getUserIndex());
            const Record& ra = records[sa];
            const Record& rb = records[sb];
            if (!Layers::Collides(ra.desc.layer, rb.desc.layer)) continue;
            const bool trigger = ra.desc.isTrigger || rb.desc.isTrigger;
            // A trigger reports to anything with a body; solid contacts need a body that moves by
            // itself, since kinematic and static ones never touch each other in the solver.
            if (trigger ? !(ra.hasBody || rb.hasBody) : !(ra.IsDynamic() || rb.IsDynamic())) continue;
            const bool aFirst = ra.order < rb.order;
            PairState p;
            p.slotLo = aFirst ? sa : sb;
            p.slotHi = aFirst ? sb : sa;
            p.orderLo = records[p.slotLo].order;
            p.orderHi = records[p.slotHi].order;
            p.type = trigger ? ContactType::Trigger : ContactType::Collision;
            if (ra.touched < eventRound && rb.touched < eventRound && allTouched < eventRound) {
                // Neither moved nor changed since the last round, which saw this pair too (Bullet's
                // cache holds every pair that may touch): the answer is the last one. Most pairs
                // of a scene are of things standing still, such as a field of triggers at rest.
                auto last = std::lower_bound(contacts.begin(), contacts.end(), p);
                if (last != contacts.end() && last->SameKey(p)) scratchPairs.push_back(*last);
                continue;
            }
            p.contact = Narrowphase::Contact(records[p.slotLo].geom, records[p.slotHi].geom);
            const float s = p.contact.separation;
            if (trigger ? s < -TouchTolerance : s < contactOffset) scratchPairs.push_back(p);
        }
        std::sort(scratchPairs.begin(), scratchPairs.end());

        events.clear();
        std::size_t i = 0, j = 0;
        while (i < contacts.size() || j < scratchPairs.size()) {
            if (j == scratchPairs.size() || (i < contacts.size() && contacts[i] < scratchPairs[j])) {
                PairState ended = contacts[i++];
                ended.contact = Narrowphase::Contact(records[ended.slotLo].geom, records[ended.slotHi].geom);
                Emit(ended, ContactPhase::End);
            } else if (i == contacts.size() || scratchPairs[j] < contacts[i]) {
                Emit(scratchPairs[j++], ContactPhase::Begin);
            } else {
                Emit(scratchPairs[j++], ContactPhase::Stay);
                ++i;
            }
        }
        contacts.swap(scratchPairs);
        ++eventRound;
    }

    Vec3 VelocityOf(const Record& r) const {
        btRigidBody* b = r.Body();
        return b ? FromBt(b->getLinearVelocity()) : Vec3{};
    }

    void Emit(const PairState& p, ContactPhase phase) {
        const Record& a = records[p.slotLo];
        const Record& b = records[p.slotHi];
        ContactEvent e;
        e.type = p.type;
        e.phase = phase;
        e.a = IdOf(p.slotLo);
        e.b = IdOf(p.slotHi);
        e.userA = a.desc.userValue;
        e.userB = b.desc.userValue;
        e.point = p.contact.point;
        e.normal = p.contact.normal;
        e.relativeVelocity = VelocityOf(b) - VelocityOf(a);
        events.push_back(e);
    }

    // After a change of the layer matrix, Bullet's contacts of pairs it now forbids are dropped
    // (the dispatcher stops making new ones by itself).
    void ApplyMatrixChange() {
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        const int n = cache->getNumOverlappingPairs();
        btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
        for (int i = 0; i < n; ++i) {
            auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (Layers::Collides(oa->getUserIndex2(), ob->getUserIndex2())) continue;
            cache->cleanOverlappingPair(pairs[i], &dispatcher);
            for (const btCollisionObject* o : {oa, ob}) {
                Record& r = records[static_cast<std::uint32_t>(o->getUserIndex())];
                if (r.IsDynamic()) r.Body()->activate(true);
            }
        }
    }

    // --- queries

    bool Accepts(const Record& r, std::uint32_t mask, QueryTriggers triggers) const {
        if (!((mask >> r.desc.layer) & 1u)) return false;
        return !(r.desc.isTrigger && triggers == QueryTriggers::Ignore);
    }

    // The tree's candidates along the ray.
    void TreeRay(const Vec3& origin, const Vec3& dir, float maxDistance, std::uint32_t mask,
                 QueryTriggers triggers, RayBest& best) {
        // Clipping the ray to the world's bounds keeps an unlimited ray's hits as precise as a
        // short one's (Bullet walks the ray as a fraction of its length).
        btVector3 wmin, wmax;
        broadphase.getBroadphaseAabb(wmin, wmax);
        // The broadphase walk reaches a little beyond the ray's end, which the exact test applies;
        // Bullet's walk rejects bounds that start exactly at its end.
        float tEnter = 0.0f, tExit = maxDistance + 1.0f;
        for (int i = 0; i < 3; ++i) {
            float o = origin[i], d = dir[i], lo = wmin[i] - 1.0f, hi = wmax[i] + 1.0f;
            if (std::fabs(d) < 1e-12f) {
                if (o < lo || o > hi) return;
                continue;
            }
            float t1 = (lo - o) / d, t2 = (hi - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tEnter = std::max(tEnter, t1);
            tExit = std::min(tExit, t2);
            if (tEnter > tExit) return;
        }

        struct Callback : btBroadphaseRayCallback {
            Impl* self;
            Vec3 origin, dir;
            float maxDistance;
            std::uint32_t mask;
            QueryTriggers triggers;
            RayBest* best;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                auto slot = static_cast<std::uint32_t>(o->getUserIndex());
                const Record& r = self->records[slot];
                if (!self->Accepts(r, mask, triggers)) return true;
                ShapeRayHit h;
                if (Narrowphase::Raycast(r.geom, origin, dir, maxDistance, h)) best->Offer(r, slot, h);
                return true;
            }
        } cb;
        cb.self = this;
        cb.origin = origin;
        cb.dir = dir;
        cb.maxDistance = maxDistance;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.best = &best;
        const btVector3 from = ToBt(origin);
        const btVector3 to = ToBt(origin + dir * tExit);
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
        }
        cb.m_lambda_max = tExit;
        broadphase.rayTest(from, to, cb);
    }

    // The parked colliders on the ray: those in the grid along the ray's cells, the others one by
    // one. False when that would take too long; nothing is then to be made of `best`.
    bool ParkedRay(const Vec3& origin, const Vec3& dir, float maxDistance, std::uint32_t mask,
                   QueryTriggers triggers, RayBest& best) {
        if (mask & parkedOutsiderLayers) {
            std::size_t count = 0;
            for (int layer = 0; layer < Layers::Count; ++layer)
                if ((mask >> layer) & 1u) count += parkedOutsiderCount[layer];
            if (count > kMaxParkedScan) return false;
            for (std::uint32_t slot : parkedOutsiders) {
                const Record& r = records[slot];
                if (!Accepts(r, mask, triggers)) continue;
                ShapeRayHit h;
                if (Narrowphase::Raycast(r.geom, origin, dir, maxDistance, h)) best.Offer(r, slot, h);
            }
        }
        if ((mask & parkedMemberLayers) == 0) return true;
        const bool ignoreTriggers = triggers == QueryTriggers::Ignore;
        return grid.ForEachAlongRay(
            origin, dir, maxDistance,
            [&](const StaticBoxGrid::Entry& e) {
                const Record& r = records[e.slot];
                if (!r.parked || !((mask >> e.layer) & 1u) || (e.trigger && ignoreTriggers)) return;
                ShapeRayHit h;
                if (Narrowphase::Raycast(r.geom, origin, dir, maxDistance, h)) best.Offer(r, e.slot, h);
            },
            [&] { return best.found ? best.hit.distance : std::numeric_limits<float>::infinity(); });
    }

    // The grid's answer, or false when the query is not one for the grid: a box along the world
    // axes, over few cells, on layers that hold no outsider.
    bool GridOverlap(const WorldShape& query, std::uint32_t mask, QueryTriggers triggers,
                     std::vector<ColliderId>& out) {
        if (!gridQueries || (mask & outsiderLayers) != 0 || !WorldAligned(query)) return false;
        scratchHits.clear();
        const Vec3 qc = query.center;
        const Vec3 qh = query.half;
        // What Bounds() gives for a box along the world axes.
        const Vec3 lo = qc - qh, hi = qc + qh;
        const bool ignoreTriggers = triggers == QueryTriggers::Ignore;
        bool several = false;
        const bool fits = grid.ForEachNear(lo, hi, [&](const StaticBoxGrid::Entry& e) {
            if (!((mask >> e.layer) & 1u) || (e.trigger && ignoreTriggers)) return;
            if (!AlignedOverlap(qc, qh, e.center, e.half)) return;
            several = !scratchHits.empty();
            scratchHits.push_back({e.order, {e.slot, e.generation}});
        });
        if (!fits) return false;
        if (several) {
            std::sort(scratchHits.begin(), scratchHits.end(),
                      [](const Candidate& x, const Candidate& y) { return x.order < y.order; });
            // A box in several of the query's cells was found once in each.
            scratchHits.erase(
                std::unique(scratchHits.begin(), scratchHits.end(),
                            [](const Candidate& x, const Candidate& y) { return x.order == y.order; }),
                scratchHits.end());
        }
        for (const Candidate& c : scratchHits) out.push_back(c.id);
        ++paths.grid;
        return true;
    }

    void Overlap(const WorldShape& query, std::uint32_t mask, QueryTriggers triggers,
                 std::vector<ColliderId>& out) {
        out.clear();
        if (mask == 0) return;
        // Flushed on either path, so that Bullet sees the same sequence of bounds updates whatever
        // path the queries take.
        FlushDirty();
        if (GridOverlap(query, mask, triggers, out)) return;
        ++paths.general;
        Unpark(mask);
        struct Callback : btBroadphaseAabbCallback {
            Impl* self;
            const WorldShape* query;
            std::uint32_t mask;
            QueryTriggers triggers;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                auto slot = static_cast<std::uint32_t>(o->getUserIndex());
                const Record& r = self->records[slot];
                if (self->Accepts(r, mask, triggers) &&
                    Narrowphase::Separation(*query, r.geom) < -PhysicsWorld::TouchTolerance)
                    self->scratchHits.push_back({r.order, self->IdOf(slot)});
                return true;
            }
        } cb;
        cb.self = this;
        cb.query = &query;
        cb.mask = mask;
        cb.triggers = triggers;
        scratchHits.clear();
        Vec3 lo, hi;
        query.Bounds(lo, hi);
        broadphase.aabbTest(ToBt(lo), ToBt(hi), cb);
        std::sort(scratchHits.begin(), scratchHits.end(),
                  [](const Candidate& x, const Candidate& y) { return x.order < y.order; });
        for (const Candidate& c : scratchHits) out.push_back(c.id);
    }
};

// ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc, const Pose& pose) {
    Impl& m = *impl_;
    std::uint32_t slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m.records.size());
        m.records.emplace_back();
    }
    Record& r = m.records[slot];
    std::uint32_t generation = r.generation;
    r = Record{};
    r.generation = generation;
    r.alive = true;
    r.order = m.nextOrder++;
    r.desc = Impl::CleanDesc(desc);
    if (!Impl::CleanPose(pose, r.pose, "AddCollider")) r.pose = Pose{};
    m.MakeShape(r);
    m.BuildObject(r, slot, Impl::ShapeTransform(r));
    m.AddToWorld(r);
    m.RefreshGeom(r);
    m.SyncGrid(slot);
    ++m.liveCount;
    return {slot, generation};
}

ColliderId PhysicsWorld::AddBody(const ColliderDesc& desc, const Pose& pose, const BodyDesc& body) {
    ColliderId id = AddCollider(desc, pose);
    AddRigidBody(id, body);
    return id;
}

void PhysicsWorld::Remove(ColliderId id) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "Remove");
    if (!r) return;
    m.WakeContactsOf(id.index);
    m.RemoveFromWorld(*r);
    m.DropContactsOf(id.index);
    if (r->IsDynamic()) --m.dynamicBodies;
    r->alive = false;
    m.SyncGrid(id.index);
    r->object.reset();
    r->shape.reset();
    r->dirty = false;
    r->generation = r->generation == UINT32_MAX ? 1 : r->generation + 1;
    m.freeSlots.push_back(id.index);
    --m.liveCount;
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    const Impl& m = *impl_;
    return id.index < m.records.size() && m.records[id.index].alive &&
           m.records[id.index].generation == id.generation;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->liveCount;
}

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "SetPose");
    if (!r) return;
    Pose p;
    if (!Impl::CleanPose(pose, p, "SetPose")) return;
    const Pose current = m.CurrentPose(*r);
    if (r->IsDynamic() ? NearlySamePose(p, current) : p == current) return;
    const bool rescaled = !(p.scale == r->pose.scale);
    r->pose = p;
    if (rescaled) {
        m.Rebuild(id.index);
        return;
    }
    btTransform xf = Impl::ShapeTransform(*r);
    if (btRigidBody* b = r->Body()) {
        if (r->body.isKinematic) {
            // Only the target: Bullet turns the move from the last step's pose into velocity.
            b->setWorldTransform(xf);
        } else {
            b->setCenterOfMassTransform(xf);
            b->activate(true);
        }
    } else {
        r->object->setWorldTransform(xf);
        r->object->setInterpolationWorldTransform(xf);
    }
    if (!r->IsDynamic()) m.WakeContactsOf(id.index);
    m.RefreshGeom(*r);
    m.MarkDirty(id.index);
    m.SyncGrid(id.index);
}

Pose PhysicsWorld::GetPose(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetPose");
    return r ? impl_->CurrentPose(*r) : Pose{};
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "SetEnabled");
    if (!r || r->enabled == enabled) return;
    if (!enabled) {
        m.SyncDynamicPose(*r);
        m.WakeContactsOf(id.index);
        m.RemoveFromWorld(*r);
        m.DropContactsOf(id.index);
        r->enabled = false;
    } else {
        r->enabled = true;
        m.AddToWorld(*r);
        m.RefreshGeom(*r);
        m.MarkDirty(id.index);
    }
    m.SyncGrid(id.index);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Record* r = impl_->Find(id, "IsEnabled");
    return r && r->enabled;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "SetLayer");
    if (!r) return;
    if (!Layers::IsValid(layer)) {
        Log::Error("PhysicsWorld.SetLayer: invalid layer " + std::to_string(layer));
        return;
    }
    if (r->desc.layer == layer) return;
    m.Touch(*r);
    if (r->parked) {
        m.CountParked(r->desc.layer, -1);
        m.CountParked(layer, +1);
    }
    r->desc.layer = layer;
    r->object->setUserIndex2(layer);
    m.CleanPairsOf(*r);
    m.SyncGrid(id.index);
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetLayer");
    return r ? r->desc.layer : 0;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "SetTrigger");
    if (!r || r->desc.isTrigger == trigger) return;
    r->desc.isTrigger = trigger;
    m.Touch(*r);
    int flags = r->object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->object->setCollisionFlags(flags);
    m.CleanPairsOf(*r);
    m.SyncGrid(id.index);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Record* r = impl_->Find(id, "IsTrigger");
    return r && r->desc.isTrigger;
}

void PhysicsWorld::SetUserValue(ColliderId id, std::uint64_t value) {
    if (Record* r = impl_->Find(id, "SetUserValue")) r->desc.userValue = value;
}

std::uint64_t PhysicsWorld::GetUserValue(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetUserValue");
    return r ? r->desc.userValue : 0;
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderDesc& desc) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "SetShape");
    if (!r) return;
    m.SyncDynamicPose(*r);
    ColliderDesc d = desc;
    d.isTrigger = r->desc.isTrigger;
    d.layer = r->desc.layer;
    d.userValue = r->desc.userValue;
    r->desc = Impl::CleanDesc(d);
    m.Rebuild(id.index);
}

ColliderDesc PhysicsWorld::GetDesc(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetDesc");
    return r ? r->desc : ColliderDesc{};
}

void PhysicsWorld::AddRigidBody(ColliderId id, const BodyDesc& body) {
    Impl& m = *impl_;
    Record* r = m.Find(id, "AddRigidBody");
    if (!r) return;
    m.SyncDynamicPose(*r);
    const bool wasDynamic = r->IsDynamic();
    r->hasBody = true;
    r->body = Impl::CleanBody(body);
    m.dynamicBodies = m.dynamicBodies - (wasDynamic ? 1 : 0) + (r->IsDynamic() ? 1 : 0);
    m.Rebuild(id.index);
}

void PhysicsWorld::RemoveRigidBody(ColliderId id) {
    Impl& m = *impl_;
    Record* r = m.FindBody(id, "RemoveRigidBody");
    if (!r) return;
    m.SyncDynamicPose(*r);
    if (r->IsDynamic()) --m.dynamicBodies;
    r->hasBody = false;
    m.Rebuild(id.index);
}

std::size_t PhysicsWorld::DynamicBodyCount() const {
    return impl_->dynamicBodies;
}

bool PhysicsWorld::HasBody(ColliderId id) const {
    const Record* r = impl_->Find(id, "HasBody");
    return r && r->hasBody;
}

void PhysicsWorld::SetMass(ColliderId id, float mass) {
    Impl& m = *impl_;
    Record* r = m.FindBody(id, "SetMass");
    if (!r) return;
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error("PhysicsWorld.SetMass: a body needs a positive mass");
        return;
    }
    r->body.mass = mass;
    if (r->body.isKinematic) return;
    btRigidBody* b = r->Body();
    btVector3 inertia(0, 0, 0);
    r->shape->calculateLocalInertia(mass, inertia);
    b->setMassProps(mass, inertia);
    b->updateInertiaTensor();
}

float PhysicsWorld::GetMass(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetMass");
    return r && r->hasBody ? r->body.mass : 0.0f;
}

void PhysicsWorld::SetKinematic(ColliderId id, bool kinematic) {
    Impl& m = *impl_;
    Record* r = m.FindBody(id, "SetKinematic");
    if (!r || r->body.isKinematic == kinematic) return;
    m.SyncDynamicPose(*r);
    r->body.isKinematic = kinematic;
    if (kinematic)
        --m.dynamicBodies;
    else
        ++m.dynamicBodies;
    m.Rebuild(id.index);
}

bool PhysicsWorld::IsKinematic(ColliderId id) const {
    const Record* r = impl_->Find(id, "IsKinematic");
    return r && r->hasBody && r->body.isKinematic;
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
    Impl& m = *impl_;
    Record* r = m.FindBody(id, "SetUseGravity");
    if (!r || r->body.useGravity == useGravity) return;
    r->body.useGravity = useGravity;
    btRigidBody* b = r->Body();
    int flags = b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!useGravity) flags |= BT_DISABLE_WORLD_GRAVITY;
    b->setFlags(flags);
    if (!r->body.isKinematic) {
        b->setGravity(useGravity ? m.world.getGravity() : btVector3(0, 0, 0));
        b->activate(true);
    }
}

bool PhysicsWorld::UsesGravity(ColliderId id) const {
    const Record* r = impl_->Find(id, "UsesGravity");
    return r && r->hasBody && r->body.useGravity;
}

Vec3 PhysicsWorld::GetVelocity(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetVelocity");
    return r ? impl_->VelocityOf(*r) : Vec3{};
}

void PhysicsWorld::SetVelocity(ColliderId id, const Vec3& velocity) {
    Record* r = impl_->FindBody(id, "SetVelocity");
    if (!r) return;
    if (!Finite(velocity)) {
        Log::Error("PhysicsWorld.SetVelocity: velocity is not finite");
        return;
    }
    if (r->body.isKinematic) return;  // a kinematic body's velocity comes from its moves
    r->Body()->setLinearVelocity(ToBt(velocity));
    r->Body()->activate(true);
}

Vec3 PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const Record* r = impl_->Find(id, "GetAngularVelocity");
    return r && r->hasBody ? FromBt(r->Body()->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, const Vec3& velocity) {
    Record* r = impl_->FindBody(id, "SetAngularVelocity");
    if (!r) return;
    if (!Finite(velocity)) {
        Log::Error("PhysicsWorld.SetAngularVelocity: velocity is not finite");
        return;
    }
    if (r->body.isKinematic) return;
    r->Body()->setAngularVelocity(ToBt(velocity));
    r->Body()->activate(true);
}

void PhysicsWorld::AddForce(ColliderId id, const Vec3& force) {
    Record* r = impl_->FindBody(id, "AddForce");
    if (!r || r->body.isKinematic) return;
    if (!Finite(force)) {
        Log::Error("PhysicsWorld.AddForce: force is not finite");
        return;
    }
    r->Body()->applyCentralForce(ToBt(force));
    r->Body()->activate(true);
}

void PhysicsWorld::AddImpulse(ColliderId id, const Vec3& impulse) {
    Record* r = impl_->FindBody(id, "AddImpulse");
    if (!r || r->body.isKinematic) return;
    if (!Finite(impulse)) {
        Log::Error("PhysicsWorld.AddImpulse: impulse is not finite");
        return;
    }
    r->Body()->applyCentralImpulse(ToBt(impulse));
    r->Body()->activate(true);
}

void PhysicsWorld::AddExplosionForce(ColliderId id, float force, const Vec3& origin, float radius) {
    Record* r = impl_->FindBody(id, "AddExplosionForce");
    if (!r || r->body.isKinematic) return;
    if (!std::isfinite(force) || !Finite(origin) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error("PhysicsWorld.AddExplosionForce: force, origin or radius is not usable");
        return;
    }
    btRigidBody* b = r->Body();
    Vec3 d = FromBt(b->getCenterOfMassPosition()) - origin;
    float dist = d.Magnitude();
    if (radius > 0.0f && dist >= radius) return;
    float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
    // A body at the very origin has no direction away from it; it is thrown upwards.
    Vec3 dir = dist > 1e-6f ? d / dist : Vec3{0, 1, 0};
    b->applyCentralImpulse(ToBt(dir * (force * falloff)));
    b->activate(true);
}

bool PhysicsWorld::IsSleeping(ColliderId id) const {
    const Record* r = impl_->Find(id, "IsSleeping");
    return r && r->hasBody && r->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(ColliderId id) {
    Record* r = impl_->FindBody(id, "WakeUp");
    if (r && !r->body.isKinematic) r->Body()->activate(true);
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!Finite(gravity)) {
        Log::Error("PhysicsWorld.SetGravity: gravity is not finite");
        return;
    }
    Impl& m = *impl_;
    // Bullet hands the new gravity to awake bodies only.
    m.world.setGravity(ToBt(gravity));
    for (Record& r : m.records) {
        if (!r.alive || !r.IsDynamic() || !r.body.useGravity) continue;
        r.Body()->setGravity(ToBt(gravity));
        r.Body()->activate(true);
    }
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetContactOffset(float offset) {
    if (!std::isfinite(offset)) {
        Log::Error("PhysicsWorld.SetContactOffset: offset is not finite");
        return;
    }
    impl_->contactOffset = std::clamp(offset, 0.0f, kMaxContactOffset);
    impl_->allTouched = impl_->eventRound;
}

float PhysicsWorld::ContactOffset() const {
    return impl_->contactOffset;
}

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    m.events.clear();
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Error("PhysicsWorld.Step: the step must be a positive number of seconds");
        return;
    }
    if (Layers::MatrixVersion() != m.seenMatrixVersion) {
        m.ApplyMatrixChange();
        m.seenMatrixVersion = Layers::MatrixVersion();
        m.allTouched = m.eventRound;
    }
    if (m.reparkDue) m.ParkStatics();
    m.FlushDirty();
    m.world.stepSimulation(dt, 0, dt);

    // Bullet found its pairs at the poses before it moved the bodies; the events must follow the
    // poses after the move, so the moved bodies' bounds and the pairs are brought up to date.
    btAlignedObjectArray<btRigidBody*>& moving = m.world.getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* b = moving[i];
        Record& r = m.records[static_cast<std::uint32_t>(b->getUserIndex())];
        m.RefreshGeom(r);
        if (b->isActive()) m.world.updateSingleAabb(b);
    }
    // Kinematic bodies (which Bullet counts as static, having no mass) stand still through the step,
    // but Bullet's tree keeps an object among the moving ones only while its bounds are refreshed
    // before every pair search; between the step's search and the one below, it would move a
    // kinematic body to its still part, and move it back, searching all its pairs again, in the
    // next step's refresh. Refreshing them here too keeps them where they are.
    for (std::uint32_t slot : m.kinematicSlots)
        if (btCollisionObject* o = m.records[slot].object.get(); o->isActive()) m.world.updateSingleAabb(o);
    m.broadphase.calculateOverlappingPairs(&m.dispatcher);
    m.ComputeEvents();
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
    Impl& m = *impl_;
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Error("PhysicsWorld.Raycast: origin, direction or distance is not a number");
        return std::nullopt;
    }
    const float len = direction.Magnitude();
    if (!(len > 1e-12f)) {
        Log::Error("PhysicsWorld.Raycast: the direction has no length");
        return std::nullopt;
    }
    if (layerMask == 0 || maxDistance <= 0.0f || m.liveCount == 0) return std::nullopt;
    const Vec3 dir = direction / len;
    RayBest best;
    // Parked colliders are tested where they wait; should that take too long, they go into the tree
    // with the rest. With the grid off, everything is answered by the tree.
    if (!m.gridQueries || !m.ParkedRay(origin, dir, maxDistance, layerMask, triggers, best)) {
        best = {};
        m.Unpark(layerMask);
    }
    m.FlushDirty();
    m.TreeRay(origin, dir, maxDistance, layerMask, triggers, best);
    if (!best.found) return std::nullopt;
    RaycastHit hit;
    hit.distance = best.hit.distance;
    hit.point = origin + dir * best.hit.distance;
    hit.normal = best.hit.normal;
    hit.collider = m.IdOf(best.slot);
    hit.userValue = m.records[best.slot].desc.userValue;
    return hit;
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                 const Quat& rotation, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<ColliderId> out;
    OverlapBox(center, halfExtents, rotation, layerMask, triggers, out);
    return out;
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                              std::uint32_t layerMask, QueryTriggers triggers, std::vector<ColliderId>& out) {
    out.clear();
    Quat q;
    if (!Finite(center) || !Finite(halfExtents) || !UnitRotation(rotation, q)) {
        Log::Error("PhysicsWorld.OverlapBox: centre, size or rotation is not usable");
        return;
    }
    if (halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Log::Error("PhysicsWorld.OverlapBox: negative half extents");
        return;
    }
    impl_->Overlap(WorldShape::Box(center, q, halfExtents), layerMask, triggers, out);
}

void PhysicsWorld::SetQueryGrid(bool enabled) {
    impl_->gridQueries = enabled;
    if (!enabled) impl_->Unpark(Layers::AllLayers);
}

bool PhysicsWorld::QueryGridEnabled() const {
    return impl_->gridQueries;
}

bool PhysicsWorld::InQueryGrid(ColliderId id) const {
    return IsValid(id) && impl_->records[id.index].grid == GridState::Member;
}

bool PhysicsWorld::InBroadphase(ColliderId id) const {
    if (!IsValid(id)) return false;
    const Record& r = impl_->records[id.index];
    return r.inWorld && !r.parked;
}

PhysicsWorld::QueryPathCounts PhysicsWorld::QueryPaths() const {
    return impl_->paths;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                                    QueryTriggers triggers) {
    std::vector<ColliderId> out;
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error("PhysicsWorld.OverlapSphere: centre or radius is not usable");
        return out;
    }
    impl_->Overlap(WorldShape::Sphere(center, radius), layerMask, triggers, out);
    return out;
}

}  // namespace engine
