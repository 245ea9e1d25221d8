#pragma once

namespace engine {

// How RigidBody::AddForce reads its vector.
enum class ForceMode {
    Force,           // newtons, acts during the next physics step only: dv = F / m * dt
    Acceleration,    // like Force but ignores the mass: dv = a * dt
    Impulse,         // newton-seconds, applied once at the next step: dv = J / m
    VelocityChange,  // applied once at the next step, ignores the mass: dv = v
};

}  // namespace engine
