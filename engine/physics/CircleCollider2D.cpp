/*
 * Tests points against a circle whose world radius is worked out from the transform on every call,
 * so both queries follow the current scale.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Warning(Log::Cat("CircleCollider2D on '", GetObject().name, "': radius ", radius,
                              " must be finite and >= 0; kept ", _radius));
        return;
    }
    _radius = radius;
}

float CircleCollider2D::WorldRadius() const {
    const Vec3 s = GetTransform().LossyScale();
    // The absolute values keep a mirrored object's radius positive: 0.5 at scale (-3, 2) gives
    // 1.5.
    return _radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(const Vec2& point) const {
    const Vec3 c = WorldCenter();
    const Vec2 d = point - Vec2(c.x, c.y);
    const float r = WorldRadius();
    // Comparing squares needs no square root.
    return glm::dot(d, d) <= r * r;
}

Bounds CircleCollider2D::WorldBounds() const {
    const float r = WorldRadius();
    return Bounds{WorldCenter(), Vec3(r, r, 0.0f)};
}

}  // namespace engine
