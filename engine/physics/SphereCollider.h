#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around a centre in the object's local space. Under a non-uniform scale it keeps its shape
// and takes the largest scale component.
class SphereCollider : public Collider {
  public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);

    // From the current transform.
    Vec3 WorldCenter() const;
    float WorldRadius() const;

  protected:
    Vec3 LocalCenter() const override { return _center; }
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    void ApplyScale(btCollisionShape& shape, const Vec3& scale) const override;
    bool OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const override;
    bool RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                   RaycastHit& hit) const override;
    Bounds BoundsAt(const Pose& pose) const override;
    Vec3 ClosestPointAt(const Pose& pose, const Vec3& point) const override;
    float SphereRadiusAt(const Pose& pose) const override;

  private:
    float _radius = 0.5f;
    Vec3 _center{0.0f};
};

}  // namespace engine
