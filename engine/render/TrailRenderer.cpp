/*
 * Records an object's path as ageing points and turns them into a ribbon mesh when draws are
 * collected. EffectsUpdate ages the points, drops expired ones from the front and then moves or
 * adds the head at the back. CollectDraws walks the same list backwards to build the strip for the
 * given camera. Points are stored in the chosen space and converted to world space on the way out,
 * so changing the space clears them.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Ribbon.h"

namespace engine {

TrailRenderer::TrailRenderer() {
    wantsEffectsUpdate = true;
    _mesh.name = "Trail";
    _mesh.dynamic = true;
}

const std::shared_ptr<Material>& TrailRenderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(ShaderKind::VertexColor);
        mat->name = "Default-Trail";
        mat->SetTransparent(true);
        mat->cull = CullMode::Off;
        return mat;
    }();
    return m;
}

void TrailRenderer::SetSpace(Transform* space) {
    const bool changed = Space() != space;
    _space = space ? &space->GetObject() : nullptr;
    // Remembers that a space was given, so EffectsUpdate can tell one that was destroyed from none
    // at all.
    _hasSpace = space != nullptr;
    if (changed) Clear();
}

Transform* TrailRenderer::Space() const {
    Object* o = _space.Get();
    return o ? &o->GetTransform() : nullptr;
}

Vec3 TrailRenderer::ToSpace(const Vec3& world) const {
    const Transform* s = Space();
    return s ? s->InverseTransformPoint(world) : world;
}

Vec3 TrailRenderer::ToWorld(const Vec3& p) const {
    const Transform* s = Space();
    return s ? s->TransformPoint(p) : p;
}

void TrailRenderer::Clear() {
    _points.clear();
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Points from before a disable would otherwise be joined to the new position by a long streak.
    Clear();
}

Vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3(0);
    return ToWorld(_points[static_cast<std::size_t>(index)].position);
}

void TrailRenderer::EffectsUpdate(float dt, float) {
    // A space that has gone away leaves the points where they are in the world no more: drop them.
    if (_hasSpace && !_space) {
        _hasSpace = false;
        Clear();
    }
    for (Point& p : _points) p.age += dt;
    const float life = std::max(0.0f, time);
    // Old points go, but the newest is the head and stays while emitting.
    std::size_t drop = 0;
    // Ages fall from front to back, so the scan can stop at the first point that is still young
    // enough. With emitting off, the head expires too and the list runs empty.
    while (drop < _points.size() && _points[drop].age > life && (drop + 1 < _points.size() || !emitting))
        ++drop;
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(drop));
    if (!emitting) return;
    const Vec3 here = ToSpace(GetTransform().Position());
    // The last point is the moving head and the one before it is fixed. With a spacing of 0.1, a
    // fixed point at 0 and the head at 0.06, a step to 0.12 leaves 0.06 as the new fixed point and
    // starts a head at 0.12.
    if (_points.size() >= 2 &&
        glm::distance(_points[_points.size() - 2].position, here) < std::max(1e-4f, minVertexDistance)) {
        // Not far enough from the last fixed point: the head follows the object.
        _points.back() = Point{here, 0.0f};
    } else if (_points.empty() || glm::distance(_points.back().position, here) > 1e-6f) {
        _points.push_back(Point{here, 0.0f});
        // The first position goes in twice, as a fixed point and as the head that moves away from
        // it.
        if (_points.size() == 1) _points.push_back(Point{here, 0.0f});
    } else {
        // An object at rest keeps its head fresh while the points behind it expire.
        _points.back().age = 0.0f;
    }
}

Bounds TrailRenderer::WorldBounds() const {
    if (_points.empty()) return Bounds{GetTransform().Position(), Vec3(0)};
    Vec3 lo = ToWorld(_points[0].position), hi = lo;
    for (const Point& p : _points) {
        const Vec3 w = ToWorld(p.position);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // Half the larger width, since the ribbon reaches that far to either side of its points.
    const float pad = std::max(startWidth, endWidth) * std::abs(widthMultiplier) * 0.5f;
    return render_math::BoundsFromMinMax(lo - Vec3(pad), hi + Vec3(pad));
}

void TrailRenderer::CollectDraws(const CameraView& view, DrawList& out) {
    if (_points.size() < 2) return;
    // The floor keeps the division below defined when time is zero or negative.
    const float life = std::max(1e-4f, time);
    std::vector<RibbonPoint> rp;
    rp.reserve(_points.size());
    // Newest first: the ribbon starts at the object.
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) {
        // With time 0.5, an age of 0.25 gives t = 0.5, so widths 0.2 and 0 blend to 0.1.
        const float t = std::clamp(it->age / life, 0.0f, 1.0f);
        rp.push_back(RibbonPoint{ToWorld(it->position),
                                 math::LerpUnclamped(startWidth, endWidth, t) * widthMultiplier,
                                 Lerp(startColor, endColor, t)});
    }
    Ribbon::Build(rp, &view, Vec3(0, 0, -1), false, _mesh);
    if (_mesh.indices.empty()) return;
    // The matrix is the identity because the ribbon points are already in world space.
    out.Add(&_mesh, &DrawMaterial(), Mat4(1.0f), sortingOrder, view.Depth(_mesh.GetBounds().center));
}

}  // namespace engine
