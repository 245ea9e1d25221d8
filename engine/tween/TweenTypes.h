#pragma once
// Small value types shared by the tween facility: loop and rotation modes and the values a "from"
// setting can carry.
#include <cstdint>
#include <variant>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

// How a looping tween starts its next cycle.
enum class LoopType {
    Restart,      // jump back to the start value
    Yoyo,         // run backward (the ease mirrored in time), then forward again
    Incremental,  // keep going: each cycle adds the change once more
};

// How an Euler rotation tween reads its target angles.
enum class RotateMode {
    Fast,           // the shortest turn on each axis (never more than 180 degrees)
    FastBeyond360,  // exactly the stated angles, so 0 -> 720 spins twice
    WorldAxisAdd,   // the angles are added on top of the start rotation, about the world axes
    LocalAxisAdd,   // the angles are added on top of the start rotation, about the object's own axes
};

// A value a tween can be told to start from (Euler angles travel as a Vec3).
using TweenValue = std::variant<float, Vec3, Quat, Color>;

// Addresses a tween or a sequence: a slot and the serial number the slot held when the handle was
// taken. Serials never repeat in a run, so a handle to a killed tween stays inert even after its slot
// is reused (also by another world's runner).
struct TweenId {
    uint32_t slot = 0;
    uint32_t serial = 0;  // 0 = none
    explicit operator bool() const { return serial != 0; }
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

}  // namespace engine
