#pragma once
// A disc or a ring in the local XY plane, whole or only between two angles (radians, measured from
// +X towards +Y). A ring is `thickness` wide, centred on `radius`; a disc fills up to `radius` (a pie
// slice when the angles do not make a full turn). Rings may have round ends.
#include "engine/render/ShapeRenderer.h"

namespace engine {

class ShapeDisc : public ShapeRenderer {
  public:
    enum class Type { Disc, Ring };

    Type type = Type::Disc;
    float radius = 0.5f;
    float thickness = 0.1f;  // rings only
    float angleRadStart = 0.0f;
    float angleRadEnd = 2.0f * kPi;
    Color color = Color::White();
    // Discs: the centre's colour (a radial gradient); rings: the inner edge's colour.
    Color innerColor = Color::White();
    bool useInnerColor = false;
    bool roundCaps = false;
    int segmentsPerTurn = 96;

  protected:
    void Build(Mesh& mesh) const override;
    bool Changed() const override;

  private:
    struct Values {
        Type type;
        float radius, thickness, start, end;
        Color color, innerColor;
        bool useInner, roundCaps;
        int segments;
        bool operator==(const Values&) const = default;
    };
    Values Current() const {
        return {type,  radius,     thickness,     angleRadStart, angleRadEnd,
                color, innerColor, useInnerColor, roundCaps,     segmentsPerTurn};
    }
    mutable Values _built{};
};

}  // namespace engine
