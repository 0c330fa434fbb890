// The 2D trigger world: exact box and circle overlap, a sweep along x for the candidate pairs,
// and events diffed against the previous step's pairs in creation order.
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Keeps 2D colliders in reusable slots and reports which pairs begin, stay in or end overlap. Add
// and SetPose turn a description and a pose into a world shape once, through Place, and Step and
// OverlapPoint then read only that stored shape. Step collects the current pairs and merges them
// with those of the previous step to fill the event list, so changes made between steps show up at
// the next one. An id carries a slot and a generation, and the generation is what exposes an id
// whose collider was removed. Creation order, not slot order, decides how results are sorted.
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

Vec2 Abs(Vec2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

}  // namespace

// The slot must exist, be in use and still have the id's generation. Otherwise the failed
// operation is logged by name and the caller gets null, which the public methods turn into no
// change or a default value.
Physics2D::Record* Physics2D::Find(Collider2DId id, const char* op) {
    if (id.index < records_.size()) {
        Record& r = records_[id.index];
        if (r.alive && r.generation == id.generation) return &r;
    }
    Log::Error(std::string("Physics2D.") + op + ": unknown collider");
    return nullptr;
}

const Physics2D::Record* Physics2D::Find(Collider2DId id, const char* op) const {
    // The cast is harmless because the other overload only looks the record up and changes nothing
    // in it.
    return const_cast<Physics2D*>(this)->Find(id, op);
}

// Recomputes the world shape and its bounds from the description and pose. It must run after each
// change to the pose, or to the description's shape, size, radius or offset, because overlap tests
// never look at those again.
void Physics2D::Place(Record& r) {
    const Collider2DDesc& d = r.desc;
    const Pose2D& p = r.pose;
    Shape& s = r.shape;
    const float a = p.rotation * Mathf::Deg2Rad;
    const float c = std::cos(a), sn = std::sin(a);
    s.axisX = {c, sn};
    s.axisY = {-sn, c};
    // The offset keeps the sign of the scale, so a mirrored object also mirrors where its collider
    // sits: an offset of 2 at scale -1 becomes -2. Sizes use the absolute scale below.
    const Vec2 off{d.offset.x * p.scale.x, d.offset.y * p.scale.y};
    s.center = p.position + s.axisX * off.x + s.axisY * off.y;
    const Vec2 sc = Abs(p.scale);
    s.circle = d.shape == Collider2DShape::Circle;
    Vec2 ext;
    if (s.circle) {
        // A circle cannot stretch into an ellipse, so it takes the larger scale: radius 0.5 at
        // scale (2, -3) becomes 1.5.
        s.radius = d.radius * std::max(sc.x, sc.y);
        ext = {s.radius, s.radius};
    } else {
        s.half = {d.size.x * sc.x * 0.5f, d.size.y * sc.y * 0.5f};
        ext = {s.half.x * std::fabs(s.axisX.x) + s.half.y * std::fabs(s.axisY.x),
               s.half.x * std::fabs(s.axisX.y) + s.half.y * std::fabs(s.axisY.y)};
    }
    s.min = s.center - ext;
    s.max = s.center + ext;
}

// Negative when the shapes overlap, positive for the gap (for two boxes the largest gap along a
// separating axis), zero when they touch.
float Physics2D::Separation(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) return Vec2::Distance(a.center, b.center) - a.radius - b.radius;
    if (!a.circle && !b.circle) {
        const Vec2 t = b.center - a.center;
        float best = -INFINITY;
        // For two rectangles the four edge directions are enough: if none of them shows a gap, the
        // boxes overlap. The largest value is kept, as in the 3D box test.
        for (const Vec2& axis : {a.axisX, a.axisY, b.axisX, b.axisY}) {
            float ra = a.half.x * std::fabs(Vec2::Dot(a.axisX, axis)) +
                       a.half.y * std::fabs(Vec2::Dot(a.axisY, axis));
            float rb = b.half.x * std::fabs(Vec2::Dot(b.axisX, axis)) +
                       b.half.y * std::fabs(Vec2::Dot(b.axisY, axis));
            best = std::max(best, std::fabs(Vec2::Dot(t, axis)) - ra - rb);
        }
        return best;
    }
    const Shape& box = a.circle ? b : a;
    const Shape& circle = a.circle ? a : b;
    const Vec2 d = circle.center - box.center;
    // Working in the box's own axes makes the nearest point a plain clamp of each coordinate,
    // whatever the rotation.
    const float lx = Vec2::Dot(d, box.axisX), ly = Vec2::Dot(d, box.axisY);
    const float cx = std::clamp(lx, -box.half.x, box.half.x), cy = std::clamp(ly, -box.half.y, box.half.y);
    const float dist = std::hypot(lx - cx, ly - cy);
    if (dist > 0.0f) return dist - circle.radius;
    // The centre is inside the box: as deep as its nearest side, plus the radius.
    float depth = std::min(box.half.x - std::fabs(lx), box.half.y - std::fabs(ly));
    return -(depth + circle.radius);
}

