#pragma once
// Rotation by Euler angles (degrees), in one of the rotate modes.
//
// Fast and FastBeyond360 interpolate the Euler angles themselves from the start rotation's angles
// (Fast takes the shorter way round on each axis). The add modes leave the start rotation as it is and
// turn it further by the interpolated angles, about the world axes or about the object's own axes.
#include <string_view>

#include "engine/tween/TransformBinding.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

class EulerRotateDriver final : public TweenDriver {
  public:
    // local: the local rotation (ignored by WorldAxisAdd, which always turns about the world axes).
    EulerRotateDriver(Transform& transform, const Vec3& angles, RotateMode mode, bool local);

    bool Alive() const override { return _binding.Alive(); }
    void Begin(bool relative) override;
    bool MakeFrom(bool relative, const TweenValue* from) override;
    void Apply(float eased, int cycle) override;
    float Magnitude() const override { return glm::length(_to - _from); }
    std::string_view Kind() const override { return "rotation"; }

  private:
    bool AddsAngles() const { return _mode == RotateMode::WorldAxisAdd || _mode == RotateMode::LocalAxisAdd; }
    bool UsesWorld() const { return !_local || _mode == RotateMode::WorldAxisAdd; }
    Quat Read() const;
    void Write(const Quat& q);
    // For Fast: `to` moved by whole turns so that each axis takes the shorter way from `from`.
    static Vec3 Shortest(const Vec3& from, const Vec3& to);

    TransformBinding _binding;
    Vec3 _value;
    RotateMode _mode;
    bool _local;
    Quat _base = math::Identity();  // add modes: the rotation the angles are added to
    Vec3 _from{0.0f};               // angles at progress 0
    Vec3 _to{0.0f};                 // angles at progress 1
    bool _prepared = false;
};

}  // namespace engine
