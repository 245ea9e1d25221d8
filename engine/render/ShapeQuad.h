#pragma once
// A rectangle in the local XY plane with a colour at each corner (a gradient when they differ),
// centred on the object unless the pivot says otherwise.
#include <array>

#include "engine/render/ShapeRenderer.h"

namespace engine {

class ShapeQuad : public ShapeRenderer {
  public:
    enum Corner { BottomLeft = 0, BottomRight = 1, TopRight = 2, TopLeft = 3 };

    float width = 1.0f;
    float height = 1.0f;
    // Where the object's origin sits in the rectangle: (0, 0) bottom left, (0.5, 0.5) centre.
    Vec2 pivot{0.5f, 0.5f};
    std::array<Color, 4> colors{Color::White(), Color::White(), Color::White(), Color::White()};

    void SetColor(const Color& c) { colors = {c, c, c, c}; }
    // Top and bottom colours (a vertical gradient).
    void SetVerticalGradient(const Color& bottom, const Color& top) { colors = {bottom, bottom, top, top}; }

  protected:
    void Build(Mesh& mesh) const override;
    bool Changed() const override;

  private:
    struct Values {
        float width, height;
        Vec2 pivot;
        std::array<Color, 4> colors;
        bool operator==(const Values&) const = default;
    };
    Values Current() const { return {width, height, pivot, colors}; }
    mutable Values _built{};
};

}  // namespace engine
