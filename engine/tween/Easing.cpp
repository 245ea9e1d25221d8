/*
 * Turns a tween's linear progress into eased progress with one stateless formula per curve, picked
 * by the switch in Evaluate. Evaluate answers both ends itself, so the formulas need not be exact
 * there. The bounce curves are built by mirroring and halving OutBounce, and the flash variants
 * pass an already eased progress to FlashCurve. Name and Parse share one table indexed by the
 * enum's integer value.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine::Easing {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
float InOutPow(float t, int n) {
    // The factor 2^(n-1) makes the halves meet at 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 =
    // 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    if (t < 0.5f) return Pow(2.0f, n - 1) * Pow(t, n);
    return 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four arcs of one parabola. n1 is d1 squared, so the first arc reaches 1 at t = 1 / d1. The later
// arcs are centred on their own low point and raised to touch 1 at both edges: the second bottoms
// out at 0.75, and its edges add 7.5625 * (0.5 / 2.75)^2 = 0.25.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t >= 1.0f) return 1.0f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

struct ElasticShape {
    float amplitude;
    float period;
    float shift;  // where in its period the sine starts, so that the curve meets its ends
};

// An amplitude below 1 is raised to 1 because asin has no result for arguments above 1. The shift
// makes the sine equal -1 / amplitude at time zero, which cancels the amplitude there; amplitude 1
// with period 0.3 gives a shift of 0.075.
ElasticShape Elastic(float overshoot, float period, float defaultPeriod) {
    ElasticShape e;
    e.amplitude = (std::isnan(overshoot) || overshoot < 1.0f) ? 1.0f : overshoot;
    e.period = (std::isnan(period) || period <= 0.0f) ? defaultPeriod : period;
    e.shift = e.period / kTwoPi * std::asin(1.0f / e.amplitude);
    return e;
}

// NaN alone means unset: an explicit 0 is kept and gives a plain cubic without any swing.
float BackOvershoot(float overshoot) {
    return std::isnan(overshoot) ? kDefaultOvershoot : overshoot;
}

// The flash family: a triangle wave of n strokes (odd strokes run toward the end value, even ones back
// toward the start) laid over a base curve's progress, so the value blinks between its ends and lands
// on the end value. The power bends the depth of the strokes over time.
float FlashCurve(float progress, float overshoot, float period) {
    int n = 1;
    // lround takes halves away from zero, so even counts go up to the next odd one: 2 gives 3 and
    // 4 gives 5.
    if (!std::isnan(overshoot) && overshoot > 1.0f)
        n = 2 * static_cast<int>(std::lround((overshoot - 1.0f) / 2.0f)) + 1;
    const float s = progress * static_cast<float>(n);
    // ceil counts a stroke boundary as the end of the stroke before it, so progress 1 is the last,
    // odd stroke at full height. The clamp covers progress 0, where ceil gives 0. With n = 3,
    // progress 0.4 gives s = 1.2, k = 2, f = 0.2 and a height of 0.8.
    int k = static_cast<int>(std::ceil(s));
    k = std::clamp(k, 1, n);
    const float f = s - static_cast<float>(k - 1);
    const float tri = (k % 2 == 1) ? f : 1.0f - f;
    const float power = std::isnan(period) ? 0.0f : std::clamp(period, -1.0f, 1.0f);
    if (power > 0.0f) {
        // Later strokes no longer fall all the way back: the floor rises with progress.
        const float floor = power * progress;
        // At power 1 and progress 0.5 a trough stops at 0.5, while peaks still reach 1.
        return floor + (1.0f - floor) * tri;
    }
    if (power < 0.0f) {
        // Early strokes are weaker: the ceiling grows to full height with progress.
        const float ceiling = 1.0f + power * (1.0f - progress);
        // At power -1 and progress 0.25 a peak reaches 0.25; at progress 1 the ceiling is 1, so
        // the end value is still met.
        return ceiling * tri;
    }
    return tri;
}

// The order must match the declaration of Ease, since both lookups convert between index and enum
// value by a plain cast.
constexpr std::array<std::string_view, kCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce", "Flash",     "InFlash",   "OutFlash",   "InOutFlash",
};

}  // namespace

float Evaluate(Ease ease, float t, float overshoot, float period) {
    // Both ends are exact for every curve, whatever rounding the formulas would give.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // Near t = 0 this tends to 2^-10, about 0.001, so the exact 0 comes from the early
            // return above.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack: {
            const float c1 = BackOvershoot(overshoot);
            // With the default overshoot this dips to about -0.1 near t = 0.42 before it rises.
            return (c1 + 1.0f) * t * t * t - c1 * t * t;
        }
        case Ease::OutBack: {
            const float c1 = BackOvershoot(overshoot);
            const float u = t - 1.0f;
            return 1.0f + (c1 + 1.0f) * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            // Drawing each half at half height would also halve the swing; the larger overshoot
            // restores it to about 0.1 at the default.
            const float c2 = BackOvershoot(overshoot) * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return (u * u * ((c2 + 1.0f) * u - c2)) / 2.0f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            const ElasticShape e = Elastic(overshoot, period, 0.3f);
            const float u = t - 1.0f;
            return -(e.amplitude * std::exp2(10.0f * u) * std::sin((u - e.shift) * kTwoPi / e.period));
        }
        case Ease::OutElastic: {
            const ElasticShape e = Elastic(overshoot, period, 0.3f);
            return e.amplitude * std::exp2(-10.0f * t) * std::sin((t - e.shift) * kTwoPi / e.period) + 1.0f;
        }
        case Ease::InOutElastic: {
            const ElasticShape e = Elastic(overshoot, period, 0.45f);
            // u is 0 at the midpoint, where the sine is -1 / amplitude, so both branches give 0.5
            // and join without a jump.
            const float u = 2.0f * t - 1.0f;
            const float wave = std::sin((u - e.shift) * kTwoPi / e.period);
            if (u < 0.0f) return -0.5f * e.amplitude * std::exp2(10.0f * u) * wave;
            return 0.5f * e.amplitude * std::exp2(-10.0f * u) * wave + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::Flash:
            return FlashCurve(t, overshoot, period);
        case Ease::InFlash:
            // Strokes are counted in eased progress, so their durations differ: with three strokes
            // the first ends at t * t = 1/3, about t = 0.58.
            return FlashCurve(InPow(t, 2), overshoot, period);
        case Ease::OutFlash:
            return FlashCurve(OutPow(t, 2), overshoot, period);
        case Ease::InOutFlash:
            return FlashCurve(InOutPow(t, 2), overshoot, period);
    }
    // Reached for a value outside the enumerators, which then behaves as Linear, matching the
    // fallback in Name.
    return t;
}

std::string_view Name(Ease ease) {
    const int i = static_cast<int>(ease);
    return (i >= 0 && i < kCount) ? kNames[static_cast<std::size_t>(i)] : std::string_view("Linear");
}

std::optional<Ease> Parse(std::string_view name) {
    auto equalNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        // tolower is undefined for negative values other than EOF, hence the casts for a char that
        // may be signed.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (int i = 0; i < kCount; ++i)
        if (equalNoCase(kNames[static_cast<std::size_t>(i)], name)) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine::Easing
