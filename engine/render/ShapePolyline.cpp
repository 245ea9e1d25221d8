/*
 * Flattens its points to z = 0 and lets Ribbon::Build make the mesh, after comparing them with a
 * copy of the last list.
 */
#include "engine/render/ShapePolyline.h"

#include "engine/render/Ribbon.h"

namespace engine {

// Without _first, a new empty open line would equal the empty copy and report no change.
bool ShapePolyline::Changed() const {
    if (!_first && points == _builtPoints && closed == _builtClosed) return false;
    _first = false;
    _builtPoints = points;
    _builtClosed = closed;
    return true;
}

void ShapePolyline::Build(Mesh& m) const {
    std::vector<RibbonPoint> rp;
    rp.reserve(points.size());
    for (const Point& p : points)
        rp.push_back(RibbonPoint{Vec3(p.position.x, p.position.y, 0), p.thickness, p.color});
    Ribbon::Build(rp, nullptr, Vec3(0, 0, -1), closed, m);
}

}  // namespace engine
