/*
 * Turns a circle, pie slice or ring section into triangles whose vertex colours carry any radial
 * gradient. LocalMesh in the base class asks Changed first, then hands Build a cleared mesh, so
 * returning early from Build leaves the shape empty. Both kinds share the clamped sweep and
 * segment count; a disc becomes a fan around its centre, a ring a strip of inner and outer vertex
 * pairs, with half-disc caps added last when wanted.
 */
#include "engine/render/ShapeDisc.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Stores the new values as it reports them, so a second call returns false: a caller that gets
// true has to rebuild.
bool ShapeDisc::Changed() const {
    const Values now = Current();
    if (now == _built) return false;
    _built = now;
    return true;
}

void ShapeDisc::Build(Mesh& m) const {
    constexpr float kTwoPi = 2.0f * kPi;
    float sweep = angleRadEnd - angleRadStart;
    // More than one turn would lay triangles over each other; a negative sweep stays valid and
    // runs clockwise.
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
    if (std::abs(sweep) < 1e-6f || radius <= 0) return;
    const bool full = std::abs(std::abs(sweep) - kTwoPi) < 1e-5f;
    // Segments scale with the angle: 96 per turn gives 24 for a quarter turn. At least 8 per turn
    // and 2 in total are used.
    const int n = std::max(2, static_cast<int>(std::ceil(static_cast<float>(std::max(8, segmentsPerTurn)) *
                                                         std::abs(sweep) / kTwoPi)));
    const Color inner = useInnerColor ? innerColor : color;
    auto dirAt = [&](float a) { return Vec3(std::cos(a), std::sin(a), 0); };

    if (type == Type::Disc) {
        m.positions.push_back(Vec3(0));
        m.colors.push_back(inner);
        m.uvs.push_back(Vec2(0.5f));
        for (int i = 0; i <= n; ++i) {
            const Vec3 d = dirAt(angleRadStart + sweep * static_cast<float>(i) / static_cast<float>(n));
            m.positions.push_back(d * radius);
            m.colors.push_back(color);
            m.uvs.push_back(Vec2(0.5f) + Vec2(d) * 0.5f);
        }
        for (int i = 0; i < n; ++i)
            m.indices.insert(m.indices.end(),
                             {0, 1 + static_cast<uint32_t>(i), 2 + static_cast<uint32_t>(i)});
        return;
    }

    const float half = std::max(0.0f, thickness) * 0.5f;
    // Radius 0.5 with thickness 0.1 spans 0.45 to 0.55. A band wider than the diameter stops at
    // the centre instead of crossing it.
    const float rIn = std::max(0.0f, radius - half), rOut = radius + half;
    if (rOut <= rIn) return;
    // Runs to n inclusive, so a full ring repeats its first pair at the seam and u can reach 1
    // there.
    for (int i = 0; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const Vec3 d = dirAt(angleRadStart + sweep * f);
        m.positions.push_back(d * rIn);
        m.positions.push_back(d * rOut);
        m.colors.push_back(inner);
        m.colors.push_back(color);
        m.uvs.push_back(Vec2(f, 0));
        m.uvs.push_back(Vec2(f, 1));
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t a = static_cast<uint32_t>(2 * i);
        m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    if (!roundCaps || full) return;
    // Round ends: half discs on the ring's centre line, facing along the ring.
    constexpr int kCapSegments = 12;
    // Keeps the caps pointing away from the band when the sweep is negative.
    const float sign = sweep > 0 ? 1.0f : -1.0f;
    auto cap = [&](float angle, float outwardSign) {
        const Vec3 d = dirAt(angle);
        const Vec3 centre = d * radius;
        const Vec3 tangent = Vec3(-d.y, d.x, 0) * (sign * outwardSign);
        const uint32_t c = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back(centre);
        m.colors.push_back(Lerp(inner, color, 0.5f));
        m.uvs.push_back(Vec2(0.5f));
        for (int i = 0; i <= kCapSegments; ++i) {
            const float a = kPi * static_cast<float>(i) / kCapSegments;
            m.positions.push_back(centre + d * (half * std::cos(a)) + tangent * (half * std::sin(a)));
            // The angle goes from the outer edge (0) to the inner edge (pi), so the blend runs
            // from color to inner and matches the strip where they meet.
            m.colors.push_back(Lerp(inner, color, 0.5f + 0.5f * std::cos(a)));
            m.uvs.push_back(Vec2(0.5f));
        }
        for (int i = 0; i < kCapSegments; ++i)
            m.indices.insert(m.indices.end(),
                             {c, c + 1 + static_cast<uint32_t>(i), c + 2 + static_cast<uint32_t>(i)});
    };
    cap(angleRadStart, -1.0f);
    // Uses the clamped sweep, since angleRadEnd may lie beyond where the strip stops.
    cap(angleRadStart + sweep, 1.0f);
}

}  // namespace engine
