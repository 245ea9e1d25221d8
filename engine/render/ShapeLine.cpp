/*
 * Builds a line as one rectangle widened to both sides of its direction, plus an optional
 * half-disc fan at each end. Changed compares the public values with the last recorded copy and
 * Build refills the mesh the base class has cleared.
 */
#include "engine/render/ShapeLine.h"

#include <cmath>

namespace engine {

bool ShapeLine::Changed() const {
    const Values now = Current();
    if (now == _built) return false;
    _built = now;
    return true;
}

// Direction and length ignore z, so points that differ only in z give an empty mesh. From (0, 0)
// to (1, 0) with thickness 0.05, side is (0, 0.025). In the uvs, u runs along the line and v
// across it.
void ShapeLine::Build(Mesh& m) const {
    Vec3 d = end - start;
    d.z = 0;
    const float len = glm::length(d);
    if (len < 1e-7f || thickness <= 0) return;
    const Vec3 dir = d / len;
    const Vec3 side = Vec3(-dir.y, dir.x, 0) * (thickness * 0.5f);
    m.positions = {start - side, start + side, end + side, end - side};
    m.colors = {startColor, startColor, endColor, endColor};
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    if (!roundCaps) return;
    // Half discs at both ends.
    constexpr int kCapSegments = 12;
    // The fan sweeps from one long edge through the outward tip to the other, adding half the
    // thickness to the line's length at that end.
    auto cap = [&](const Vec3& centre, const Vec3& outward, const Color& c) {
        const uint32_t centreIndex = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back(centre);
        m.colors.push_back(c);
        m.uvs.push_back(Vec2(0.5f));
        const Vec3 s = Vec3(-outward.y, outward.x, 0) * (thickness * 0.5f);
        const Vec3 o = outward * (thickness * 0.5f);
        for (int i = 0; i <= kCapSegments; ++i) {
            const float a = kPi * static_cast<float>(i) / kCapSegments;
            m.positions.push_back(centre + s * std::cos(a) + o * std::sin(a));
            m.colors.push_back(c);
            m.uvs.push_back(Vec2(0.5f));
        }
        for (int i = 0; i < kCapSegments; ++i)
            m.indices.insert(m.indices.end(), {centreIndex, centreIndex + 1 + static_cast<uint32_t>(i),
                                               centreIndex + 2 + static_cast<uint32_t>(i)});
    };
    cap(start, -dir, startColor);
    cap(end, dir, endColor);
}

}  // namespace engine
