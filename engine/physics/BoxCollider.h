/*
 * Declares a collider that keeps only a size and a local centre; the base class drives it through
 * the protected overrides, which receive scale or pose as arguments.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of the given size around a centre, in the object's local space (scaled per axis).
class BoxCollider : public Collider {
  public:
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);

  protected:
    Vec3 LocalCenter() const override { return _center; }
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    void ApplyScale(btCollisionShape& shape, const Vec3& scale) const override;
    bool OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const override;
    bool RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                   RaycastHit& hit) const override;
    Bounds BoundsAt(const Pose& pose) const override;
    Vec3 ClosestPointAt(const Pose& pose, const Vec3& point) const override;

  private:
    // The absolute value keeps half-extents positive under mirrored scale: size 2 at scale -3
    // gives 3.
    Vec3 HalfExtentsAt(const Pose& pose) const { return glm::abs(_size * pose.scale) * 0.5f; }

    // SetSize lets in only finite components of zero or more, so the shape code need not check
    // them.
    Vec3 _size{1.0f};
    Vec3 _center{0.0f};
};

}  // namespace engine
