/*
 * Builds the planet's meshes by renaming an engine primitive, by joining several, or by reworking
 * an icosphere's corners and triangles. Two helpers settle the winding of the reworked ones:
 * OrientOutwards flips triangles in a mesh whose corners are shared, while Faceted gives each
 * triangle three corners of its own and one flat normal. Both measure outwards from the origin, so
 * they need a shape centred there. Jitter gives a rock its roughness from direction and variant
 * alone, so a variant has the same shape each time it is built.
 */
#include "content/templates/PlanetMeshes.h"

#include <cmath>
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace content {

using engine::Mat4;
using engine::Mesh;
using engine::Vec3;

namespace {

// Keeps the outward winding rule (cross(b - a, c - a) points away from the centre).
void OrientOutwards(Mesh& m) {
    // The sum a + b + c points from the origin towards the triangle's middle, so a negative dot
    // product means the face looks inwards, and swapping two indices turns it round. The i + 2
    // bound also copes with an empty list.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3& a = m.positions[m.indices[i]];
        const Vec3& b = m.positions[m.indices[i + 1]];
        const Vec3& c = m.positions[m.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0.0f)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// A small integer hash of a direction, so that every copy of a shared corner moves alike.
float Jitter(const Vec3& direction, int variant) {
    // Rounding to thousandths lets copies of a corner that differ by float noise hash alike:
    // 0.52573 and 0.52574 both give 526. If copies moved differently, the stone would crack open
    // along that edge.
    const auto q = [](float v) { return static_cast<int32_t>(std::lround(v * 1000.0f)); };
    uint32_t h = static_cast<uint32_t>(q(direction.x)) * 73856093u ^
                 static_cast<uint32_t>(q(direction.y)) * 19349663u ^
                 static_cast<uint32_t>(q(direction.z)) * 83492791u ^
                 static_cast<uint32_t>(variant + 1) * 2654435761u;
    // Shifting and multiplying spreads the high bits downwards, which matters because only the low
    // 16 bits are used for the result.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;  // 0..1
}

// Corners are copied for each triangle because a shared corner could hold only one normal and
// would shade smoothly. The vertex count therefore equals the index count: 80 triangles give 240
// vertices.
std::shared_ptr<Mesh> Faceted(const std::vector<Vec3>& corners, const std::vector<uint32_t>& tris,
                              const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->Reserve(tris.size(), tris.size());
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec3 a = corners[tris[i]], b = corners[tris[i + 1]], c = corners[tris[i + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        // The swap and the negation belong together: the normal was computed from the old order
        // and must keep matching the winding.
        if (glm::dot(n, a + b + c) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        n = glm::normalize(n);
        for (const Vec3& v : {a, b, c}) {
            m->indices.push_back(static_cast<uint32_t>(m->positions.size()));
            m->positions.push_back(v);
            m->normals.push_back(n);
            m->uvs.emplace_back(0.5f, 0.5f);
        }
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace

// Each subdivision splits a triangle into four, so two of them turn the icosahedron's 20 faces
// into 20 * 4 * 4 = 320.
std::shared_ptr<Mesh> PlanetMeshes::FineBubble() {
    auto m = engine::Primitives::Icosphere(2, kBubbleRadius);
    m->name = "BubbleFine";
    return m;
}

std::shared_ptr<Mesh> PlanetMeshes::MediumBubble() {
    auto m = engine::Primitives::Icosphere(1, kBubbleRadius);
    m->name = "BubbleMedium";
    return m;
}

std::shared_ptr<Mesh> PlanetMeshes::CoarseBubble() {
    const auto base = engine::Primitives::Icosphere(0, 1.0f);
    auto m = std::make_shared<Mesh>("BubbleCoarse");
    std::vector<Vec3> dirs(base->positions.begin(), base->positions.end());
    for (Vec3& d : dirs) d = glm::normalize(d);
    std::vector<uint32_t> tris;
    for (std::size_t i = 0; i + 2 < base->indices.size(); i += 3) {
        const uint32_t a = base->indices[i], b = base->indices[i + 1], c = base->indices[i + 2];
        // Taken before the push, so it is the index the new centre is about to get. Each face
        // becomes three triangles around it: 20 faces give 60 triangles, and 12 + 20 = 32 corners.
        const auto centre = static_cast<uint32_t>(dirs.size());
        dirs.push_back(glm::normalize(dirs[a] + dirs[b] + dirs[c]));
        tris.insert(tris.end(), {a, b, centre, b, c, centre, c, a, centre});
    }
    for (const Vec3& d : dirs) {
        m->positions.push_back(d * kBubbleRadius);
        m->normals.push_back(d);
        // Longitude gives u and latitude gives v: the direction +X lands at (0.5, 0.5), and +Y at
        // v = 1.
        m->uvs.emplace_back(0.5f + std::atan2(d.z, d.x) / (2.0f * engine::kPi),
                            0.5f + std::asin(d.y) / engine::kPi);
    }
    m->indices = std::move(tris);
    // Runs only once positions and indices are both in place, since it reads the two together.
    OrientOutwards(*m);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> PlanetMeshes::Rock(int variant) {
    // A subdivided icosahedron with every corner pushed in or out, flat shaded: a chunk of stone.
    const auto base = engine::Primitives::Icosphere(1, 1.0f);
    std::vector<Vec3> corners;
    corners.reserve(base->positions.size());
    for (const Vec3& p : base->positions) {
        // With Jitter between 0 and 1 the radius runs from 0.6 * 0.86 = 0.516 to 0.6 * 1.14 =
        // 0.684, before the squash along Y.
        const Vec3 d = glm::normalize(p);
        // A little larger than the bubble it covers, so that it hides it.
        const float r = 0.6f * (0.86f + 0.28f * Jitter(d, variant));
        // Slightly squashed along Y so the stone lies on its bubble rather than balancing on it.
        corners.push_back(Vec3(d.x * r, d.y * r * 0.85f, d.z * r));
    }
    // The base's triangles still fit because the corners were pushed in the same order as its
    // positions.
    return Faceted(corners, base->indices, "Rock");
}

std::shared_ptr<Mesh> PlanetMeshes::Core() {
    auto m = engine::Primitives::FacetedIcosphere(1, 0.5f);
    m->name = "Core";
    return m;
}

std::shared_ptr<Mesh> PlanetMeshes::Halo() {
    auto m = engine::Primitives::Icosphere(2, 0.62f);
    m->name = "CoreHalo";
    return m;
}

std::shared_ptr<Mesh> PlanetMeshes::Propeller() {
    auto m = std::make_shared<Mesh>("Propeller");
    const auto blade = engine::Primitives::Icosphere(1, 0.5f);
    const auto hub = engine::Primitives::Cylinder(0.13f, 0.18f, 16);
    // Three broad blades around a short hub on Y, each pitched a little so the spin reads.
    for (int k = 0; k < 3; ++k) {
        // The blades stand at 0, 120 and 240 degrees. The pitch is applied before this turn, about
        // each blade's own long axis, so all three tilt the same way round the hub.
        const engine::Quat around = engine::math::AngleAxis(120.0f * static_cast<float>(k), Vec3(0, 1, 0));
        const Vec3 out = around * Vec3(0.36f, 0.03f, 0.0f);
        const Mat4 placement = engine::math::TRS(
            out, around * engine::math::FromEuler(Vec3(18.0f, 0.0f, 0.0f)), Vec3(0.68f, 0.07f, 0.36f));
        m->Append(*blade, placement);
    }
    m->Append(*hub, Mat4(1.0f));
    m->RecalculateBounds();
    return m;
}

}  // namespace content
