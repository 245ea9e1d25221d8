#pragma once
// Perceptual colour distances: CIELAB coordinates of an sRGB colour and the CIE 1976 difference.
#include <array>

#include "engine/math/Color.h"

namespace Kettlewick {

class ColorHelper {
  public:
    // L*, a*, b* of an sRGB colour (D65 white); alpha is ignored.
    static std::array<double, 3> RGBtoLABColors(const engine::Color& color);
    // The Euclidean distance of the two colours' L*a*b* coordinates.
    static double CalculateDeltaE(const engine::Color& x, const engine::Color& y);
};

}  // namespace Kettlewick
