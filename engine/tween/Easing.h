#pragma once
// Easing curves: map the linear progress t in [0, 1] of a tween to the progress of its value.
//
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1. Back, Elastic and the Flash family take
// two optional parameters (NaN = the curve's own default):
//   Back      overshoot: how far the value swings past its ends (default 1.70158, about 10 %)
//   Elastic   overshoot = amplitude (default 1, never less than 1), period (default 0.3; 0.45 InOut)
//   Flash     overshoot = number of flashes (rounded to the nearest odd whole number, default 1, so the
//             value always lands on its end), period = power in [-1, 1]: 0 keeps every flash full,
//             1 makes the later flashes shallower, -1 makes the early flashes weaker
// Curves may leave [0, 1] in between (Back, Elastic): values are extrapolated, not clamped.
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

namespace Easing {

inline constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kDefaultOvershoot = 1.70158f;
// Every ease, in declaration order (for tables and content validation).
inline constexpr int kCount = static_cast<int>(Ease::InOutFlash) + 1;

float Evaluate(Ease ease, float t, float overshoot = kUnset, float period = kUnset);

// The ease's name as content writes it ("InOutExpo"); Parse also accepts any letter case.
std::string_view Name(Ease ease);
std::optional<Ease> Parse(std::string_view name);

}  // namespace Easing
}  // namespace engine
