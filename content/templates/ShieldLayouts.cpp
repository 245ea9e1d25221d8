#include "content/templates/ShieldLayouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "game/shooting/Shield.h"

namespace content {

using engine::Mesh;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kRadius = game::Shield::kTemplateRadius;
constexpr float kDeg = engine::kPi / 180.0f;
// The angular gap left between neighbouring plates, so that each reads as a piece of its own.
constexpr float kGap = 0.018f;
// Collider boxes reach this far past the plate they belong to (template units), so that neighbouring
// boxes overlap and the shell has no hole.
constexpr float kColliderMargin = 0.05f;
constexpr uint32_t kIcosahedronCorners = 12;

struct PlateLook {
    float thickness;
    float bevel;  // how far the outer face is drawn in from the plate's edge, in radians
    float lift;   // the plate's middle sits this far outside the sphere
};
constexpr PlateLook kGlassCage{0.07f, 0.02f, 0.0f};
// The cage's metal is a thin frame round its windows, not a wall.
constexpr PlateLook kMetalCage{0.07f, 0.012f, 0.0f};
constexpr PlateLook kGlassPanel{0.07f, 0.015f, 0.0f};
constexpr PlateLook kMetalRing{0.26f, 0.045f, 0.05f};

Vec3 LatLon(float lat, float lon) {
    return Vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
}

// A plate's frame: local +z along its outward direction, +y toward the north where there is one.
struct Frame {
    Vec3 position;
    Quat rotation;
    Quat inverse;
    Frame(const Vec3& outward, const Vec3& up) {
        position = outward * kRadius;
        rotation = engine::math::LookRotation(outward, up);
        inverse = glm::inverse(rotation);
    }
    Vec3 ToLocal(const Vec3& p) const { return inverse * (p - position); }
};

// Collects a plate's triangles in its own frame. Every triangle is wound so that cross(b - a, c - a)
// points along its outward normal.
class PlateMesh {
  public:
    explicit PlateMesh(const Frame& frame) : _frame(frame), _mesh(std::make_shared<Mesh>("ShieldPlate")) {}

    // A flat polygon (a fan from its first point) with one normal.
    void Flat(const std::vector<Vec3>& points, const Vec3& outward) {
        Vec3 normal(0.0f);
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
            normal += glm::cross(points[i] - points[0], points[i + 1] - points[0]);
        if (glm::dot(normal, outward) < 0.0f) normal = -normal;
        const float len = glm::length(normal);
        normal = len > 1e-9f ? normal / len : glm::normalize(outward);
        const uint32_t base = static_cast<uint32_t>(_mesh->positions.size());
        for (const Vec3& p : points) Vertex(p, normal);
        for (uint32_t i = 1; i + 1 < points.size(); ++i) Triangle(base, base + i, base + i + 1, normal);
    }
    // A curved strip of the sphere's surface: rows x cols points with their own normals.
    void Surface(const std::vector<std::vector<Vec3>>& grid, bool facingOut) {
        const uint32_t base = static_cast<uint32_t>(_mesh->positions.size());
        const std::size_t rows = grid.size(), cols = grid[0].size();
        for (const auto& row : grid)
            for (const Vec3& p : row) Vertex(p, facingOut ? glm::normalize(p) : -glm::normalize(p));
        auto at = [&](std::size_t r, std::size_t c) { return base + static_cast<uint32_t>(r * cols + c); };
        for (std::size_t r = 0; r + 1 < rows; ++r)
            for (std::size_t c = 0; c + 1 < cols; ++c) {
                const Vec3 n = _mesh->normals[at(r, c)] + _mesh->normals[at(r + 1, c + 1)];
                Triangle(at(r, c), at(r + 1, c), at(r + 1, c + 1), n);
                Triangle(at(r, c), at(r + 1, c + 1), at(r, c + 1), n);
            }
    }
    std::shared_ptr<Mesh> Finish() {
        _mesh->RecalculateBounds();
        _mesh->MarkChanged();
        return _mesh;
    }

