/*
 * Turns a list of points into a ribbon mesh when draws are collected. WorldPoints brings the
 * points to world space first, and both the bounds and the drawing start from its result.
 * CollectDraws gives each point a width and colour, has Ribbon fill the member mesh and adds a
 * pointer to that mesh to the draw list.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Ribbon.h"

namespace engine {

// The static is built on the first call and shared by the lines that use it, so editing it changes
// them all.
const std::shared_ptr<Material>& LineRenderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(ShaderKind::VertexColor);
        mat->name = "Default-Line";
        mat->SetTransparent(true);
        mat->cull = CullMode::Off;
        return mat;
    }();
    return m;
}

LineRenderer::LineRenderer() {
    _mesh.name = "Line";
    _mesh.dynamic = true;
}

void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<std::size_t>(std::max(0, count)), Vec3(0));
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error(Log::Cat("LineRenderer: position ", index, " is outside 0..", PositionCount() - 1));
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is answered without a log line, by the origin.
    if (index < 0 || index >= PositionCount()) return Vec3(0);
    return positions[static_cast<std::size_t>(index)];
}

std::vector<Vec3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    const Transform& t = GetTransform();
    for (const Vec3& p : positions) out.push_back(t.TransformPoint(p));
    return out;
}

Bounds LineRenderer::WorldBounds() const {
    const std::vector<Vec3> pts = WorldPoints();
    if (pts.empty()) return Bounds{GetTransform().Position(), Vec3(0)};
    Vec3 lo = pts[0], hi = pts[0];
    for (const Vec3& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Half the wider end is added on every side, whichever way the strip turns: widths 0.1 and 0.3
    // with multiplier 2 pad by 0.3.
    const float pad = std::max(startWidth, endWidth) * std::abs(widthMultiplier) * 0.5f;
    return render_math::BoundsFromMinMax(lo - Vec3(pad), hi + Vec3(pad));
}

void LineRenderer::CollectDraws(const CameraView& view, DrawList& out) {
    const std::vector<Vec3> pts = WorldPoints();
    if (pts.size() < 2) return;
    // Width and colour follow the distance along the line.
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::distance(pts[i - 1], pts[i]);
    // When all points coincide the length is 0; dividing by 1 instead gives t = 0 rather than NaN.
    const float total = along.back() > 0 ? along.back() : 1.0f;
    std::vector<RibbonPoint> rp(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Points at x = 0, 1 and 4 get t = 0, 0.25 and 1, whatever their index.
        const float t = along[i] / total;
        rp[i] = RibbonPoint{pts[i], math::LerpUnclamped(startWidth, endWidth, t) * widthMultiplier,
                            Lerp(startColor, endColor, t)};
    }
    const Vec3 normal = -GetTransform().Forward();
    Ribbon::Build(rp, alignment == LineAlignment::View ? &view : nullptr, normal, loop, _mesh);
    if (_mesh.indices.empty()) return;
    const Vec3 centre = _mesh.GetBounds().center;
    // The points are already in world space, hence the identity matrix.
    out.Add(&_mesh, &DrawMaterial(), Mat4(1.0f), sortingOrder, view.Depth(centre));
}

}  // namespace engine
