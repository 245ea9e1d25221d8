#pragma once
// A body simulated by the physics world: it carries the colliders on its object and below (those not
// under a deeper body). Dynamic bodies move under gravity, forces and contacts and write their pose
// back into the transform after each step; kinematic ones follow their transform and push others.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/LayerMask.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;
class ContactTracker;

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    // Linear drag: after each step v *= max(0, 1 - drag * dt). Angular drag the same for spin.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    // Off: the body's colliders take part in no contact at all (it still moves and is still found by
    // queries).
    bool DetectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool detect);
    // Layers this body never meets, whatever the collision matrix says.
    LayerMask ExcludeLayers() const { return _excludeLayers; }
    void SetExcludeLayers(LayerMask layers);
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Radians per second about the vector's axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    // Teleports the body (and its transform) at once.
    Vec3 Position() const;
    void SetPosition(const Vec3& position);
    Quat Rotation() const;
    void SetRotation(const Quat& rotation);
    // The body's centre of mass in world space.
    Vec3 WorldCenterOfMass() const;

    // Ignored by kinematic bodies. Force and Acceleration act during the next physics step only.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A push away from centre (offset downward by upwardsModifier when choosing the direction) whose
    // strength falls off linearly to zero at radius, measured to the nearest point of the body's
    // colliders (to its centre of mass without colliders). A radius of zero or less does not fall off.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The colliders moving with this body, in creation order.
    const std::vector<Collider*>& AttachedColliders() const { return _attached; }
    bool IsInWorld() const { return _physics != nullptr; }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Collider;

    void Changed();  // a setting that decides how the body is built changed

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    bool _freezeRotation = false;
    LayerMask _excludeLayers;

    // State kept while no Bullet body exists (before entering the world, after leaving it).
    Vec3 _velocity{0.0f};
    Vec3 _angularVelocity{0.0f};
    // Accumulated until the next step.
    Vec3 _force{0.0f};
    Vec3 _acceleration{0.0f};
    Vec3 _impulse{0.0f};
    Vec3 _velocityChange{0.0f};
    bool _hasPending = false;
    bool _sleepRequested = false;

    PhysicsWorld* _physics = nullptr;
    int _listIndex = -1;
    std::unique_ptr<btRigidBody> _bt;
    std::unique_ptr<btCompoundShape> _compound;
    std::vector<Collider*> _attached;  // by sequence
    std::vector<Collider*> _parts;     // the colliders forming the Bullet shape (compound child order)
    bool _inBullet = false;            // _bt is in the Bullet world
    bool _assembled = false;           // _bt carries the shape of _parts
    bool _queued = false;              // waits in the world's list of bodies to assemble
    bool _detached = false;            // moved by the wrapper, without contacts
    bool _gated = false;               // collides, but nothing is near: out of Bullet for now
    int _gateIdle = 0;                 // steps in a row with nothing near
    int _gateIndex = -1;               // its entry in the contact gate's pass, -1 outside it
    bool _swarmed = false;             // out of Bullet, its velocity already stepped by the gate's solver
    bool _sleeping = false;            // detached bodies only
    Vec3 _stepVelocity{0.0f};          // the velocity going into the last step (before contacts)
    Vec3 _syncedPosition{0.0f};        // the transform pose as last synced
    Quat _syncedRotation = math::Identity();
    Quat _shapeRotation = math::Identity();  // single-part bodies: part pose relative to the body
    Vec3 _shapePosition{0.0f};
};

}  // namespace engine