  private:
    void Vertex(const Vec3& p, const Vec3& n) {
        _mesh->positions.push_back(_frame.ToLocal(p));
        _mesh->normals.push_back(glm::normalize(_frame.inverse * n));
        const Vec3 d = glm::normalize(p);
        _mesh->uvs.push_back(Vec2(0.5f + d.x * 0.5f, 0.5f + d.y * 0.5f));
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
        const auto& pos = _mesh->positions;
        const Vec3 face = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, _frame.inverse * outward) < 0.0f) std::swap(b, c);
        _mesh->indices.insert(_mesh->indices.end(), {a, b, c});
    }

    const Frame& _frame;
    std::shared_ptr<Mesh> _mesh;
};

// The box (in the plate's frame) around every given point, grown by the margin (but for its lower
// side when that borders an opening) and made at least the collider thickness deep.
void FitCollider(ShieldPanel& panel, const Frame& frame, const std::vector<Vec3>& points,
                 bool openBelow = false) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : points) {
        const Vec3 l = frame.ToLocal(p);
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    lo -= Vec3(kColliderMargin, openBelow ? 0.0f : kColliderMargin, kColliderMargin);
    hi += Vec3(kColliderMargin);
    const float depth = hi.z - lo.z;
    if (depth < ShieldLayouts::kColliderThickness) {
        const float grow = 0.5f * (ShieldLayouts::kColliderThickness - depth);
        lo.z -= grow;
        hi.z += grow;
    }
    panel.colliderCenter = 0.5f * (lo + hi);
    panel.colliderSize = hi - lo;
}

// One triangle of the cage: a bevelled plate over the spherical triangle a, b, c (unit directions),
// framed with +y toward a. windowBelow: the edge b, c borders a window, which the collider keeps clear
// of.
ShieldPanel TrianglePlate(const Vec3& a, const Vec3& b, const Vec3& c, bool glass, bool windowBelow) {
    const PlateLook look = glass ? kGlassCage : kMetalCage;
    const Vec3 centre = glm::normalize(a + b + c);
    const Frame frame(centre, a - centre * glm::dot(a, centre));
    const std::array<Vec3, 3> corners{a, b, c};
    // Draws a corner in toward the middle: by the gap, and by the bevel on the outer face.
    auto inset = [&](const Vec3& corner, float angle) {
        const float full = std::acos(std::clamp(glm::dot(corner, centre), -1.0f, 1.0f));
        const float keep = std::max(0.0f, (full - angle) / std::max(full, 1e-6f));
        return glm::normalize(glm::mix(centre, corner, keep));
    };
    std::vector<Vec3> outer, inner;
    const float rOut = kRadius + look.lift + 0.5f * look.thickness;
    const float rIn = kRadius + look.lift - 0.5f * look.thickness;
    for (const Vec3& corner : corners) {
        outer.push_back(inset(corner, kGap + look.bevel) * rOut);
        inner.push_back(inset(corner, kGap) * rIn);
    }
    PlateMesh mesh(frame);
    mesh.Flat(outer, centre);
    mesh.Flat({inner[0], inner[2], inner[1]}, -centre);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const Vec3 side = (outer[i] + outer[j]) * 0.5f - centre * kRadius;
        mesh.Flat({outer[i], inner[i], inner[j], outer[j]}, side);
    }
    ShieldPanel panel;
    panel.position = frame.position;
    panel.rotation = frame.rotation;
    panel.mesh = mesh.Finish();
    panel.isGlass = glass;
    // The whole spherical triangle, inside and out.
    std::vector<Vec3> span;
    constexpr int kSteps = 6;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps - i; ++j) {
            const float u = static_cast<float>(i) / kSteps, v = static_cast<float>(j) / kSteps;
            const Vec3 d = glm::normalize(a * (1.0f - u - v) + b * u + c * v);
            span.push_back(d * rOut);
            span.push_back(d * rIn);
        }
    FitCollider(panel, frame, span, windowBelow);
    return panel;
}

