#include "game/planet/RotationDescription.h"

namespace game {

float RotationDescription::EvaluateCurve(float t) const {
    if (easeCurve.empty()) return t;
    if (t <= easeCurve.front().time) return easeCurve.front().value;
    if (t >= easeCurve.back().time) return easeCurve.back().value;
    std::size_t i = 1;
    while (i < easeCurve.size() && easeCurve[i].time < t) ++i;
    const CurveKey& a = easeCurve[i - 1];
    const CurveKey& b = easeCurve[i];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (t - a.time) / span;
    const float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite basis; the tangents are slopes per unit of time, so they scale with the span.
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace game
