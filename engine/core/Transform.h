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

    Mat4 LocalToWorldMatrix() const;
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
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    // Rises whenever any transform anywhere changes; lets systems that mirror placements (physics)
    // skip their sync when nothing moved.
    static std::uint64_t ChangeStamp() { return changeStamp_; }

  private:
    friend class GameObject;
    friend class World;
    void Detach();
    static void Touch() { ++changeStamp_; }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    static inline std::uint64_t changeStamp_ = 0;
};

}  // namespace engine
