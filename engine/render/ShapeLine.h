#pragma once
// A straight line of some thickness between two points of the local XY plane, its colour blending
// from start to end; optionally with round ends.
#include "engine/render/ShapeRenderer.h"

namespace engine {

class ShapeLine : public ShapeRenderer {
  public:
    Vec3 start{0.0f};
    Vec3 end{1.0f, 0.0f, 0.0f};
    float thickness = 0.05f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool roundCaps = false;

    void SetColor(const Color& c) { startColor = endColor = c; }

  protected:
    void Build(Mesh& mesh) const override;
    bool Changed() const override;

  private:
    struct Values {
        Vec3 start, end;
        float thickness;
        Color startColor, endColor;
        bool roundCaps;
        bool operator==(const Values&) const = default;
    };
    Values Current() const { return {start, end, thickness, startColor, endColor, roundCaps}; }
    mutable Values _built{};
};

}  // namespace engine
