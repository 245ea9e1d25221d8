/*
 * Keeps a body's settings and motion state and passes changes on to the physics world it is
 * registered with. Velocities live in the Bullet body while one exists and in the component's own
 * fields otherwise. Forces are only summed here, by mode, until a step takes them. Setters that
 * alter how the body is built end in Changed, while those that move it write the transform and
 * then have the world teleport the body.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (_physics) _physics->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().AddBody(*this);
}

void RigidBody::OnDisable() {
    if (_physics) _physics->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
    if (_physics) _physics->RemoveBody(*this);
}

void RigidBody::Changed() {
    if (_physics) _physics->BodyChanged(*this);
}

void RigidBody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused too: NaN <= 0 is false and would slip
    // through. Zero is refused as well, though the drags accept it.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning(Log::Cat("RigidBody on '", GetObject().name, "': mass ", mass,
                              " must be finite and > 0; kept ", _mass));
        return;
    }
    if (mass == _mass) return;
    _mass = mass;
    Changed();
}

void RigidBody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Warning(
            Log::Cat("RigidBody on '", GetObject().name, "': drag ", drag, " must be finite and >= 0"));
        return;
    }
    _drag = drag;
}

void RigidBody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Warning(Log::Cat("RigidBody on '", GetObject().name, "': angular drag ", drag,
                              " must be finite and >= 0"));
        return;
    }
    _angularDrag = drag;
}

void RigidBody::SetUseGravity(bool use) {
    if (use == _useGravity) return;
    _useGravity = use;
    // Gravity goes straight to the Bullet body, with no call to Changed. A kinematic body gets
    // zero whatever the flag says.
    if (_bt && _physics)
        _bt->setGravity(use && !_isKinematic ? ToBt(_physics->Gravity()) : btVector3(0, 0, 0));
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    if (kinematic) {
        // Pushes gathered while the body was dynamic are dropped, or they would still be in the
        // sums when it is let go again.
        _force = _acceleration = _impulse = _velocityChange = Vec3(0.0f);
    } else {
        // Bullet gives a kinematic body the velocity of its last move; a body let go (a ball carried
        // by its launcher, a bubble waiting in place) starts from rest.
        _velocity = _angularVelocity = Vec3(0.0f);
        // Clearing the fields is not enough, since Velocity and AngularVelocity read the Bullet
        // body whenever there is one.
        if (_bt) {
            _bt->setLinearVelocity(btVector3(0, 0, 0));
            _bt->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    Changed();
}

void RigidBody::SetDetectCollisions(bool detect) {
    if (detect == _detectCollisions) return;
    _detectCollisions = detect;
    Changed();
}

void RigidBody::SetExcludeLayers(LayerMask layers) {
    if (layers == _excludeLayers) return;
    _excludeLayers = layers;
    Changed();
}

void RigidBody::SetFreezeRotation(bool freeze) {
    if (freeze == _freezeRotation) return;
    _freezeRotation = freeze;
    if (freeze) _angularVelocity = Vec3(0.0f);
    if (_bt) {
        // A zero angular factor keeps torques and contacts from adding spin but leaves existing
        // spin alone, so that is cleared separately.
        _bt->setAngularFactor(freeze ? 0.0f : 1.0f);
        if (freeze) _bt->setAngularVelocity(btVector3(0, 0, 0));
    }
}

Vec3 RigidBody::Velocity() const {
    return _bt ? FromBt(_bt->getLinearVelocity()) : _velocity;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Warning(Log::Cat("RigidBody on '", GetObject().name, "': a velocity must be finite; ignored"));
        return;
    }
    if (!_bt) {
        _velocity = velocity;
        return;
    }
    _bt->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a sleeping Bullet body by itself, so the world is asked to.
    // Kinematic bodies are left out.
    if (!_isKinematic && _physics) _physics->WakeBody(*this);
}

Vec3 RigidBody::AngularVelocity() const {
    return _bt ? FromBt(_bt->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Warning(
            Log::Cat("RigidBody on '", GetObject().name, "': an angular velocity must be finite; ignored"));
        return;
    }
    // A frozen body takes zero in place of the requested spin, without a warning.
    const Vec3 v = _freezeRotation ? Vec3(0.0f) : velocity;
    if (!_bt) {
        _angularVelocity = v;
        return;
    }
    _bt->setAngularVelocity(ToBt(v));
    if (!_isKinematic && _physics) _physics->WakeBody(*this);
}

Vec3 RigidBody::Position() const {
    return GetTransform().Position();
}

void RigidBody::SetPosition(const Vec3& position) {
    if (!Finite(position)) {
        Log::Warning(Log::Cat("RigidBody on '", GetObject().name, "': a position must be finite; ignored"));
        return;
    }
    // The transform must be written first: TeleportBody is handed no pose, only the body.
    GetTransform().SetPosition(position);
    if (_physics) _physics->TeleportBody(*this);
}

Quat RigidBody::Rotation() const {
    return GetTransform().Rotation();
}

void RigidBody::SetRotation(const Quat& rotation) {
    // Rotating by a quaternion assumes unit length, so one such as (0, 0, 0, 2) is scaled back to
    // length 1.
    GetTransform().SetRotation(glm::normalize(rotation));
    if (_physics) _physics->TeleportBody(*this);
}

Vec3 RigidBody::WorldCenterOfMass() const {
    const Transform& t = GetTransform();
    // Until a shape is assembled there is no offset to apply, so the body's origin stands in.
    // Afterwards the offset turns with the body: at (5, 0, 0), turned 90 degrees about z, an
    // offset of (1, 0, 0) gives (5, 1, 0).
    if (!_assembled) return t.Position();
    return t.Position() + t.Rotation() * _shapePosition;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning(Log::Cat("RigidBody on '", GetObject().name, "': a force must be finite; ignored"));
        return;
    }
    if (_isKinematic) return;
    // Each mode has its own sum, so calls between steps add up: two forces of (0, 3, 0) leave (0,
    // 6, 0) in _force.
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            break;
        case ForceMode::Acceleration:
            _acceleration += force;
            break;
        case ForceMode::Impulse:
            _impulse += force;
            break;
        case ForceMode::VelocityChange:
            _velocityChange += force;
            break;
    }
    _hasPending = true;
    WakeUp();
}

void RigidBody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (_isKinematic) return;
    if (!std::isfinite(force) || !Finite(centre) || !std::isfinite(radius) ||
        !std::isfinite(upwardsModifier)) {
        Log::Warning(
            Log::Cat("RigidBody on '", GetObject().name, "': an explosion needs finite values; ignored"));
        return;
    }
    const Vec3 com = WorldCenterOfMass();
    float distance = glm::length(com - centre);
    if (!_attached.empty()) {
        // Starts at infinity so that the first collider always replaces it; the nearest one then
        // sets the strength, however far off the centre of mass is.
        distance = std::numeric_limits<float>::infinity();
        for (const Collider* c : _attached)
            distance = std::min(distance, glm::length(c->ClosestPoint(centre) - centre));
    }
    if (radius > 0 && distance > radius) return;
    // With force 100 and radius 10, a distance of 4 leaves 100 * (1 - 0.4) = 60. At exactly 10 the
    // push is zero, yet it still goes through AddForce and wakes the body.
    const float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
    // Lowering the centre tilts the push upward without changing the strength, which was measured
    // from the true centre. A centre of mass at (3, 0, 0), a blast at the origin and a modifier of
    // 4 give (3, 4, 0), so a strength of 60 becomes (36, 48, 0).
    const Vec3 away = com - (centre - Vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(away);
    if (length < 1e-5f) return;  // no direction to push in
    AddForce(away * (strength / length), mode);
}

void RigidBody::Sleep() {
    // Outside a world the wish is only remembered, and a later WakeUp cancels it.
    if (_physics)
        _physics->SleepBody(*this);
    else
        _sleepRequested = true;
}

void RigidBody::WakeUp() {
    _sleepRequested = false;
    if (_physics) _physics->WakeBody(*this);
}

// Which state counts depends on who moves the body: the remembered request before it is built,
// Bullet's activation state while it is in the Bullet world, and the _sleeping flag while it is
// built but kept out.
bool RigidBody::IsSleeping() const {
    if (_isKinematic) return false;
    if (!_bt || !_assembled) return _sleepRequested;
    if (_inBullet) return _bt->getActivationState() == ISLAND_SLEEPING;
    return _sleeping;
}

}  // namespace engine