// A panel between two latitudes and two longitudes (radians); at a pole it closes to a wedge.
ShieldPanel LatLonPlate(float lat0, float lat1, float lon0, float lon1, const PlateLook& look, bool glass) {
    const float latMid = 0.5f * (lat0 + lat1), lonMid = 0.5f * (lon0 + lon1);
    const Vec3 centre = LatLon(latMid, lonMid);
    const Vec3 north = LatLon(latMid + 0.5f * engine::kPi, lonMid);
    const Frame frame(centre, north);
    const float rOut = kRadius + look.lift + 0.5f * look.thickness;
    const float rIn = kRadius + look.lift - 0.5f * look.thickness;
    constexpr float kHalfPi = 0.5f * engine::kPi;
    // Draws the edges in (a pole stays a point).
    auto range = [&](float inset, float& la0, float& la1, float& lo0, float& lo1) {
        la0 = lat0 <= -kHalfPi + 1e-4f ? lat0 : lat0 + inset;
        la1 = lat1 >= kHalfPi - 1e-4f ? lat1 : lat1 - inset;
        const float widest = std::max(std::cos(la0), std::cos(la1));
        const float lonInset = inset / std::max(widest, 0.2f);
        lo0 = lon0 + lonInset;
        lo1 = lon1 - lonInset;
    };
    const int cols = std::max(2, static_cast<int>(std::ceil((lon1 - lon0) / (5.0f * kDeg)))) + 1;
    const int rows = std::max(2, static_cast<int>(std::ceil((lat1 - lat0) / (5.0f * kDeg)))) + 1;
    auto grid = [&](float inset, float r) {
        float la0, la1, lo0, lo1;
        range(inset, la0, la1, lo0, lo1);
        std::vector<std::vector<Vec3>> g(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const float lat = la0 + (la1 - la0) * static_cast<float>(i) / static_cast<float>(rows - 1);
                const float lon = lo0 + (lo1 - lo0) * static_cast<float>(j) / static_cast<float>(cols - 1);
                g[static_cast<std::size_t>(i)].push_back(LatLon(lat, lon) * r);
            }
        return g;
    };
    const auto outer = grid(kGap + look.bevel, rOut);
    const auto inner = grid(kGap, rIn);
    PlateMesh mesh(frame);
    mesh.Surface(outer, true);
    mesh.Surface(inner, false);
    // The four sides join the outer face's border to the inner face's.
    const std::size_t lastRow = outer.size() - 1, lastCol = outer[0].size() - 1;
    auto side = [&](auto pick, std::size_t count) {
        for (std::size_t k = 0; k + 1 < count; ++k) {
            const Vec3 o0 = pick(outer, k), o1 = pick(outer, k + 1), i0 = pick(inner, k),
                       i1 = pick(inner, k + 1);
            const Vec3 away = (o0 + o1) * 0.5f - centre * glm::dot((o0 + o1) * 0.5f, centre);
            mesh.Flat({o0, i0, i1, o1}, away);
        }
    };
    side([](const auto& g, std::size_t k) { return g[0][k]; }, lastCol + 1);
    side([&](const auto& g, std::size_t k) { return g[lastRow][k]; }, lastCol + 1);
    side([](const auto& g, std::size_t k) { return g[k][0]; }, lastRow + 1);
    side([&](const auto& g, std::size_t k) { return g[k][lastCol]; }, lastRow + 1);

    ShieldPanel panel;
    panel.position = frame.position;
    panel.rotation = frame.rotation;
    panel.mesh = mesh.Finish();
    panel.isGlass = glass;
    std::vector<Vec3> span;
    for (const auto& row : grid(0.0f, rOut))
        for (const Vec3& p : row) {
            span.push_back(p);
            span.push_back(glm::normalize(p) * rIn);
        }
    FitCollider(panel, frame, span);
    return panel;
}

