#pragma once
// How a planet turns: an authored description of one rotation tween, as content writes it. The
// level's rotation pattern turns it into a tween on the level's transform.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenTypes.h"

namespace engine {
class Object;
}

namespace game {

struct RotationDescription {
    enum class Kind { Rotate, LocalRotate };  // world-space or local-space rotation

    // One key of a custom easing curve: progress in time (0..1) to progress of the value, with the
    // slopes on either side (a Hermite curve, like an animation curve).
    struct CurveKey {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    Kind kind = Kind::Rotate;
    engine::Vec3 endValue{0.0f};  // Euler angles, degrees
    float duration = 1.0f;
    engine::RotateMode rotateMode = engine::RotateMode::Fast;
    bool isFrom = false;
    bool isRelative = false;
    engine::Ease easeType = engine::Ease::OutQuad;
    // When not empty the tween eases along this curve instead of easeType.
    std::vector<CurveKey> easeCurve;
    int loops = 1;  // -1: for ever
    engine::LoopType loopType = engine::LoopType::Restart;
    float delay = 0.0f;
    std::string id;
    bool autoKill = true;
    bool isIndependentUpdate = false;    // unscaled time
    bool isSpeedBased = false;           // the duration is degrees per second
    engine::Ref<engine::Object> target;  // the tween's target; none: the pattern's own object

    // The curve's value at t (clamped to its first and last keys); t itself without keys.
    float EvaluateCurve(float t) const;
};

}  // namespace game
