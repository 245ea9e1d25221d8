#pragma once
// A line through many points of the local XY plane, each point with its own colour and thickness.
#include <vector>

#include "engine/render/ShapeRenderer.h"

namespace engine {

class ShapePolyline : public ShapeRenderer {
  public:
    struct Point {
        Vec3 position{0.0f};
        Color color = Color::White();
        float thickness = 0.05f;
        bool operator==(const Point&) const = default;
    };

    std::vector<Point> points;
    bool closed = false;

  protected:
    void Build(Mesh& mesh) const override;
    bool Changed() const override;

  private:
    mutable std::vector<Point> _builtPoints;
    mutable bool _builtClosed = false;
    mutable bool _first = true;
};

}  // namespace engine
