#pragma once
// Follows a Catmull-Rom path that starts where the object is when the tween starts and passes through
// the given waypoints (offsets from that start when relative), at constant speed along the curve.
// With a look-ahead (a fraction of the path, e.g. 0.01) the object also turns to face along the path.
#include <string_view>
#include <vector>

#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TransformBinding.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

struct PathOptions {
    bool closed = false;  // back to the start point at the end
    bool local = false;   // waypoints in the parent's space (local position) instead of world space
    float lookAhead = 0;  // > 0: face the point this fraction of the path ahead
    Vec3 up{0.0f, 1.0f, 0.0f};
    int subdivisions = CatmullRomPath::kDefaultSubdivisions;
};

class PathDriver final : public TweenDriver {
  public:
    PathDriver(Transform& transform, std::vector<Vec3> waypoints, const PathOptions& options);

    bool Alive() const override { return _binding.Alive(); }
    void Begin(bool relative) override;
    void Apply(float eased, int cycle) override;
    float Magnitude() const override { return _path.Length(); }
    std::string_view Kind() const override { return "path"; }

    const CatmullRomPath& Path() const { return _path; }

  private:
    TransformBinding _binding;
    std::vector<Vec3> _waypoints;
    PathOptions _options;
    CatmullRomPath _path;
};

}  // namespace engine