Collider2DId Physics2D::Add(const Collider2DDesc& desc, const Pose2D& pose) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    const std::uint32_t generation = r.generation;
    // Clears everything the slot's former collider left behind. The generation is carried over,
    // since Remove has already raised it and resetting it could make old ids match again.
    r = Record{};
    r.generation = generation;
    r.alive = true;
    // Slots are reused but this number is not, so it still tells which collider was created first.
    r.order = nextOrder_++;
    r.desc = desc;
    // Values that are not finite become zero and negative sizes turn positive before the zero-size
    // check, so a bad size is logged there. The collider is still added.
    if (!Finite(r.desc.offset)) r.desc.offset = {};
    if (!Finite(r.desc.size)) r.desc.size = {};
    if (!std::isfinite(r.desc.radius)) r.desc.radius = 0.0f;
    r.desc.size = Abs(r.desc.size);
    r.desc.radius = std::fabs(r.desc.radius);
    const bool degenerate = r.desc.shape == Collider2DShape::Circle
                                ? r.desc.radius <= 0.0f
                                : (r.desc.size.x <= 0.0f || r.desc.size.y <= 0.0f);
    if (degenerate)
        Log::Error("Physics2D: a collider of zero size; it overlaps only what it lies strictly inside");
    if (!Layers::IsValid(r.desc.layer)) {
        Log::Error("Physics2D: invalid layer " + std::to_string(r.desc.layer) + "; using Default");
        r.desc.layer = Layers::Default;
    }
    if (Finite(pose.position) && Finite(pose.scale) && std::isfinite(pose.rotation)) {
        r.pose = pose;
    } else {
        // The record keeps the default pose it was just reset to, and the caller still receives a
        // valid id.
        Log::Error("Physics2D.Add: pose is not finite; using the origin");
    }
    Place(r);
    ++liveCount_;
    return {slot, generation};
}

