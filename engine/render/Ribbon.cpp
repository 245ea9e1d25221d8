/*
 * Turns a polyline into a strip with two vertices per point, half a width to either side, and two
 * triangles per segment. Build first drops repeated points and closes the loop, then measures the
 * whole length so that u can run from 0 to 1, and finally joins neighbouring pairs with indices.
 */
#include "engine/render/Ribbon.h"

#include "engine/render/CameraView.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-7f ? v / len : fallback;
}

}  // namespace

void Ribbon::Build(const std::vector<RibbonPoint>& input, const CameraView* view, const Vec3& planeNormal,
                   bool loop, Mesh& out) {
    out.positions.clear();
    out.normals.clear();
    out.uvs.clear();
    out.colors.clear();
    out.indices.clear();
    // Repeated points have no direction: drop them.
    std::vector<RibbonPoint> pts;
    // The extra slot is for the closing copy of the first point.
    pts.reserve(input.size() + 1);
    for (const RibbonPoint& p : input)
        if (pts.empty() || glm::distance(pts.back().position, p.position) > 1e-6f) pts.push_back(p);
    if (loop && pts.size() > 2 && glm::distance(pts.front().position, pts.back().position) > 1e-6f)
        pts.push_back(pts.front());
    const std::size_t n = pts.size();
    if (n < 2) {
        out.RecalculateBounds();
        out.MarkChanged();
        return;
    }
    // Three distinct corners and the closing copy give n = 4. The input A, B, A gives 3 and is
    // treated as open, since it has no area to go round.
    const bool closed = loop && n > 3;
    float total = 0;
    for (std::size_t i = 1; i < n; ++i) total += glm::distance(pts[i - 1].position, pts[i].position);
    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 prev, next;
        // In a closed strip the first and last points coincide, so both take pts[n - 2] and pts[1]
        // as neighbours and get the same tangent at the seam. An open end uses its own position,
        // which gives the direction of its single segment.
        if (i == 0)
            prev = closed ? pts[n - 2].position : pts[0].position;
        else
            prev = pts[i - 1].position;
        if (i == n - 1)
            next = closed ? pts[1].position : pts[n - 1].position;
        else
            next = pts[i + 1].position;
        const Vec3 tangent = SafeNormalize(next - prev, Vec3(1, 0, 0));
        Vec3 facing;
        if (view)
            facing = view->orthographic ? -view->forward
                                        : SafeNormalize(view->position - pts[i].position, -view->forward);
        else
            facing = SafeNormalize(planeNormal, Vec3(0, 0, -1));
        // The cross product vanishes where the line runs straight along the facing direction,
        // hence the fallback.
        Vec3 side = glm::cross(tangent, facing);
        side = SafeNormalize(side, view ? view->up : Vec3(0, 1, 0));
        const Vec3 half = side * (pts[i].width * 0.5f);
        if (i > 0) along += glm::distance(pts[i - 1].position, pts[i].position);
        const float u = total > 0 ? along / total : 0.0f;
        out.positions.push_back(pts[i].position - half);
        out.positions.push_back(pts[i].position + half);
        out.normals.push_back(facing);
        out.normals.push_back(facing);
        out.uvs.push_back(Vec2(u, 0));
        out.uvs.push_back(Vec2(u, 1));
        out.colors.push_back(pts[i].color);
        out.colors.push_back(pts[i].color);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, so segment 1 gives the triangles 2, 3, 5 and 2, 5,
        // 4.
        const uint32_t a = static_cast<uint32_t>(2 * i);
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    out.RecalculateBounds();
    out.MarkChanged();
}

}  // namespace engine
