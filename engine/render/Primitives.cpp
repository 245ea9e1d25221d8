/*
 * Builds simple meshes in code: spheres, boxes, flat shapes and surfaces of revolution. A builder
 * fills positions, texture coordinates, normals and indices, then calls Finish, which settles the
 * winding from the normals and brings the bounds up to date. Builders can therefore list triangles
 * in either order, but their normals must be right. UvSphere and Cylinder only describe a profile
 * and leave the rest to Lathe, while both icospheres share BuildIcosphere. Each call returns a new
 * mesh that the caller may edit freely.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * kPi;

// Turns every triangle whose face normal points against its vertices' normals, so that the winding
// rule (cross(b - a, c - a) points outwards) holds whatever order the builder produced.
void OrientToNormals(Mesh& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // A triangle without area has a zero face vector, so its dot product is 0 and it stays as
        // it is.
        if (glm::dot(face, n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Needs one normal per position, since OrientToNormals looks normals up by vertex index. Call it
// once the arrays are complete.
void Finish(Mesh& m) {
    OrientToNormals(m);
    m.RecalculateBounds();
    m.MarkChanged();
}

// Longitude gives u and latitude gives v, both from 0 to 1: (1, 0, 0) maps to (0.5, 0.5) and the
// +Y pole has v = 1. The clamp keeps a y rounded just past 1 from turning asin into NaN.
Vec2 SphereUv(const Vec3& n) {
    return Vec2(0.5f + std::atan2(n.z, n.x) / kTwoPi, 0.5f + std::asin(std::clamp(n.y, -1.0f, 1.0f)) / kPi);
}

// The unit icosphere as shared vertices and triangles.
void BuildIcosphere(int subdivisions, std::vector<Vec3>& verts, std::vector<uint32_t>& tris) {
    // The golden ratio: corners at 1 and t on three perpendicular rectangles make all edges
    // equally long. Normalising them then puts the corners on the unit sphere.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    verts = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& v : verts) v = glm::normalize(v);
    tris = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
            4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
            6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    // Each pass splits a triangle into four, so the 20 faces become 80, then 320, while the 12
    // vertices become 42, then 162.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto mid = [&](uint32_t a, uint32_t b) {
            // Two neighbouring triangles walk their common edge in opposite directions. Sorting
            // the pair lets (3, 7) and (7, 3) find the same midpoint, so the surface stays joined.
            const auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end()) return it->second;
            const uint32_t index = static_cast<uint32_t>(verts.size());
            // Normalising lifts the midpoint from the flat edge onto the sphere.
            verts.push_back(glm::normalize(verts[a] + verts[b]));
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<uint32_t> next;
        next.reserve(tris.size() * 4);
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            const uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one, all wound like their parent.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        tris = std::move(next);
    }
}

// A flat mesh in the XY plane facing -Z.
void FacingCamera(Mesh& m) {
    m.normals.assign(m.positions.size(), Vec3(0, 0, -1));
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Icosphere(int subdivisions, float radius) {
    // Level 6 already has 81920 triangles and 40962 vertices, and each further level would
    // multiply the triangles by four.
    subdivisions = std::clamp(subdivisions, 0, 6);
    auto m = std::make_shared<Mesh>("Icosphere" + std::to_string(subdivisions));
    std::vector<Vec3> verts;
    BuildIcosphere(subdivisions, verts, m->indices);
    m->positions.reserve(verts.size());
    // On a unit sphere the position is also the normal, so it is copied before the radius is
    // applied.
    m->normals = verts;
    for (const Vec3& v : verts) {
        m->positions.push_back(v * radius);
        m->uvs.push_back(SphereUv(v));
    }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::FacetedIcosphere(int subdivisions, float radius) {
    subdivisions = std::clamp(subdivisions, 0, 6);
    auto m = std::make_shared<Mesh>("FacetedIcosphere" + std::to_string(subdivisions));
    std::vector<Vec3> verts;
    std::vector<uint32_t> tris;
    BuildIcosphere(subdivisions, verts, tris);
    // Corners are not shared here, so there are as many vertices as indices.
    m->Reserve(tris.size(), tris.size());
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        const Vec3 a = verts[tris[i]], b = verts[tris[i + 1]], c = verts[tris[i + 2]];
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // The sum of the corners points away from the centre, which tells whether the normal faces
        // outwards.
        if (glm::dot(n, a + b + c) < 0) n = -n;
        for (const Vec3& v : {a, b, c}) {
            m->indices.push_back(static_cast<uint32_t>(m->positions.size()));
            m->positions.push_back(v * radius);
            m->normals.push_back(n);
            m->uvs.push_back(SphereUv(v));
        }
    }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>("Quad");
    const float w = width * 0.5f, h = height * 0.5f;
    m->positions = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Listed this way the face vectors point to +Z, against the -Z normals, so Finish turns the
    // triangles into 0, 2, 1 and 0, 3, 2.
    m->indices = {0, 1, 2, 0, 2, 3};
    FacingCamera(*m);
    Finish(*m);
    return m;
}

// Uses 24 vertices, four for each face, because a corner shared by three faces could hold only one
// normal.
std::shared_ptr<Mesh> Primitives::Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>("Box");
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                              {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
        const uint32_t base = static_cast<uint32_t>(m->positions.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            // The sum is a corner of the cube from -1 to 1, scaled by the half size. For size (2,
            // 4, 6), the first corner of the +X face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
            m->positions.push_back((f[0] + f[1] * c.x + f[2] * c.y) * h);
            m->normals.push_back(f[0]);
            m->uvs.push_back((c + Vec2(1)) * 0.5f);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Disc(float radius, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>("Disc");
    m->positions.push_back(Vec3(0));
    m->uvs.push_back(Vec2(0.5f));
    for (int i = 0; i < segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        m->positions.push_back(Vec3(std::cos(a) * radius, std::sin(a) * radius, 0));
        m->uvs.push_back(Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int i = 0; i < segments; ++i) {
        // Vertex 0 is the centre, so rim vertices start at 1. The modulo closes the fan: with 4
        // segments the last triangle is 0, 4, 1.
        const uint32_t a = 1 + static_cast<uint32_t>(i), b = 1 + static_cast<uint32_t>((i + 1) % segments);
        m->indices.insert(m->indices.end(), {0, a, b});
    }
    FacingCamera(*m);
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Ring(float inner, float outer, float startAngle, float endAngle,
                                       int segments) {
    auto m = std::make_shared<Mesh>("Ring");
    inner = std::max(0.0f, inner);
    outer = std::max(inner, outer);
    float sweep = endAngle - startAngle;
    // More than a full turn would overlap itself; the sign is kept so the direction of u does not
    // change.
    if (std::abs(sweep) > kTwoPi) sweep = sweep > 0 ? kTwoPi : -kTwoPi;
    if (std::abs(sweep) < 1e-6f) return m;  // nothing to draw
    // The segment count is meant for a full circle and shrinks with the sweep: 10 segments over a
    // quarter turn give 2.5, rounded up to 3.
    const int n = std::max(
        1, static_cast<int>(std::ceil(static_cast<float>(std::max(3, segments)) * std::abs(sweep) / kTwoPi)));
    // One more pair than strips, so a full circle repeats its first pair at the end and u can run
    // from 0 to 1.
    for (int i = 0; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const float a = startAngle + sweep * f;
        const Vec3 dir(std::cos(a), std::sin(a), 0);
        m->positions.push_back(dir * inner);
        m->positions.push_back(dir * outer);
        m->uvs.push_back(Vec2(f, 0));
        m->uvs.push_back(Vec2(f, 1));
    }
    for (int i = 0; i < n; ++i) {
        // Inner vertices have even indices and outer ones odd, so strip 1 uses 2, 3, 5 and 2, 5,
        // 4.
        const uint32_t a = static_cast<uint32_t>(2 * i);
        m->indices.insert(m->indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    FacingCamera(*m);
    Finish(*m);
    return m;
}

// Turns a profile around the Y axis, with x as the radius and y as the height. List the points
// from bottom to top along the outside, since the normals are taken from that direction. Fewer
// than two points give an empty mesh.
std::shared_ptr<Mesh> Primitives::Lathe(const std::vector<Vec2>& profile, int segments) {
    auto m = std::make_shared<Mesh>("Lathe");
    segments = std::max(3, segments);
    const std::size_t n = profile.size();
    if (n < 2) return m;

    // The 2D outward normal of each profile point: the average of its neighbouring segments' normals,
    // where a repeated point marks a hard edge (each copy takes only its own side).
    auto segmentNormal = [&](std::size_t i) {  // segment i -> i + 1
        const Vec2 d = profile[i + 1] - profile[i];
        const float len = glm::length(d);
        // A segment going straight up, (0, 1), gives (1, 0), away from the axis. A repeated point
        // makes a segment of no length, which adds nothing to the average and so keeps the edge
        // hard.
        return len > 1e-7f ? Vec2(d.y, -d.x) / len : Vec2(0);
    };
    std::vector<Vec2> pn(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 sum(0);
        if (i > 0) sum += segmentNormal(i - 1);
        if (i + 1 < n) sum += segmentNormal(i);
        const float len = glm::length(sum);
        // Neighbouring normals that cancel out, or points that all coincide, leave no direction,
        // so the normal falls back to pointing away from the axis.
        pn[i] = len > 1e-7f ? sum / len : Vec2(1, 0);
    }
    // Arc length for the v coordinate.
    std::vector<float> arc(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + glm::length(profile[i] - profile[i - 1]);
    // The fallback of 1 avoids dividing by zero when all profile points coincide.
    const float total = arc.back() > 0 ? arc.back() : 1.0f;

    const int ring = segments + 1;  // the seam is duplicated so texture coordinates wrap cleanly
    for (std::size_t i = 0; i < n; ++i) {
        for (int j = 0; j < ring; ++j) {
            const float phi = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            m->positions.push_back(Vec3(profile[i].x * c, profile[i].y, profile[i].x * s));
            Vec3 normal(pn[i].x * c, pn[i].y, pn[i].x * s);
            m->normals.push_back(glm::normalize(normal));
            m->uvs.push_back(Vec2(static_cast<float>(j) / static_cast<float>(segments), arc[i] / total));
        }
    }
    // The cross product's length is twice the area, so triangles where that is below 1e-7 are
    // dropped. This removes the collapsed ones between repeated points and on the axis, where a
    // whole ring shares one position.
    auto degenerate = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 f = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        return glm::dot(f, f) < 1e-14f;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (int j = 0; j < segments; ++j) {
            // With 8 segments a ring has 9 vertices, so i = 1 and j = 2 give a = 11, b = 12, c =
            // 20 and d = 21.
            const uint32_t a = static_cast<uint32_t>(i * ring + j), b = a + 1;
            const uint32_t c = static_cast<uint32_t>((i + 1) * ring + j), d = c + 1;
            if (!degenerate(a, c, d)) m->indices.insert(m->indices.end(), {a, c, d});
            if (!degenerate(a, d, b)) m->indices.insert(m->indices.end(), {a, d, b});
        }
    }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::UvSphere(float radius, int rings, int segments) {
    rings = std::max(2, rings);
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the bottom pole to the top one, the order Lathe needs for outward normals; 4
        // rings give -90, -45, 0, 45 and 90 degrees.
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The cosine at the poles is not exactly 0 in floating point, so the radius is set to 0
        // there and the pole vertices fall together on the axis.
        profile.push_back(Vec2(i == 0 || i == rings ? 0.0f : std::cos(a) * radius, std::sin(a) * radius));
    }
    auto m = Lathe(profile, segments);
    // Exact sphere normals (the profile average is slightly off at the poles).
    for (std::size_t i = 0; i < m->positions.size(); ++i)
        if (glm::length(m->positions[i]) > 0) m->normals[i] = glm::normalize(m->positions[i]);
    m->name = "UvSphere";
    return m;
}

// The profile goes out along the bottom cap, up the wall and back in along the top. As v follows
// its length, radius 1 and height 2 give the wall v from 0.25 to 0.75.
std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    // Repeated corner points give the caps their own flat normals.
    auto m = Lathe({{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}}, segments);
    m->name = "Cylinder";
    return m;
}

}  // namespace engine
