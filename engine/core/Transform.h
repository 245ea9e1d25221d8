#pragma once
// A scene object's place: local position, rotation and scale under an optional parent. World values
// are computed from a cached local-to-world matrix, invalidated down the hierarchy on every change.
// Inactive objects keep correct world transforms.
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Object;

enum class Space { World, Self };

class Transform {
  public:
    explicit Transform(Object& owner) : _object(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return _object; }

    // World space.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEuler(degrees)); }
    // The world scale as the product of the local scales (ignores skew).
    Vec3 LossyScale() const;

    // Local space.
    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const { return math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& s);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return math::Forward(Rotation()); }
    Vec3 Up() const { return math::Up(Rotation()); }
    Vec3 Right() const { return math::Right(Rotation()); }

    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    // Hierarchy. With worldPositionStays the world placement is kept; otherwise the local values are.
    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const { return _children[static_cast<std::size_t>(i)]; }
    const std::vector<Transform*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    const Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;

    // Set whenever the world matrix changes (also through an ancestor); whoever mirrors transforms
    // elsewhere (the physics world) clears it after syncing.
    bool hasChanged = true;

  private:
    friend class Object;
    friend class World;

    void Invalidate();
    void DetachFromParent();

    Object& _object;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation = math::Identity();
    Vec3 _localScale{1, 1, 1};
    mutable Mat4 _localToWorld{1.0f};
    mutable bool _dirty = true;
};

}  // namespace engine
