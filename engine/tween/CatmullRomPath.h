#pragma once
// A Catmull-Rom curve through 3D points, measured so that it can be followed at constant speed.
//
// The curve passes through every point. Each segment between two points is measured with a fixed
// number of subdivisions; a distance along the path is turned into the curve parameter through that
// table, so equal distances cover equal stretches of the real curve. An open path continues its end
// segments straight out for their tangents; a closed path runs from the last point back to the first.
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class CatmullRomPath {
  public:
    static constexpr int kDefaultSubdivisions = 10;

    CatmullRomPath() = default;
    CatmullRomPath(std::vector<Vec3> points, bool closed, int subdivisions = kDefaultSubdivisions);

    const std::vector<Vec3>& Points() const { return _points; }
    bool Closed() const { return _closed; }
    int SegmentCount() const;
    float Length() const { return _distances.empty() ? 0.0f : _distances.back(); }

    // The point at a distance along the path (clamped to the path), and at a fraction of its length.
    Vec3 PointAtDistance(float distance) const;
    Vec3 PointAtFraction(float fraction) const { return PointAtDistance(fraction * Length()); }
    // How far along the path point i lies (point count for a closed path: back at the start).
    float DistanceAtPoint(int i) const;
    // The raw curve: segment i from point i to point i + 1, u in [0, 1].
    Vec3 Evaluate(int segment, float u) const;

  private:
    Vec3 Control(int i) const;

    std::vector<Vec3> _points;
    bool _closed = false;
    int _subdivisions = kDefaultSubdivisions;
    std::vector<float> _distances;  // from the start, at every subdivision boundary
};

}  // namespace engine
