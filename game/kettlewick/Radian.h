#pragma once
// An angle in radians that stays within [-pi, pi] as it is set and added to.
namespace Kettlewick {

class Radian {
  public:
    Radian() = default;
    explicit Radian(float value) { SetAngle(value); }

    // Sets the angle, wrapped into [-pi, pi].
    void SetAngle(float value);
    // The angle of the vector from (fromX, fromY) to (toX, toY).
    void SetAngle(float fromX, float fromY, float toX, float toY);
    // Sets the angle as it is, without wrapping.
    void SetAngleOverride(float value) { _value = value; }
    // Adds to the angle, wrapping into [-pi, pi]. Adding 0 changes nothing.
    void Add(float addValue);

    float Value() const { return _value; }
    float ToDegrees() const;
    float Cos() const;
    float Sin() const;

  private:
    float _value = 0.0f;
};

}  // namespace Kettlewick
