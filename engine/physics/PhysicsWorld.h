#pragma once
// The 3D physics of one World (World::GetSystem<PhysicsWorld>()), on Bullet.
//
// Each fixed step (0.02 s):
//   1. colliders enabled since the last step enter the simulation; bodies whose set-up changed are
//      rebuilt;
//   2. poses of static colliders, kinematic bodies and moved dynamic bodies are pushed from their
//      transforms (scale included);
//   3. forces, impulses and velocity changes added since the last step are applied (continuous ones
//      act during this step only);
//   4. the world steps once by the fixed delta;
//   5. dynamic bodies write their poses back into their transforms;
//   6. drag: v *= max(0, 1 - drag * dt), likewise for spin;
//   7. trigger and collision messages (ContactTracker).
//
// Queries answer from the poses as last synced: a collider is seen from the moment it is enabled, at
// its pose then; transforms moved afterwards are seen from the next step (or SyncTransforms()).
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;

namespace engine {

class Collider;
class RigidBody;
class SphereHash;
class ContactTracker;

class PhysicsWorld : public System {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& GetWorld() const { return _world; }

    Vec3 Gravity() const { return _gravity; }
    void SetGravity(const Vec3& gravity);

    void FixedStep() override;
    void OnShutdown() override;

    // See Physics::SphereOverlap. The second form reuses the caller's vector.
    std::vector<Collider*> SphereOverlap(const Vec3& centre, float radius,
                                         LayerMask mask = LayerMask::Everything(),
                                         QueryTriggers triggers = QueryTriggers::Include);
    int SphereOverlap(const Vec3& centre, float radius, std::vector<Collider*>& out,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggers triggers = QueryTriggers::Include);
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = Physics::kInfinity,
                                      LayerMask mask = Physics::DefaultRaycastLayers(),
                                      QueryTriggers triggers = QueryTriggers::Include);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = Physics::kInfinity,
                                       LayerMask mask = Physics::DefaultRaycastLayers(),
                                       QueryTriggers triggers = QueryTriggers::Include);
    // Pushes moved transforms into the physics now instead of at the next step.
    void SyncTransforms();

    // Whether two colliders in the world may touch: not parts of one body, at least one attached to a
    // body, a trigger or a dynamic body among them, their layers meet, and neither body excludes the
    // other's layer.
    static bool MayMeet(const Collider& a, const Collider& b);

    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    // Collision objects inside Bullet (colliders waiting for the next step are not yet counted).
    int SimulatedObjectCount() const;
    // Pairs of colliders that touched at the last step.
    int TouchingPairCount() const;
    uint64_t StepCount() const { return _steps; }
    // Moving sphere bodies kept out of Bullet this step because nothing they may meet is within
    // reach (see the contact gate below).
    int GatedBodyCount() const { return _gatedCount; }

  private:
    friend class Collider;
    friend class RigidBody;
    friend class ContactTracker;
    struct Bullet;

    static constexpr int kColliderObject = 1;  // btCollisionObject user index: what the user pointer is
    static constexpr int kBodyObject = 2;

    // Called by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderShapeChanged(Collider& c);
    void RefreshShape(Collider& c);
    void ColliderLayerChanged(Collider& c);
    void ColliderMaterialChanged(Collider& c);
    // Bounciness and friction of the Bullet object standing for the collider, or for the body's parts.
    static void ApplySurface(btCollisionObject& object, const Collider& c);
    void ApplyBodySurface(RigidBody& b);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void BodyChanged(RigidBody& b);
    void WakeBody(RigidBody& b);
    void SleepBody(RigidBody& b);
    void TeleportBody(RigidBody& b);

    // The contact gate (PhysicsWorldGates.cpp). A moving dynamic body made of one solid sphere costs
    // Bullet a broadphase update, pair search, island and solver set-up every step even when nothing
    // is near it. Each step, before the forces are applied, such bodies that nothing they may meet can
    // reach within the step are taken out of Bullet and integrated like bodies without collisions
    // (exactly as Bullet would move them); they go back in as soon as something they may meet comes
    // within reach, before the step that could bring the contact. Bodies at rest stay with Bullet, which
    // lets them sleep. Spheres that may meet only one another (a swarm falling through open space)
    // stay out too: the gate solves their contacts itself, frictionless sphere against sphere, and
    // reports them like Bullet's. A group of spheres linked by such pairs goes to Bullet as a whole as
    // soon as any of them may meet anything else.
    struct Gates;
    void BeginGates();
    // Notes the body as a sphere the gate may take out (before its pending forces are applied).
    void GateCandidate(RigidBody& b, float dt);
    // Decides, for every candidate, whether it spends the step in Bullet.
    void DecideGates(float dt);
    // The colliders in Bullet that the gate's spheres may meet besides one another.
    void CollectGateOthers(LayerMask reachable, float dt);
    void SetGated(RigidBody& b, bool gated);
    // The sphere pairs kept out of Bullet: their velocities stepped, then their contacts solved.
    void SolveSwarm(float dt);
    // Their contacts, for the step's messages (after Bullet's are collected).
    void ReportSwarmContacts();

    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static bool ObjectsMayMeet(const btCollisionObject* a, const btCollisionObject* b);

    RigidBody* FindBodyFor(const Collider& c, const RigidBody* excluding) const;
    void AttachToBody(Collider& c, RigidBody& b);
    void AttachStatic(Collider& c);
    void DetachStatic(Collider& c);
    void InsertStaticObject(Collider& c);
    void MarkDirty(RigidBody& b);
    void TakeApart(RigidBody& b);
    void Assemble(RigidBody& b);
    void RefreshObject(btCollisionObject* object);
    void UpdateQueryVolume(Collider& c);
    void RemoveQueryVolume(Collider& c);
    void FlushQueryVolumes();
    void FlushPendingInserts();
    void FlushBodies();
    void RefreshAllFiltering();
    void SyncPoses();
    void SyncStatic(Collider& c, bool scaleChanged);
    void UpdateBodyPart(RigidBody& b, Collider& c, bool scaleChanged);
    // Per body, in the step's two passes over the bodies: before Bullet steps, the pending forces;
    // after it, the integration of bodies outside Bullet, the pose back into the transform, and drag.
    void ApplyForces(RigidBody& b);
    void PrefetchAhead(std::size_t i) const;
    void FinishStep(RigidBody& b, float dt);
    void IntegrateFree(RigidBody& b, float dt);
    void PullPose(RigidBody& b);
    void ApplyDrag(RigidBody& b, float dt);
    void UpdateMassProperties(RigidBody& b);
    bool Accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) const;

    World& _world;
    Vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::unique_ptr<Bullet> _bt;
    std::unique_ptr<SphereHash> _hash;
    std::unique_ptr<ContactTracker> _contacts;
    std::vector<Collider*> _colliders;  // registered
    std::vector<RigidBody*> _bodies;    // registered
    std::unordered_map<const Object*, RigidBody*> _bodyByObject;
    std::vector<Collider*> _pending;                    // static colliders waiting for the simulation
    std::vector<RigidBody*> _dirty;                     // bodies to assemble
    std::vector<std::pair<uint64_t, Collider*>> _hits;  // query results with their sequences
    std::vector<Collider*> _scratch;
    std::vector<Collider*> _movedVolumes;  // query-tree boxes to refresh before the next query
    std::vector<Transform*> _synced;
    uint64_t _nextRegistration = 1;
    uint64_t _layerVersion = 0;
    uint64_t _steps = 0;
    std::unique_ptr<Gates> _gates;
    int _gatedCount = 0;
    bool _shuttingDown = false;
};

}  // namespace engine