void Physics2D::Remove(Collider2DId id) {
    Record* r = Find(id, "Remove");
    if (!r) return;
    // Pairs are stored by slot. If they stayed, a new collider in this slot could be reported in
    // the old one's End event. The removed collider therefore gets no End event from Step.
    DropPairsOf(id.index);
    r->alive = false;
    // Raising the generation makes every id handed out for this slot so far unknown. After the
    // largest value it goes to 1, skipping 0.
    r->generation = r->generation == UINT32_MAX ? 1 : r->generation + 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

// Makes the same checks as Find but without logging, so it can be used to probe an id that may be
// stale.
bool Physics2D::IsValid(Collider2DId id) const {
    return id.index < records_.size() && records_[id.index].alive &&
           records_[id.index].generation == id.generation;
}

void Physics2D::SetPose(Collider2DId id, const Pose2D& pose) {
    Record* r = Find(id, "SetPose");
    if (!r) return;
    // A rejected pose leaves the old pose and shape in place. A single NaN would otherwise spread
    // into the bounds that Step sorts by.
    if (!Finite(pose.position) || !Finite(pose.scale) || !std::isfinite(pose.rotation)) {
        Log::Error("Physics2D.SetPose: pose is not finite");
        return;
    }
    r->pose = pose;
    Place(*r);
}

Pose2D Physics2D::GetPose(Collider2DId id) const {
    const Record* r = Find(id, "GetPose");
    return r ? r->pose : Pose2D{};
}

void Physics2D::SetEnabled(Collider2DId id, bool enabled) {
    Record* r = Find(id, "SetEnabled");
    // Asking for the current state changes nothing, so enabling an enabled collider does not
    // disturb its running pairs.
    if (!r || r->enabled == enabled) return;
    r->enabled = enabled;
    // Like a removal, this ends pairs without an End event. If the collider is enabled again while
    // still overlapping, the next Step reports Begin.
    if (!enabled) DropPairsOf(id.index);
}

bool Physics2D::IsEnabled(Collider2DId id) const {
    const Record* r = Find(id, "IsEnabled");
    return r && r->enabled;
}

void Physics2D::SetLayer(Collider2DId id, int layer) {
    Record* r = Find(id, "SetLayer");
    if (!r) return;
    // The layer is later used as a shift count in OverlapPoint, so an invalid one must not be
    // stored.
    if (!Layers::IsValid(layer)) {
        Log::Error("Physics2D.SetLayer: invalid layer " + std::to_string(layer));
        return;
    }
    r->desc.layer = layer;
}

void Physics2D::SetTrigger(Collider2DId id, bool trigger) {
    if (Record* r = Find(id, "SetTrigger")) r->desc.isTrigger = trigger;
}

void Physics2D::SetHasBody(Collider2DId id, bool hasBody) {
    if (Record* r = Find(id, "SetHasBody")) r->desc.hasBody = hasBody;
}

void Physics2D::SetUserValue(Collider2DId id, std::uint64_t value) {
    if (Record* r = Find(id, "SetUserValue")) r->desc.userValue = value;
}

std::uint64_t Physics2D::GetUserValue(Collider2DId id) const {
    const Record* r = Find(id, "GetUserValue");
    return r ? r->desc.userValue : 0;
}

void Physics2D::DropPairsOf(std::uint32_t slot) {
    std::erase_if(contacts_, [slot](const Pair& p) { return p.slotLo == slot || p.slotHi == slot; });
}

// Finds all overlapping pairs, sorts them, and compares them with the previous step's list to
// produce this step's events.
void Physics2D::Step() {
    // Candidates from a sweep along x over the bounds, in a fixed order.
    struct Entry {
        float minX;
        std::uint64_t order;
        std::uint32_t slot;
    };
    std::vector<Entry> entries;
    entries.reserve(liveCount_);
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.alive && r.enabled) entries.push_back({r.shape.min.x, r.order, i});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        // Equal left edges fall back to creation order, so the sort gives the same sequence on
        // every run.
        return x.minX != y.minX ? x.minX < y.minX : x.order < y.order;
    });

    std::vector<Pair> current;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Record& a = records_[entries[i].slot];
        // Entries are sorted by left edge, so once one starts beyond a's right edge, all later
        // ones do too and the inner loop can stop.
        for (std::size_t j = i + 1; j < entries.size() && entries[j].minX <= a.shape.max.x; ++j) {
            const Record& b = records_[entries[j].slot];
            // At least one of the two must be a trigger and at least one must have a body; the
            // same collider may supply both.
            if (!(a.desc.isTrigger || b.desc.isTrigger) || !(a.desc.hasBody || b.desc.hasBody)) continue;
            if (!Layers::Collides(a.desc.layer, b.desc.layer)) continue;
            if (b.shape.min.y > a.shape.max.y || b.shape.max.y < a.shape.min.y) continue;
            // The overlap must be deeper than the tolerance, so shapes that merely touch do not
            // form a pair.
            if (Separation(a.shape, b.shape) >= -TouchTolerance) continue;
            // The older collider always goes first. The same two colliders thus give the same pair
            // in each step, even when their order along x changes.
            const bool aFirst = a.order < b.order;
            const std::uint32_t lo = aFirst ? entries[i].slot : entries[j].slot;
            const std::uint32_t hi = aFirst ? entries[j].slot : entries[i].slot;
            current.push_back({records_[lo].order, records_[hi].order, lo, hi});
        }
    }
    // The merge below needs both lists sorted alike. contacts_ already is, being an earlier result
    // of this sort from which pairs were only erased.
    std::sort(current.begin(), current.end());

    // Events last for one step only, so a caller has to read them before the next Step.
    events_.clear();
    auto emit = [this](const Pair& p, ContactPhase phase) {
        // Reading the records here is valid for old pairs too, because removal drops a collider's
        // pairs before its slot can be reused. User values are those held now, not when the
        // contact began.
        const Record& a = records_[p.slotLo];
        const Record& b = records_[p.slotHi];
        events_.push_back(
            {phase, {p.slotLo, a.generation}, {p.slotHi, b.generation}, a.desc.userValue, b.desc.userValue});
    };
    std::size_t i = 0, j = 0;
    // Walks both sorted lists together. A pair only in the old list ends, one only in the new list
    // begins, and one in both stays. Old {A, B} and new {B, C} give End for A, Stay for B and
    // Begin for C.
    while (i < contacts_.size() || j < current.size()) {
        if (j == current.size() || (i < contacts_.size() && contacts_[i] < current[j])) {
            emit(contacts_[i++], ContactPhase::End);
        } else if (i == contacts_.size() || current[j] < contacts_[i]) {
            emit(current[j++], ContactPhase::Begin);
        } else {
            emit(current[j++], ContactPhase::Stay);
            ++i;
        }
    }
    contacts_.swap(current);
}

std::vector<Collider2DId> Physics2D::OverlapPoint(Vec2 point, std::uint32_t layerMask) const {
    std::vector<Collider2DId> out;
    if (!Finite(point)) {
        Log::Error("Physics2D.OverlapPoint: point is not finite");
        return out;
    }
    // The point is posed as a circle so that it can go through the same Separation test as the
    // colliders.
    Shape probe;
    probe.circle = true;
    probe.center = point;
    // Records are kept in slots, which removals reuse; creation order is restored by sorting.
    std::vector<std::pair<std::uint64_t, Collider2DId>> hits;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        // Bit n of the mask admits layer n, so a mask of 5 admits layers 0 and 2. Disabled
        // colliders are skipped, as in Step, but triggers and solid colliders are both reported.
        if (!r.alive || !r.enabled || !((layerMask >> r.desc.layer) & 1u)) continue;
        if (Separation(probe, r.shape) < -TouchTolerance) hits.push_back({r.order, {i, r.generation}});
    }
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& h : hits) out.push_back(h.second);
    return out;
}

}  // namespace engine
