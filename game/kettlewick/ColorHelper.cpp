/*
 * Converts colours to L*a*b* through linear RGB and XYZ, and measures their difference as a
 * distance there.
 */
#include "game/kettlewick/ColorHelper.h"

#include <cmath>

namespace Kettlewick {
namespace {

// Undoes the sRGB curve and scales to 0..100, the scale of the white point divided by below.
double Linear(double c) {
    return (c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92) * 100.0;
}

// The straight piece near zero makes black come out right: F(0) = 16/116, so L* = 116 * 16/116 -
// 16 = 0.
double F(double t) {
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

}  // namespace

std::array<double, 3> ColorHelper::RGBtoLABColors(const engine::Color& color) {
    const double r = Linear(color.r), g = Linear(color.g), b = Linear(color.b);
    const double x = (r * 0.4124 + g * 0.3576 + b * 0.1805) / 95.047;
    const double y = (r * 0.2126 + g * 0.7152 + b * 0.0722) / 100.0;
    const double z = (r * 0.0193 + g * 0.1192 + b * 0.9505) / 108.883;
    const double fx = F(x), fy = F(y), fz = F(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ColorHelper::CalculateDeltaE(const engine::Color& x, const engine::Color& y) {
    const auto a = RGBtoLABColors(x);
    const auto b = RGBtoLABColors(y);
    const double dl = a[0] - b[0], da = a[1] - b[1], db = a[2] - b[2];
    return std::sqrt(dl * dl + da * da + db * db);
}

}  // namespace Kettlewick
