#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, bool closed, int subdivisions)
    : _points(std::move(points)),
      _closed(closed && _points.size() > 2),
      _subdivisions(std::max(1, subdivisions)) {
    const int segments = SegmentCount();
    _distances.reserve(static_cast<std::size_t>(segments * _subdivisions + 1));
    _distances.push_back(0.0f);
    Vec3 previous = _points.empty() ? Vec3(0.0f) : _points.front();
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= _subdivisions; ++k) {
            const Vec3 p = Evaluate(s, static_cast<float>(k) / static_cast<float>(_subdivisions));
            _distances.push_back(_distances.back() + glm::length(p - previous));
            previous = p;
        }
    }
}

int CatmullRomPath::SegmentCount() const {
    const int n = static_cast<int>(_points.size());
    if (n < 2) return 0;
    return _closed ? n : n - 1;
}

Vec3 CatmullRomPath::Control(int i) const {
    const int n = static_cast<int>(_points.size());
    if (_closed) return _points[static_cast<std::size_t>(((i % n) + n) % n)];
    if (i < 0) return _points[0] * 2.0f - _points[1];
    if (i >= n)
        return _points[static_cast<std::size_t>(n - 1)] * 2.0f - _points[static_cast<std::size_t>(n - 2)];
    return _points[static_cast<std::size_t>(i)];
}

Vec3 CatmullRomPath::Evaluate(int segment, float u) const {
    if (_points.empty()) return Vec3(0.0f);
    if (_points.size() == 1) return _points[0];
    const Vec3 p0 = Control(segment - 1);
    const Vec3 p1 = Control(segment);
    const Vec3 p2 = Control(segment + 1);
    const Vec3 p3 = Control(segment + 2);
    // Exact at the segment's ends, so the curve meets its points whatever the rounding in between.
    if (u <= 0.0f) return p1;
    if (u >= 1.0f) return p2;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vec3 CatmullRomPath::PointAtDistance(float distance) const {
    if (_points.empty()) return Vec3(0.0f);
    const int segments = SegmentCount();
    if (segments == 0) return _points[0];
    const float length = Length();
    if (distance <= 0.0f || length <= 0.0f) return _points[0];
    if (distance >= length) return Evaluate(segments - 1, 1.0f);
    // The subdivision whose stretch holds the distance; then the curve parameter in it, by the
    // fraction of that stretch's length.
    auto it = std::upper_bound(_distances.begin(), _distances.end(), distance);
    const auto j = static_cast<int>(std::distance(_distances.begin(), it)) - 1;
    const float a = _distances[static_cast<std::size_t>(j)];
    const float b = _distances[static_cast<std::size_t>(j + 1)];
    const int segment = j / _subdivisions;
    const float step = 1.0f / static_cast<float>(_subdivisions);
    const float u0 = static_cast<float>(j % _subdivisions) * step;
    if (b <= a) return Evaluate(segment, u0);
    // The table holds chords, so inside one subdivision the distance from its first point is the
    // chord too. The curve's own speed varies within a subdivision, so the parameter is found by a
    // few steps of false position rather than read off linearly (which would wobble the speed).
    const Vec3 origin = Evaluate(segment, u0);
    const float want = distance - a;
    float lo = u0, hi = u0 + step;
    float gLo = -want, gHi = (b - a) - want;
    float u = u0 + step * (want / (b - a));
    for (int k = 0; k < 6; ++k) {
        const float g = glm::length(Evaluate(segment, u) - origin) - want;
        if (std::fabs(g) < 1e-6f) break;
        if (g < 0) {
            lo = u;
            gLo = g;
        } else {
            hi = u;
            gHi = g;
        }
        u = gHi > gLo ? lo + (hi - lo) * (-gLo / (gHi - gLo)) : (lo + hi) * 0.5f;
    }
    return Evaluate(segment, u);
}

float CatmullRomPath::DistanceAtPoint(int i) const {
    if (_distances.empty() || i <= 0) return 0.0f;
    const auto k = static_cast<std::size_t>(std::min(i, SegmentCount()) * _subdivisions);
    return _distances[std::min(k, _distances.size() - 1)];
}

}  // namespace engine
