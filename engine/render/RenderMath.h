#pragma once
// Small helpers the renderer's parts share: boxes through matrices, colour space conversions.
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine::render_math {

// The axis-aligned box around a box carried through a matrix.
inline Bounds TransformBounds(const Bounds& b, const Mat4& m) {
    const Vec3 c = Vec3(m * Vec4(b.center, 1.0f));
    Vec3 e(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * b.extents[j];
    return Bounds{c, e};
}

inline Bounds BoundsFromMinMax(const Vec3& lo, const Vec3& hi) {
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The smallest box holding both.
inline Bounds Union(const Bounds& a, const Bounds& b) {
    return BoundsFromMinMax(glm::min(a.center - a.extents, b.center - b.extents),
                            glm::max(a.center + a.extents, b.center + b.extents));
}

// Display (sRGB) to linear light and back, per channel.
float SrgbToLinear(float c);
float LinearToSrgb(float c);
inline Vec3 SrgbToLinear(const Color& c) {
    return Vec3(SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b));
}

}  // namespace engine::render_math
