#pragma once
// Builds a strip of quads along a polyline, each point with its own width and colour. Lines and
// trails use it: facing the camera (View) or lying in a plane given by a normal (flat UI lines).
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class CameraView;
class Mesh;

struct RibbonPoint {
    Vec3 position{0.0f};
    float width = 0.1f;
    Color color;
};

class Ribbon {
  public:
    // Replaces the mesh's contents. With a view, the strip turns to face it; otherwise it lies across
    // planeNormal. Fewer than two distinct points leave the mesh empty. With loop, the last point joins
    // the first.
    static void Build(const std::vector<RibbonPoint>& points, const CameraView* view, const Vec3& planeNormal,
                      bool loop, Mesh& out);
};

}  // namespace engine
