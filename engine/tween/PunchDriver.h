#pragma once
// A punch: the value jumps toward start + punch and springs back and forth around its start, each
// swing smaller than the last, and ends exactly on the start value.
//
// vibrato is swings per second (at least one swing out and back); elasticity (0..1) is how far the
// swings go past the start on the other side (0 = only out and back, 1 = as far as on the punch side).
// Position and scale are local; a rotation punch is in degrees about the object's own axes.
#include <string_view>

#include "engine/tween/TransformBinding.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

class PunchDriver final : public TweenDriver {
  public:
    enum class Channel { Position, Scale, Rotation };

    PunchDriver(Transform& transform, Channel channel, const Vec3& punch, float duration, int vibrato,
                float elasticity);

    bool Alive() const override { return _binding.Alive(); }
    void Begin(bool relative) override;
    void Apply(float eased, int cycle) override;
    std::string_view Kind() const override { return "punch"; }

    // The punch's offset at progress x in [0, 1], as a fraction of the punch (for tests and tools).
    float Wave(float x) const;
    int Swings() const { return _swings; }

  private:
    TransformBinding _binding;
    Channel _channel;
    Vec3 _punch;
    float _elasticity;
    int _swings;  // half oscillations: out, back past the start, out again, ...
    Vec3 _startVector{0.0f};
    Quat _startRotation = math::Identity();
};

}  // namespace engine
