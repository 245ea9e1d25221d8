#pragma once
// What a tween moves. The runner owns the timing (delay, loops, ease); a driver turns the eased
// progress into a value and writes it. Drivers never outlive their tween.
#include <string_view>

#include "engine/tween/TweenTypes.h"

namespace engine {

class Transform;

class TweenDriver {
  public:
    virtual ~TweenDriver() = default;

    // False once whatever the driver writes to is gone; the tween is then killed without touching it.
    virtual bool Alive() const { return true; }
    // The tween starts (after its delay): capture the start value. With relative, the value given at
    // creation is an offset from the start value.
    virtual void Begin(bool relative) = 0;
    // Turns the tween into a "from" tween at setup: the current value becomes the end, the creation
    // value (or `from`, when given) the start, applied at once. False when the driver cannot do it or
    // `from` has the wrong kind.
    virtual bool MakeFrom(bool /*relative*/, const TweenValue* /*from*/) { return false; }
    // Writes the value at eased progress (0 = start, 1 = end, may overshoot) of the given cycle; cycle
    // counts how many changes an incremental loop has already added.
    virtual void Apply(float eased, int cycle) = 0;
    // The distance one cycle covers, for speed-based durations (0 = not measurable).
    virtual float Magnitude() const { return 0.0f; }
    // Whether this driver shakes `transform` on `channel` (a new shake finishes the running one).
    virtual bool Shakes(const Transform* /*transform*/, int /*channel*/) const { return false; }
    // For diagnostic lines.
    virtual std::string_view Kind() const = 0;
};

}  // namespace engine
