/*
 * Builds the gold materials and the star and coin meshes in code. Both meshes lie in the YZ plane
 * with their thickness along X. A star starts as a ten-point outline, which is joined to a raised
 * centre on either face and closed by a band round the edge, one flat-shaded triangle at a time. A
 * coin is a lathed disc turned on its side with a star merged into it, so a change to the star's
 * shape changes the coin too. The materials are made once and shared, while each mesh call builds
 * a new mesh.
 */
#include "content/templates/SpaceLooks.h"

#include <cmath>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace content {

using engine::Color;
using engine::Mat4;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

namespace {

// Adds one flat triangle, wound so that cross(b - a, c - a) points along its normal.
void FlatTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec3& outward) {
    Vec3 n = glm::cross(b - a, c - a);
    // The cross product's squared length is tested, so triangles with almost no area are dropped
    // before normalize could divide by zero.
    if (glm::dot(n, n) < 1e-14f) return;
    // outward need not be a unit vector or the exact normal; it only has to lie on the visible
    // side. Swapping b and c reverses the winding to match the flipped normal.
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    n = glm::normalize(n);
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    // Corners are never shared between triangles: each keeps its own facet's normal, which gives
    // the hard, cut edges.
    for (const Vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(Vec2(0.5f + p.y, 0.5f + p.z));
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The star's outline in the YZ plane: ten points alternating between the tips and the notches.
std::vector<Vec3> StarOutline(float radius) {
    std::vector<Vec3> points;
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees, so point 0 is a tip straight up at y = radius, and steps by 36
        // degrees. Odd points are notches at 0.45 of the radius.
        const float a = engine::kPi * 0.5f + engine::kPi * static_cast<float>(i) / 5.0f;
        const float r = i % 2 == 0 ? radius : radius * 0.45f;
        points.push_back(Vec3(0.0f, std::sin(a) * r, std::cos(a) * r));
    }
    return points;
}

}  // namespace

// Callers share one material, made on the first call, so changing it through one pointer changes
// it for all of them.
std::shared_ptr<engine::Material> SpaceLooks::Gold() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = engine::Material::Create(engine::ShaderKind::Lit);
        mat->name = "Gold";
        mat->SetColor(Color(1.0f, 0.8f, 0.3f, 1.0f));
        mat->SetFloat("_Metallic", 0.55f);
        mat->SetFloat("_Smoothness", 0.78f);
        mat->SetColor("_RimColor", Color(1.0f, 0.95f, 0.7f, 0.6f));
        mat->SetColor("_EmissionColor", Color(0.3f, 0.18f, 0.02f, 1.0f));
        return mat;
    }();
    return m;
}

std::shared_ptr<engine::Material> SpaceLooks::StarGold() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = engine::Material::Create(engine::ShaderKind::Lit);
        mat->name = "StarGold";
        mat->SetColor(Color(1.0f, 0.86f, 0.3f, 1.0f));
        mat->SetFloat("_Metallic", 0.5f);
        mat->SetFloat("_Smoothness", 0.85f);
        mat->SetColor("_RimColor", Color(1.0f, 1.0f, 0.8f, 0.8f));
        mat->SetColor("_EmissionColor", Color(0.7f, 0.48f, 0.08f, 1.0f));
        return mat;
    }();
    return m;
}

std::shared_ptr<Mesh> SpaceLooks::Star(float radius, float thickness) {
    auto m = std::make_shared<Mesh>("Star");
    const std::vector<Vec3> outline = StarOutline(radius);
    // With a thickness of 1 the centre stands at x = 0.5 and the outline at x = 0.18, so the
    // facets slope down towards the edge.
    const float rim = 0.18f * thickness;  // half the thickness at the outline
    const Vec3 front(0.5f * thickness, 0.0f, 0.0f), back = -front;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
        const Vec3 af(rim, a.y, a.z), bf(rim, b.y, b.z), ab(-rim, a.y, a.z), bb(-rim, b.y, b.z);
        // Facets rising from the edge to the centre ridge, on both faces.
        FlatTriangle(*m, af, bf, front, Vec3(1, 0, 0) + (a + b) * 0.2f);
        FlatTriangle(*m, ab, bb, back, Vec3(-1, 0, 0) + (a + b) * 0.2f);
        // The thin band round the edge.
        const Vec3 out = glm::normalize(a + b);
        FlatTriangle(*m, af, ab, bb, out);
        FlatTriangle(*m, af, bb, bf, out);
    }
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> SpaceLooks::Coin(float radius, float thickness) {
    auto m = std::make_shared<Mesh>("Coin");
    // The disc with a raised rim: a lathe about Y, stood on its side.
    const float h = 0.5f * thickness, lip = 0.12f * radius;
    // The profile runs from the axis along one face, round the rim and back to the axis along the
    // other.
    auto disc = engine::Primitives::Lathe(
        {Vec2(0.0f, -h * 0.7f), Vec2(radius - lip, -h * 0.7f), Vec2(radius - lip, -h * 0.7f),
         Vec2(radius - lip * 0.6f, -h), Vec2(radius, -h * 0.85f), Vec2(radius, h * 0.85f),
         Vec2(radius - lip * 0.6f, h), Vec2(radius - lip, h * 0.7f), Vec2(radius - lip, h * 0.7f),
         Vec2(0.0f, h * 0.7f)},
        40);
    const Mat4 standUp = glm::mat4_cast(engine::math::AngleAxis(90.0f, Vec3(0, 0, 1)));
    m->Append(*disc, standUp);
    // A star struck into each face.
    auto star = Star(radius * 0.72f, thickness * 1.3f);
    // For a thickness of 1 the face lies at 0.35, the lip at 0.5 and the star's ridge at 0.65. The
    // star's outline, at 0.234, is sunk in the disc, so no gap shows round it.
    m->Append(*star, Mat4(1.0f));
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

}  // namespace content