// A row of equal panels all the way round between two latitudes (degrees), starting at longitude
// turn (radians). glassAt tells by the part's index which are glass; the others look like metalLook.
void Row(std::vector<ShieldPanel>& out, float lat0, float lat1, int count,
         const std::function<bool(int)>& glassAt, const PlateLook& metalLook, float turn = 0.0f) {
    const float step = 2.0f * engine::kPi / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float lon = turn + step * static_cast<float>(i);
        const bool glass = glassAt(static_cast<int>(out.size()));
        out.push_back(
            LatLonPlate(lat0 * kDeg, lat1 * kDeg, lon, lon + step, glass ? kGlassPanel : metalLook, glass));
    }
}

// Spreads a share of glass evenly over a run of parts.
bool EvenShare(int index, float share) {
    return std::floor(static_cast<float>(index + 1) * share) > std::floor(static_cast<float>(index) * share);
}

}  // namespace

std::vector<ShieldPanel> ShieldLayouts::Cage() {
    // Subdividing splits each face of the icosahedron in four: three triangles at its corners and the
    // middle one, whose corners are all new midpoints (the icosahedron's own twelve corners come first
    // among the vertices). The middle ones stay open: the plates gather into a five-sided cap round
    // every corner of the icosahedron, and the twenty windows between the caps show the planet as the
    // cage turns.
    const auto sphere = engine::Primitives::Icosphere(1, 1.0f);
    std::vector<std::array<uint32_t, 3>> plates;
    for (std::size_t i = 0; i + 2 < sphere->indices.size(); i += 3) {
        std::array<uint32_t, 3> t{sphere->indices[i], sphere->indices[i + 1], sphere->indices[i + 2]};
        // The icosahedron's corner first: the plate's frame points up toward it, and the edge opposite
        // it is the one the plate shares with a window.
        const auto corner =
            std::find_if(t.begin(), t.end(), [](uint32_t v) { return v < kIcosahedronCorners; });
        if (corner == t.end()) continue;
        std::rotate(t.begin(), corner, t.end());
        plates.push_back(t);
    }
    // The plates come three to a face, face after face. One of each face is glass, the one at whichever
    // of its corners has the fewest glass plates so far: the glass is spread over the caps, one or two
    // in each, instead of filling a few of them.
    std::vector<bool> glass(plates.size(), false);
    std::array<int, kIcosahedronCorners> glassAt{};
    for (std::size_t face = 0; face + 2 < plates.size(); face += 3) {
        std::size_t pick = face;
        for (std::size_t k = face + 1; k < face + 3; ++k)
            if (glassAt[plates[k][0]] < glassAt[plates[pick][0]]) pick = k;
        ++glassAt[plates[pick][0]];
        glass[pick] = true;
    }
    std::vector<ShieldPanel> panels;
    for (std::size_t k = 0; k < plates.size(); ++k) {
        const auto& t = plates[k];
        panels.push_back(TrianglePlate(sphere->positions[t[0]], sphere->positions[t[1]],
                                       sphere->positions[t[2]], glass[k], true));
    }
    return panels;
}

std::vector<ShieldPanel> ShieldLayouts::Bands() {
    std::vector<ShieldPanel> panels;
    auto metal = [](int) { return false; };
    auto glass = [](int) { return true; };
    for (float lat : {-45.0f, 0.0f, 45.0f})
        Row(panels, lat - 6.0f, lat + 6.0f, 10, metal, kMetalRing, lat * 0.02f);
    Row(panels, 6.0f, 39.0f, 12, glass, kMetalRing);
    Row(panels, -39.0f, -6.0f, 12, glass, kMetalRing, 0.26f);
    Row(panels, 51.0f, 90.0f, 8, glass, kMetalRing);
    Row(panels, -90.0f, -51.0f, 8, glass, kMetalRing, 0.39f);
    return panels;
}

std::vector<ShieldPanel> ShieldLayouts::Half() {
    std::vector<ShieldPanel> panels;
    auto share = [](int index) { return EvenShare(index, 0.6f); };
    Row(panels, 0.0f, 30.0f, 12, share, kMetalCage);
    Row(panels, 30.0f, 60.0f, 9, share, kMetalCage, 0.2f);
    Row(panels, 60.0f, 90.0f, 5, share, kMetalCage, 0.5f);
    return panels;
}

}  // namespace content
