/*
 * Ties collider components to a 3D and a 2D world, each of which knows them by a handle and a user
 * value. Registering a collider copies its description, pose and body state into its world and
 * starts watching its transform; later moves queue up in a moved list until SyncPoses sends them
 * on. A step applies changed fields and poses, runs the 3D world, writes dynamic bodies back to
 * their transforms, runs the 2D world, and only then calls the components. Queries send pending
 * poses first, then turn handles or user values back into components. The free-standing queries at
 * the end go through whichever system is current.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Head of a chain linked through previous_: a new system puts itself here and its destructor puts
// the earlier one back.
PhysicsSystem* currentSystem = nullptr;

std::uint64_t UserValueOf(const Component* c) {
    return c->Id().Key();
}

// Undoes UserValueOf: the upper 32 bits become the id's first field and the lower 32 its second,
// so 0x0000000500000002 gives {5, 2}. An entity of another type comes out of the cast as null, so
// callers must test the result.
template <class T>
T* FromUserValue(std::uint64_t v) {
    EntityId id{static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v & 0xffffffffu)};
    return dynamic_cast<T*>(EntityRegistry::Resolve(id));
}

Pose PoseOf(const Transform& t) {
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

// Drops the axis perpendicular to the plane from both position and scale. In XZ, an object at (1,
// 5, 2) turned 30 degrees about y lands at (1, 2) with rotation -30; in XY the same position gives
// (1, 5), and the rotation is the z angle.
Pose2D Pose2DOf(const Transform& t, Plane2D plane) {
    Vec3 p = t.Position();
    Vec3 s = t.LossyScale();
    if (plane == Plane2D::XZ) {
        // Seen from above with +z up the page: a turn about y that brings +z towards +x brings the
        // plane's +y towards its +x, which is a negative turn there.
        return {{p.x, p.z}, -t.EulerAngles().y, {s.x, s.z}};
    }
    return {{p.x, p.y}, t.EulerAngles().z, {s.x, s.y}};
}

// A disabled body, or one on an inactive object, counts as none, so its collider registers without
// a body.
const Rigidbody* LiveBody(const GameObject* o) {
    // Most scenes have no body at all, and a board registers hundreds of colliders in one merge.
    if (Rigidbody::Existing() == 0) return nullptr;
    const Rigidbody* rb = o->GetComponent<Rigidbody>();
    return rb && rb->enabled() && o->ActiveInHierarchy() ? rb : nullptr;
}

BodyDesc DescOf(const Rigidbody& rb) {
    BodyDesc d;
    d.mass = rb.mass;
    d.isKinematic = rb.IsKinematic();
    d.useGravity = rb.UseGravity();
    d.linearDamping = rb.drag;
    d.angularDamping = rb.angularDrag;
    return d;
}

// One enabled body among several is enough, whereas LiveBody looks at a single component.
bool HasLiveBody2D(const GameObject* o) {
    for (const Rigidbody2D* rb : o->GetComponents<Rigidbody2D>())
        if (rb->enabled() && o->ActiveInHierarchy()) return true;
    return false;
}

// Calls `call` on every component of the object, tolerating components added meanwhile.
template <class F>
void ForEachComponent(GameObject* o, F&& call) {
    // The index and size are read anew on each turn because a callback that adds a component can
    // grow the list, which would invalidate iterators. Components appended this way are visited in
    // the same pass.
    const auto& list = o->Components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->IsDestroying()) call(c);
    }
}
}  // namespace

template <class C>
void PhysicsSystem::Watch(C* c, GameObject* o) {
    c->system_ = this;
    c->poseDirty_ = false;
    o->transform.AddWatcher(c);
    // Its pose was read just now; a later move of an ancestor moved earlier must reach it.
    Transform::ForgetChanges();
}

// The collider's entry in the moved list is set to null, not erased, so that the dirtyIndex_ of
// those behind it stays right. With [A, B] queued and A leaving, the list becomes [null, B] and B
// is still at 1; SyncPoses skips the null.
template <class C>
void PhysicsSystem::Unwatch(C* c, std::vector<C*>& moved) {
    c->gameObject()->transform.RemoveWatcher(c);
    if (c->poseDirty_) moved[c->dirtyIndex_] = nullptr;
    c->poseDirty_ = false;
    c->system_ = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() {
    return currentSystem;
}

PhysicsSystem::PhysicsSystem() : previous_(currentSystem) {
    currentSystem = this;
}

// The colliders outlive the system, so each is cut loose from it. With id_ blank, a later
// Unregister or Refresh returns at its first check. Nothing is removed from the worlds one by one,
// as they are members and go with the system.
PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders_) {
        c->gameObject()->transform.RemoveWatcher(c);
        c->id_ = {};
        c->system_ = nullptr;
        c->poseDirty_ = false;
    }
    for (Collider2D* c : colliders2D_) {
        c->gameObject()->transform.RemoveWatcher(c);
        c->id_ = {};
        c->system_ = nullptr;
        c->poseDirty_ = false;
    }
    if (currentSystem == this) currentSystem = previous_;
}

// Does nothing for a collider that already has a handle. The description sent is kept in applied_,
// the baseline SyncShapes compares against.
void PhysicsSystem::Register(Collider* c) {
    if (c->id_.IsValid()) return;
    GameObject* o = c->gameObject();
    ColliderDesc desc = c->Describe();
    desc.layer = o->Layer();
    desc.userValue = UserValueOf(c);
    const Rigidbody* rb = LiveBody(o);
    c->applied_ = desc;
    c->id_ = rb ? world_.AddBody(desc, PoseOf(o->transform), DescOf(*rb))
                : world_.AddCollider(desc, PoseOf(o->transform));
    // When the world gives no handle, the collider is neither listed nor watched, and a later
    // Register may try again.
    if (!c->id_.IsValid()) return;
    if (c->id_.index >= owners_.size()) owners_.resize(c->id_.index + 1);
    // Must come before the push, since the list's present size is the place the collider is about
    // to take. The third collider, given slot 5, has owners_ grown to at least 6 entries and
    // listIndex 2.
    owners_[c->id_.index] = {c->id_.generation, c, colliders_.size()};
    colliders_.push_back(c);
    Watch(c, o);
}

// Unwatch and the world's removal both come before id_ is cleared, because the removal and the
// slot lookup still need the handle.
void PhysicsSystem::Unregister(Collider* c) {
    if (!c->id_.IsValid()) return;
    Unwatch(c, moved_);
    world_.Remove(c->id_);
    // The last collider takes the leaver's place, as a search and swap would have put it.
    const std::size_t at = owners_[c->id_.index].listIndex;
    owners_[c->id_.index] = {};
    c->id_ = {};
    Collider* last = colliders_.back();
    colliders_[at] = last;
    colliders_.pop_back();
    // Removing A from [A, B, C] gives [C, B], so C's listIndex becomes 0. If the leaver was itself
    // last, its id_ is already blank and no longer names its slot, so nothing may be written
    // through it.
    if (last != c) owners_[last->id_.index].listIndex = at;
}

// Sends shape and trigger flag only; the layer travels with the pose in SyncPoses. Copying the
// sent fields into applied_ keeps SyncShapes from sending them again at every step.
void PhysicsSystem::Refresh(Collider* c) {
    if (!c->id_.IsValid()) return;
    ColliderDesc desc = c->Describe();
    world_.SetShape(c->id_, desc);
    world_.SetTrigger(c->id_, desc.isTrigger);
    c->applied_.shape = desc.shape;
    c->applied_.center = desc.center;
    c->applied_.size = desc.size;
    c->applied_.radius = desc.radius;
    c->applied_.height = desc.height;
    c->applied_.axis = desc.axis;
    c->applied_.isTrigger = desc.isTrigger;
}

// Field changes are found by polling: each registered collider describes itself again and is
// compared with what was last sent. Refresh leaves colliders_ alone, so the 3D part can act inside
// its loop.
void PhysicsSystem::SyncShapes() {
    for (Collider* c : colliders_) {
        ColliderDesc d = c->Describe();
        const ColliderDesc& a = c->applied_;
        if (d.shape != a.shape || !(d.center == a.center) || !(d.size == a.size) || d.radius != a.radius ||
            d.height != a.height || d.axis != a.axis || d.isTrigger != a.isTrigger)
            Refresh(c);
    }
    // The 2D world has no shape change of its own: a changed 2D collider registers anew.
    std::vector<Collider2D*> changed;
    // Only collected here, since registering anew takes entries out of colliders2D_ and appends
    // them, which would upset this loop.
    for (Collider2D* c : colliders2D_) {
        Collider2DDesc d = c->Describe();
        const Collider2DDesc& a = c->applied_;
        if (d.shape != a.shape || !(d.offset == a.offset) || !(d.size == a.size) || d.radius != a.radius ||
            d.isTrigger != a.isTrigger)
            changed.push_back(c);
    }
    // Removal ends a collider's pairs without events, so one that still overlaps afterwards
    // reports Begin again with no End before it. It also moves to the end of the creation order.
    for (Collider2D* c : changed) {
        Unregister(c);
        Register(c);
    }
}

// Acts only where object and world disagree on having a body, so repeated calls change nothing. A
// body present on both sides is left as it is; its mass and damping are not sent again.
void PhysicsSystem::RefreshBody(GameObject* owner) {
    Collider* c = owner->GetComponent<Collider>();
    if (!c || !c->id_.IsValid()) return;
    const Rigidbody* rb = LiveBody(owner);
    if (rb && !world_.HasBody(c->id_)) {
        world_.AddRigidBody(c->id_, DescOf(*rb));
    } else if (!rb && world_.HasBody(c->id_)) {
        world_.RemoveRigidBody(c->id_);
    }
}

// Keeps no slot table as the 3D side does; events find their component through the user value.
void PhysicsSystem::Register(Collider2D* c) {
    if (c->id_.IsValid()) return;
    GameObject* o = c->gameObject();
    Collider2DDesc desc = c->Describe();
    desc.layer = o->Layer();
    desc.userValue = UserValueOf(c);
    desc.hasBody = HasLiveBody2D(o);
    c->applied_ = desc;
    c->id_ = world2D_.Add(desc, Pose2DOf(o->transform, plane2D_));
    if (!c->id_.IsValid()) return;
    colliders2D_.push_back(c);
    Watch(c, o);
}

void PhysicsSystem::Unregister(Collider2D* c) {
    if (!c->id_.IsValid()) return;
    Unwatch(c, moved2D_);
    world2D_.Remove(c->id_);
    c->id_ = {};
    std::erase(colliders2D_, c);
}

// All 2D colliders of the object share one flag, which matters because a pair with no body on
// either side never reports.
void PhysicsSystem::RefreshBody2D(GameObject* owner) {
    bool body = HasLiveBody2D(owner);
    for (Collider2D* c : owner->GetComponents<Collider2D>())
        if (c->id_.IsValid()) world2D_.SetHasBody(c->id_, body);
}

// Colliders already queued are skipped, as a second entry would overwrite dirtyIndex_. Unregister
// would then clear only the later entry and leave the earlier one pointing at a collider that has
// gone.
void PhysicsSystem::SetPlane2D(Plane2D plane) {
    plane2D_ = plane;
    // Every 2D collider's pose reads differently now, moved or not.
    for (Collider2D* c : colliders2D_)
        if (!c->poseDirty_) PoseChanged(c);
}

// Does not test poseDirty_ itself: the caller must make sure the collider is not queued yet, so
// that it has one entry and dirtyIndex_ names it.
void PhysicsSystem::PoseChanged(Collider* c) {
    c->poseDirty_ = true;
    c->dirtyIndex_ = moved_.size();
    moved_.push_back(c);
}

void PhysicsSystem::PoseChanged(Collider2D* c) {
    c->poseDirty_ = true;
    c->dirtyIndex_ = moved2D_.size();
    moved2D_.push_back(c);
}

// Runs before every query as well as every step, so the early return keeps queries cheap while
// nothing has moved.
void PhysicsSystem::SyncPoses() {
    if (moved_.empty() && moved2D_.empty()) return;
    for (Collider* c : moved_) {
        if (!c) continue;
        c->poseDirty_ = false;
        const GameObject* o = c->gameObject();
        if (world_.GetLayer(c->id_) != o->Layer()) world_.SetLayer(c->id_, o->Layer());
        world_.SetPose(c->id_, PoseOf(o->transform));
    }
    moved_.clear();
    for (Collider2D* c : moved2D_) {
        if (!c) continue;
        c->poseDirty_ = false;
        world2D_.SetLayer(c->id_, c->gameObject()->Layer());
        world2D_.SetPose(c->id_, Pose2DOf(c->gameObject()->transform, plane2D_));
    }
    moved2D_.clear();
    // Everything is caught up: the next move of anything tells its colliders again.
    Transform::ForgetChanges();
}

void PhysicsSystem::OnPhysicsStep(World&, float dt) {
    // Fields set after a collider was added (outside a creation batch) take effect here.
    SyncShapes();
    SyncPoses();
    world_.Step(dt);
    // Simulated bodies move their objects; the world already has those poses, so their own
    // colliders are not sent them back (what hangs under them is).
    if (Rigidbody::Existing() > 0) {
        // Only bodies that move by themselves have poses to bring back (a field of kinematic
        // triggers has none).
        if (world_.DynamicBodyCount() > 0) {
            for (Collider* c : colliders_) {
                if (!world_.HasBody(c->id_) || world_.IsKinematic(c->id_)) continue;
                Pose p = world_.GetPose(c->id_);
                Transform& t = c->gameObject()->transform;
                t.SetPosition(p.position);
                t.SetRotation(p.rotation);
                // Setting the transform can queue this collider through its own watcher. The entry
                // is taken back because the world already holds the pose; colliders on child
                // objects stay queued for the next sync.
                if (c->poseDirty_) {
                    moved_[c->dirtyIndex_] = nullptr;
                    c->poseDirty_ = false;
                }
            }
        }
        Transform::ForgetChanges();
    }
    // Uses the 2D poses synced before the 3D step, so a 2D collider carried along by a simulated
    // body is seen at its new place from the next sync on. Both worlds finish before any callback
    // runs, so what a callback changes cannot alter this step's events.
    world2D_.Step();
    Deliver3D();
    Deliver2D();
}

void PhysicsSystem::Deliver3D() {
    // Copied: callbacks may add or remove colliders, which changes the world's lists.
    std::vector<ContactEvent> events = world_.Events();
    // Colliders are looked up event by event, not all beforehand, because an earlier callback may
    // have done away with one. If either side no longer resolves, neither side is told.
    for (const ContactEvent& e : events) {
        Collider* a = EventCollider(e.a, e.userA);
        Collider* b = EventCollider(e.b, e.userB);
        if (!a || !b) continue;
        GameObject* oa = a->gameObject();
        GameObject* ob = b->gameObject();
        if (e.type == ContactType::Trigger) {
            ForEachComponent(oa, [&](Component* c) {
                if (e.phase == ContactPhase::Begin)
                    c->OnTriggerEnter(b);
                else if (e.phase == ContactPhase::Stay)
                    c->OnTriggerStay(b);
                else
                    c->OnTriggerExit(b);
            });
            ForEachComponent(ob, [&](Component* c) {
                if (e.phase == ContactPhase::Begin)
                    c->OnTriggerEnter(a);
                else if (e.phase == ContactPhase::Stay)
                    c->OnTriggerStay(a);
                else
                    c->OnTriggerExit(a);
            });
            continue;
        }
        // Each side gets the other's collider, object and body, with the same point but opposite
        // signs: a normal of (0, 1, 0) reaches A as (0, -1, 0) and B unchanged, while the velocity
        // is negated for B. Both are built before the first callback runs.
        Collision forA{b, ob, ob->GetComponent<Rigidbody>(), e.point, -e.normal, e.relativeVelocity};
        Collision forB{a, oa, oa->GetComponent<Rigidbody>(), e.point, e.normal, -e.relativeVelocity};
        auto send = [&](GameObject* o, const Collision& col) {
            ForEachComponent(o, [&](Component* c) {
                if (e.phase == ContactPhase::Begin)
                    c->OnCollisionEnter(col);
                else if (e.phase == ContactPhase::Stay)
                    c->OnCollisionStay(col);
                else
                    c->OnCollisionExit(col);
            });
        };
        send(oa, forA);
        send(ob, forB);
    }
}

void PhysicsSystem::Deliver2D() {
    std::vector<TriggerEvent2D> events = world2D_.Events();
    for (const TriggerEvent2D& e : events) {
        Collider2D* a = FromUserValue<Collider2D>(e.userA);
        Collider2D* b = FromUserValue<Collider2D>(e.userB);
        if (!a || !b) continue;
        auto send = [&](GameObject* o, Collider2D* other) {
            ForEachComponent(o, [&](Component* c) {
                if (e.phase == ContactPhase::Begin)
                    c->OnTriggerEnter2D(other);
                else if (e.phase == ContactPhase::Stay)
                    c->OnTriggerStay2D(other);
                else
                    c->OnTriggerExit2D(other);
            });
        };
        send(a->gameObject(), b);
        send(b->gameObject(), a);
    }
}

// Sees moves made since the last step, but not changed shape fields, which wait for SyncShapes. On
// false, `hit` keeps its old contents. A nearest hit with no component behind it also gives false;
// the ray does not go on to the next collider.
bool PhysicsSystem::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHitInfo& hit,
                            QueryTriggers triggers) {
    SyncPoses();
    auto h = world_.Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    if (!h) return false;
    Collider* c = FromUserValue<Collider>(h->userValue);
    if (!c) return false;
    hit = {h->point, h->normal, h->distance, c, &c->gameObject()->transform};
    return true;
}

void PhysicsSystem::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                               std::uint32_t layerMask, std::vector<Collider*>& out, QueryTriggers triggers) {
    SyncPoses();
    out.clear();
    world_.OverlapBox(center, halfExtents, rotation, layerMask, triggers, scratchIds_);
    // Handles without a component are left out, so `out` may be shorter than the world's answer.
    for (ColliderId id : scratchIds_)
        if (Collider* c = ColliderOf(id)) out.push_back(c);
}

// Slot, generation and user value must all agree before the table is believed. If a callback freed
// slot 3 and another collider took it, the generations differ and the registry is asked instead,
// which can still find a component that has left the world but exists.
Collider* PhysicsSystem::EventCollider(ColliderId id, std::uint64_t userValue) const {
    // The component that registered the collider is the entity its user value names, as long as
    // it is registered (it leaves before its destruction takes effect): no cast needed.
    if (id.index < owners_.size()) {
        const SlotOwner& owner = owners_[id.index];
        if (owner.collider && owner.generation == id.generation && UserValueOf(owner.collider) == userValue)
            return owner.collider;
    }
    return FromUserValue<Collider>(userValue);
}

Collider* PhysicsSystem::ColliderOf(ColliderId id) {
    if (id.index < owners_.size()) {
        const SlotOwner& owner = owners_[id.index];
        if (owner.collider && owner.generation == id.generation) return owner.collider;
    }
    // A collider put into the world directly, not by a component.
    return FromUserValue<Collider>(world_.GetUserValue(id));
}

// Leaves the trigger setting at its default, Collide, so trigger colliders can catch the pointer
// too.
GameObject* PhysicsSystem::PointerRaycast(const Ray& ray) {
    RaycastHitInfo hit;
    return Raycast(ray, std::numeric_limits<float>::infinity(), Layers::DefaultRaycastLayers, hit)
               ? hit.collider->gameObject()
               : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHitInfo& hit, float maxDistance, std::uint32_t layerMask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) {
        Log::Error("Physics.Raycast: there is no physics system");
        return false;
    }
    return s->Raycast(ray, maxDistance, layerMask, hit);
}

// Without a system the result is empty, just as when nothing overlaps; only the log tells the two
// apart.
std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           std::uint32_t layerMask) {
    std::vector<Collider*> out;
    if (PhysicsSystem* s = PhysicsSystem::Current()) {
        s->OverlapBox(center, halfExtents, rotation, layerMask, out);
    } else {
        Log::Error("Physics.OverlapBox: there is no physics system");
    }
    return out;
}

}  // namespace engine
