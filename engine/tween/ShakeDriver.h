#pragma once
// A shake: the value jumps between random offsets around its start and ends exactly on the start.
//
// strength is the largest offset on each axis (units, or degrees for rotation); vibrato is direction
// changes per second; randomness (0..180 degrees) is how far each new direction may stray from the
// opposite of the previous one (0 = a straight back-and-forth); with fadeOut the offsets shrink toward
// the end. The offsets come from the shake's own generator, so a shake never disturbs the game's draws.
// Position is local; rotation is in degrees about the object's own axes.
#include <string_view>
#include <vector>

#include "engine/tween/TransformBinding.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

class RandomGenerator;

class ShakeDriver final : public TweenDriver {
  public:
    enum Channel : int { Position = 0, Rotation = 1 };

    ShakeDriver(Transform& transform, Channel channel, float duration, const Vec3& strength, int vibrato,
                float randomness, bool fadeOut);

    bool Alive() const override { return _binding.Alive(); }
    void Begin(bool relative) override;
    void Apply(float eased, int cycle) override;
    bool Shakes(const Transform* transform, int channel) const override {
        return transform == _binding.transform && channel == _channel;
    }
    std::string_view Kind() const override { return "shake"; }

    // The offset at progress x in [0, 1] (zero at both ends).
    Vec3 Offset(float x) const;
    const std::vector<Vec3>& Points() const { return _points; }

    // The generator every shake draws from (reseeded by tests for repeatable shakes).
    static RandomGenerator& Generator();

  private:
    TransformBinding _binding;
    Channel _channel;
    std::vector<Vec3> _points;  // offsets, from zero through the random ones back to zero
    Vec3 _startPosition{0.0f};
    Quat _startRotation = math::Identity();
};

}  // namespace engine
