// The placement of a scene object: local position, rotation and scale relative to its parent, and
// its ordered children. World values are derived from the parent chain when asked for.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class GameObject;

// Something that mirrors a transform's world placement elsewhere (a collider in the physics world)
// and is told when that placement may have changed: the transform itself moved, an ancestor moved,
// its parent changed, or its object's layer changed. A watcher is told once per round of changes
// (see Transform::ForgetChanges) and must not change the hierarchy while it is told.
class TransformWatcher {
  public:
    virtual void OnTransformChanged() = 0;

  protected:
    TransformWatcher() = default;
    // A copy watches nothing until it is added to a transform of its own.
    TransformWatcher(const TransformWatcher&) {}
    TransformWatcher& operator=(const TransformWatcher&) = delete;
    ~TransformWatcher() = default;

  private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
    // Scale in the world, ignoring any shear that rotated parents may introduce.
    Vec3 LossyScale() const;

    Mat4 LocalToWorldMatrix() const { return WorldMatrix(); }
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(const Vec3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns the object about an axis through a world point by an angle in degrees.
    void RotateAround(const Vec3& point, const Vec3& axis, float angleDeg);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3::Up());

    Transform* Parent() const { return parent_; }
    // Keeps the world placement when worldPositionStays is set, otherwise the local values.
    // Refuses (with a logged error) to make an object its own ancestor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children_.size() - holes_); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const {
        Compact();
        return children_;
    }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    // Rises whenever any transform anywhere changes.
    static std::uint64_t ChangeStamp() { return changeStamp_; }

    // Watchers of this transform's world placement (TransformWatcher).
    void AddWatcher(TransformWatcher* watcher);
    void RemoveWatcher(TransformWatcher* watcher);
    // Tells this object's watchers (and not its children's) that something they mirror changed.
    void NotifyWatchers();
    // Starts a new round of change notices: after this, the next change of any transform tells
    // the watchers below it again. A mirror calls it whenever it has caught up with some of its
    // watchers, so that a later move of an already moved parent is not taken as known.
    static void ForgetChanges() { ++changeRound_; }

  private:
    friend class GameObject;
    friend class World;
    void Detach();
    // Appends a child whose parent_ is already this.
    void AddChild(Transform* child);
    // Marks this transform and everything under it as moved in this round, telling their watchers.
    void MarkChanged();
    // Closes the holes that constant-time detaching leaves in the child list.
    void Compact() const;
    // The world placement, kept from the last derivation while it is valid (each from the
    // parent's kept one), so a read derives only what changed since.
    const Mat4& WorldMatrix() const;
    const Quat& WorldRotation() const;
    const Vec3& WorldScale() const;
    // Every cached world placement is stale after a change made without the setters.
    static void ForgetWorldPlacements() { ++changeStamp_; }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    // Children in order; a child that left is a null hole until the next read of the list, so that
    // detaching one child of thousands takes constant time.
    mutable std::vector<Transform*> children_;
    mutable std::size_t holes_ = 0;
    mutable std::size_t indexInParent_ = 0;  // its slot in parent_->children_
    TransformWatcher* watchers_ = nullptr;
    // The round in which this transform (and so its whole subtree) was last marked as moved.
    std::uint64_t markedRound_ = 0;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    // The world placement as last derived, valid while no transform anywhere has changed since
    // (the change stamp is the same): reading the placements of a thousand tiles under one parent
    // derives the parent's chain once instead of once per tile.
    // Each part is derived on its own, when asked for, so that reading one costs no more than
    // it did before anything was kept. A stamp of 0 means never derived (the change stamp starts
    // at 1).
    struct WorldPlacement {
        Mat4 matrix;
        Quat rotation;
        Vec3 lossyScale;
        std::uint64_t matrixStamp = 0;
        std::uint64_t rotationStamp = 0;
        std::uint64_t scaleStamp = 0;
    };
    mutable WorldPlacement worldCache_;
    static inline std::uint64_t changeStamp_ = 1;
    static inline std::uint64_t changeRound_ = 1;
};

}  // namespace engine
