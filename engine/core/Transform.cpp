/*
 * Stores placement as local values and derives world values through the parent chain, caching them
 * per transform. Each change raises a stamp shared by all transforms, which makes every cached
 * matrix, rotation and scale stale at once; the next read derives again what it needs. Alongside
 * this, MarkChanged carries the news down the subtree to the watchers, once per round. Child lists
 * may contain null holes after a detach, so code that relies on slot numbers compacts the list
 * first.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Inverse() and products elsewhere expect a rotation, so scaling or drift in the given
    // quaternion is removed here.
    localRotation_ = q.Normalized();
    MarkChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkChanged();
}

void Transform::MarkChanged() {
    // Raised before the early return below: watchers may be told once per round, but cached
    // placements go stale on every change.
    ++changeStamp_;
    // A subtree marked in this round is marked all through (children attached since took their
    // parent's mark), so a second move of the same parent stops here at once.
    if (markedRound_ == changeRound_) return;
    markedRound_ = changeRound_;
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->OnTransformChanged();
    for (Transform* c : children_)
        if (c) c->MarkChanged();
}

void Transform::NotifyWatchers() {
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->OnTransformChanged();
}

void Transform::AddWatcher(TransformWatcher* watcher) {
    watcher->nextWatcher_ = watchers_;
    watchers_ = watcher;
}

// Walks the links rather than the watchers, so removing the first one needs no special case. A
// watcher that is not in the list is left alone.
void Transform::RemoveWatcher(TransformWatcher* watcher) {
    for (TransformWatcher** link = &watchers_; *link; link = &(*link)->nextWatcher_)
        if (*link == watcher) {
            *link = watcher->nextWatcher_;
            watcher->nextWatcher_ = nullptr;
            return;
        }
}

void Transform::AddChild(Transform* child) {
    ++changeStamp_;
    // Mostly holes: closed before the list grows, so a parent whose children come and go stays
    // small. Not when a child leaves: a merge takes thousands of tiles off one parent in a frame,
    // and closing up after each wave would go through the rest that are leaving too.
    if (holes_ > 32 && holes_ * 2 > children_.size()) Compact();
    // The slot is counted with the holes, matching what Detach indexes. With 40 holes, a list of
    // 70 slots was closed up above (80 > 70), one of 100 was not.
    child->indexInParent_ = children_.size();
    children_.push_back(child);
    // Under a parent already moved in this round, the child counts as moved too.
    child->markedRound_ = markedRound_;
}

// Works in place and keeps the order, since the write slot never passes the read slot: A, hole, B
// becomes A, B, and B's index drops from 2 to 1. Logically const, because the visible children
// stay the same.
void Transform::Compact() const {
    if (holes_ == 0) return;
    std::size_t kept = 0;
    for (Transform* c : children_)
        if (c) {
            c->indexInParent_ = kept;
            children_[kept++] = c;
        }
    children_.resize(kept);
    holes_ = 0;
}

const Mat4& Transform::WorldMatrix() const {
    // The recursion stops at the first ancestor whose matrix carries the current stamp, so
    // siblings read one after another share their parent's work. The returned reference points
    // into the cache, which a later read may overwrite.
    if (worldCache_.matrixStamp != changeStamp_) {
        const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        worldCache_.matrix = parent_ ? parent_->WorldMatrix() * local : local;
        worldCache_.matrixStamp = changeStamp_;
    }
    return worldCache_.matrix;
}

const Quat& Transform::WorldRotation() const {
    if (worldCache_.rotationStamp != changeStamp_) {
        worldCache_.rotation = parent_ ? parent_->WorldRotation() * localRotation_ : localRotation_;
        worldCache_.rotationStamp = changeStamp_;
    }
    return worldCache_.rotation;
}

const Vec3& Transform::WorldScale() const {
    if (worldCache_.scaleStamp != changeStamp_) {
        if (parent_) {
            const Vec3 p = parent_->WorldScale();
            worldCache_.lossyScale = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
        } else {
            worldCache_.lossyScale = localScale_;
        }
        worldCache_.scaleStamp = changeStamp_;
    }
    return worldCache_.lossyScale;
}

Vec3 Transform::Position() const {
    // Uses the parent's matrix alone, as an object's own rotation and scale do not affect where
    // its origin lies.
    return parent_ ? parent_->WorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->WorldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quat Transform::Rotation() const {
    return parent_ ? parent_->WorldRotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
    // Solves parent * local = q for the local rotation.
    SetLocalRotation(parent_ ? Quat::Inverse(parent_->Rotation()) * q : q);
}

Vec3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->WorldScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angleDeg) {
    Quat q = Quat::AngleAxis(angleDeg, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 d = worldTarget - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

// Starts at this transform itself, so it also answers true for ancestor == this; SetParent relies
// on that to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::Detach() {
    if (!parent_) return;
    ++changeStamp_;
    Transform* parent = parent_;
    // Leaves a hole instead of shifting the siblings, whose stored indices therefore stay right.
    parent->children_[indexInParent_] = nullptr;
    ++parent->holes_;
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: \"" + owner_->name + "\" cannot become a child of its own descendant");
        return;
    }
    // World values and active state must be read before Detach, while the old parent chain still
    // defines them.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    bool activeBefore = owner_->ActiveInHierarchy();
    Detach();
    parent_ = parent;
    if (parent_) parent_->AddChild(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            Vec3 ps = parent_->LossyScale();
            // A world scale of 4 under a parent scale of 2 gives a local 2. On an axis where the
            // parent's scale is 0 no local value can restore the world scale, so it is taken over
            // unchanged.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        } else {
            SetLocalScale(worldScale);
        }
    }
    // Moved whether or not the world placement was kept: it now follows another parent.
    markedRound_ = 0;
    // AddChild may have copied the current round from the new parent, which would stop this call
    // before it reached the watchers. Rounds start at 1, so the 0 set above cannot match.
    MarkChanged();
    owner_->OnHierarchyActiveMaybeChanged(activeBefore);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Log::Error("GetChild: index " + std::to_string(index) + " out of range for \"" + owner_->name + "\"");
        return nullptr;
    }
    // The index counts living children, so holes must go before it can be used as a slot.
    Compact();
    return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    parent_->Compact();
    return static_cast<int>(indexInParent_);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->Compact();
    auto& s = parent_->children_;
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(indexInParent_));
    // Clamped after the erase, when the list is one shorter: among 4 children, SetAsLastSibling's
    // 1 << 30 becomes 3, which appends.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    for (std::size_t i = 0; i < s.size(); ++i) s[i]->indexInParent_ = i;
}

// Descends one name at a time: "a/b" looks for "a" here, then "b" below it. An empty path gives
// this transform. The first child with a matching name is taken without going back, so a later
// sibling of the same name is not tried.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->Children())
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace engine
