/*
 * Converts single colour channels between sRGB and linear light, using a straight line near black
 * and a power curve above.
 */
#include "engine/render/RenderMath.h"

#include <cmath>

namespace engine::render_math {

float SrgbToLinear(float c) {
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float c) {
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace engine::render_math
