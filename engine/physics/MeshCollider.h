#pragma once
// A triangle mesh (with texture coordinates, so ray hits report where on the texture they struck).
// It collides while static or moving with a kinematic body; on a dynamic body it takes part in no
// contact (queries still find it).
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

class btBvhTriangleMeshShape;

namespace engine {

class MeshCollider : public Collider {
  public:
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return _mesh; }
    // A mesh that cannot be used (see CollisionMesh::Problem) leaves the collider without a shape and
    // says why.
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    void ApplyScale(btCollisionShape& shape, const Vec3& scale) const override;
    bool OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const override;
    bool RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                   RaycastHit& hit) const override;
    Bounds BoundsAt(const Pose& pose) const override;
    Vec3 ClosestPointAt(const Pose& pose, const Vec3& point) const override;
    bool CanMoveDynamically() const override { return false; }

  private:
    bool Usable() const;
    const btBvhTriangleMeshShape* Tree() const;
    template <class F>
    void ForEachTriangle(F&& visit) const;

    std::shared_ptr<const CollisionMesh> _mesh;
    bool _usable = false;  // _mesh has no problem
};

}  // namespace engine
