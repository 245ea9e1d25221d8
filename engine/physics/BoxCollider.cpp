/*
 * Supplies a box both as a Bullet shape and as direct geometric tests. CreateShape and ApplyScale
 * size the Bullet shape, while the overlap, ray, bounds and closest-point methods work from a pose
 * passed in. All of them take their dimensions from HalfExtentsAt, so the two views of the box
 * agree. The setters report real changes through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Geometry.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
    // Written as a negated test so that NaN, which fails every comparison, is rejected too; the
    // sum catches infinity.
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0) || !std::isfinite(size.x + size.y + size.z)) {
        Log::Warning(Log::Cat("BoxCollider on '", GetObject().name,
                              "': a size must be finite and >= 0; kept (", _size.x, ", ", _size.y, ", ",
                              _size.z, ")"));
        return;
    }
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(const Vec3& center) {
    if (center == _center) return;
    _center = center;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    // The half-extents given here are only a start: ApplyScale replaces them at once, so the
    // sizing rule lives in one place.
    auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    ApplyScale(*box, scale);
    return box;
}

void BoxCollider::ApplyScale(btCollisionShape& shape, const Vec3& scale) const {
    // Only the scale is filled in, as HalfExtentsAt reads nothing else from the pose.
    Pose pose;
    pose.scale = scale;
    const Vec3 half = HalfExtentsAt(pose);
    // Bullet keeps a margin inside the box; keep it small next to thin boxes so the box stays true.
    const float smallest = std::min({half.x, half.y, half.z});
    // A tenth of the thinnest half-extent, up to 0.04: a half-extent of 0.1 gives 0.01, and 2
    // gives the full 0.04.
    const float margin = std::clamp(0.1f * smallest, 0.0f, 0.04f);
    auto& box = static_cast<btBoxShape&>(shape);
    box.setMargin(margin);
    // Bullet adds the margin back around these dimensions, so it is subtracted first. This must
    // follow setMargin, which adjusts the stored dimensions itself.
    box.setImplicitShapeDimensions(bullet::ToBt(half - Vec3(margin)));
}

bool BoxCollider::OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const {
    const Vec3 closest =
        geometry::ClosestPointOnBox(centre, pose.position, pose.rotation, HalfExtentsAt(pose));
    const Vec3 d = closest - centre;
    return glm::dot(d, d) <= radius * radius;
}

bool BoxCollider::RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                            RaycastHit& hit) const {
    geometry::RayResult r;
    // On a miss the caller's hit is left untouched.
    if (!geometry::RayBox(origin, dir, maxDistance, pose.position, pose.rotation, HalfExtentsAt(pose), r))
        return false;
    hit.distance = r.distance;
    hit.point = origin + dir * r.distance;
    hit.normal = r.normal;
    return true;
}

Bounds BoxCollider::BoundsAt(const Pose& pose) const {
    const glm::mat3 m = glm::mat3_cast(pose.rotation);
    const Vec3 half = HalfExtentsAt(pose);
    Vec3 extents(0.0f);
    // Each turned box axis adds its absolute reach along the world axes. A box with half-extents
    // of 1 turned 45 degrees about Y reaches 0.707 + 0.707, about 1.414, along X and Z.
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(m[axis]) * half[axis];
    // The pose's position is taken as the box's centre, so the local centre must already be
    // included in it.
    return Bounds{pose.position, extents};
}

Vec3 BoxCollider::ClosestPointAt(const Pose& pose, const Vec3& point) const {
    return geometry::ClosestPointOnBox(point, pose.position, pose.rotation, HalfExtentsAt(pose));
}

}  // namespace engine
