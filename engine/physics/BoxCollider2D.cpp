/*
 * Tests points against a rectangle that its object's transform places, turns and scales.
 * WorldFrame reduces it to a centre and two half-axes, and both queries derive their answer from
 * those on every call.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void BoxCollider2D::SetSize(const Vec2& size) {
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(size.x >= 0 && size.y >= 0) || !std::isfinite(size.x + size.y)) {
        Log::Warning(Log::Cat("BoxCollider2D on '", GetObject().name,
                              "': a size must be finite and >= 0; kept (", _size.x, ", ", _size.y, ")"));
        return;
    }
    _size = size;
}

void BoxCollider2D::WorldFrame(Vec2& centre, Vec2& halfX, Vec2& halfY, float& z) const {
    const Mat4& m = GetTransform().LocalToWorldMatrix();
    const Vec3 c = WorldCenter();
    centre = Vec2(c.x, c.y);
    z = c.z;
    halfX = Vec2(m[0].x, m[0].y) * (_size.x * 0.5f);
    halfY = Vec2(m[1].x, m[1].y) * (_size.y * 0.5f);
}

bool BoxCollider2D::OverlapPoint(const Vec2& point) const {
    Vec2 c, a, b;
    float z;
    WorldFrame(c, a, b, z);
    const float det = a.x * b.y - a.y * b.x;
    if (std::fabs(det) < 1e-12f) return false;  // no area
    const Vec2 d = point - c;
    // Solves d = u*a + v*b by Cramer's rule. With a = (2, 0), b = (0, 1) and d = (1, 0.5), det is
    // 2 and u and v are both 0.5: inside.
    const float u = (d.x * b.y - d.y * b.x) / det;
    const float v = (a.x * d.y - a.y * d.x) / det;
    return std::fabs(u) <= 1.0f && std::fabs(v) <= 1.0f;
}

Bounds BoxCollider2D::WorldBounds() const {
    Vec2 c, a, b;
    float z;
    WorldFrame(c, a, b, z);
    const Vec2 e = glm::abs(a) + glm::abs(b);
    return Bounds{Vec3(c, z), Vec3(e, 0.0f)};
}

}  // namespace engine
