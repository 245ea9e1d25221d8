/*
 * Builds a smooth curve when the tween begins, then turns each eased progress value into a point
 * on it and, with a look-ahead, into a facing. Begin must run before Apply, which reads the curve
 * and never rebuilds it.
 */
#include "engine/tween/PathDriver.h"

#include <algorithm>
#include <cmath>

namespace engine {

PathDriver::PathDriver(Transform& transform, std::vector<Vec3> waypoints, const PathOptions& options)
    : _binding(transform), _waypoints(std::move(waypoints)), _options(options) {}

void PathDriver::Begin(bool relative) {
    // Relative waypoints are all offsets from the start, not from each other: start x = 1 with
    // offsets 2 and 5 gives points at 1, 3 and 6.
    Transform& t = *_binding.transform;
    const Vec3 start = _options.local ? t.LocalPosition() : t.Position();
    std::vector<Vec3> points;
    points.reserve(_waypoints.size() + 1);
    points.push_back(start);
    for (const Vec3& w : _waypoints) points.push_back(relative ? start + w : w);
    _path = CatmullRomPath(std::move(points), _options.closed, _options.subdivisions);
}

void PathDriver::Apply(float eased, int) {
    Transform& t = *_binding.transform;
    // A path cannot be extrapolated: overshooting eases hold at its ends.
    const float x = std::clamp(eased, 0.0f, 1.0f);
    const Vec3 p = _path.PointAtFraction(x);
    if (_options.local)
        t.SetLocalPosition(p);
    else
        t.SetPosition(p);
    if (_options.lookAhead <= 0.0f || _path.Length() <= 0.0f) return;
    Vec3 direction;
    const float ahead = x + _options.lookAhead;
    // With look-ahead 0.1 at progress 0.95, a closed path looks at 0.05, past the join.
    if (ahead <= 1.0f || _path.Closed()) {
        direction = _path.PointAtFraction(ahead > 1.0f ? ahead - 1.0f : ahead) - p;
    } else {
        // At the end of an open path: keep facing the way it arrived.
        direction = p - _path.PointAtFraction(std::max(0.0f, x - _options.lookAhead));
    }
    // A near-zero direction has no usable facing, so the rotation from before stays.
    if (glm::dot(direction, direction) < 1e-12f) return;
    const Quat facing = math::LookRotation(direction, _options.up);
    if (_options.local)
        t.SetLocalRotation(facing);
    else
        t.SetRotation(facing);
}

}  // namespace engine
