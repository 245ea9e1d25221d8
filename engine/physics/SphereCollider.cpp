/*
 * Answers shape, overlap, ray, bounds and nearest-point questions for a sphere at a given pose.
 * They all take their size from SphereRadiusAt, so the Bullet shape and the direct tests agree.
 * The pose's position is used as the sphere's centre without adding _center, so it must already
 * include that offset.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Geometry.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Warning(Log::Cat("SphereCollider on '", GetObject().name, "': radius ", radius,
                              " must be finite and >= 0; kept ", _radius));
        return;
    }
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::SetCenter(const Vec3& center) {
    if (center == _center) return;
    _center = center;
    ShapeChanged();
}

Vec3 SphereCollider::WorldCenter() const {
    return CurrentPose().position;
}

float SphereCollider::WorldRadius() const {
    return SphereRadiusAt(CurrentPose());
}

float SphereCollider::SphereRadiusAt(const Pose& pose) const {
    // The largest scale axis wins, so the sphere stays round and a mirrored axis cannot make the
    // radius negative: radius 0.5 at scale (1, -3, 2) gives 1.5.
    return _radius * geometry::MaxAbsComponent(pose.scale);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
    Pose pose;
    pose.scale = scale;
    return std::make_unique<btSphereShape>(SphereRadiusAt(pose));
}

void SphereCollider::ApplyScale(btCollisionShape& shape, const Vec3& scale) const {
    Pose pose;
    pose.scale = scale;
    // The shape must be one made by CreateShape, as the cast is unchecked. The radius already
    // contains the scale, so Bullet's local scaling must not apply it again.
    static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadiusAt(pose));
}

bool SphereCollider::OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const {
    return geometry::SpheresOverlap(pose.position, SphereRadiusAt(pose), centre, radius);
}

bool SphereCollider::RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                               RaycastHit& hit) const {
    geometry::RayResult r;
    // On a miss, hit is left untouched.
    if (!geometry::RaySphere(origin, dir, maxDistance, pose.position, SphereRadiusAt(pose), r)) return false;
    hit.distance = r.distance;
    hit.point = origin + dir * r.distance;
    hit.normal = r.normal;
    return true;
}

Bounds SphereCollider::BoundsAt(const Pose& pose) const {
    return Bounds{pose.position, Vec3(SphereRadiusAt(pose))};
}

Vec3 SphereCollider::ClosestPointAt(const Pose& pose, const Vec3& point) const {
    const Vec3 d = point - pose.position;
    const float r = SphereRadiusAt(pose);
    const float len2 = glm::dot(d, d);
    // Points inside come back unchanged. This also covers the exact centre, where the division
    // below would be by zero. Outside, a point 5 away from a sphere of radius 2 is pulled in by 2
    // / 5.
    if (len2 <= r * r) return point;
    return pose.position + d * (r / std::sqrt(len2));
}

}  // namespace engine
