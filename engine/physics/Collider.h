#pragma once
// The base of the 3D colliders. A collider enters its world's physics when it is enabled on an active
// object and leaves it at once when it is disabled or its object deactivated (and when destroyed).
// Without a RigidBody on its object or an ancestor it is static and follows its transform; with one
// it moves with that body.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/RaycastHit.h"

class btCollisionShape;
class btCollisionObject;
struct btDbvtNode;

namespace engine {

class PhysicsWorld;
class RigidBody;
class ContactTracker;

class Collider : public Component {
  public:
    // Where the collider's geometry sits: its object's world position (with the collider's centre
    // applied), rotation and lossy scale.
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation = math::Identity();
        Vec3 scale{1.0f};
        friend bool operator==(const Pose&, const Pose&) = default;
    };

    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // The surface it offers in a contact. Bounciness: the share of the speed into a contact that comes
    // back out of it, from 0 (none, the default: a body stops against the surface) to 1; two colliders
    // that meet bounce with the larger of their values, so one springy surface is enough. Friction: the
    // grip along a contact, 0 or more (default 0.5); two colliders grip with the product of theirs.
    // A body of several colliders bounces with the largest bounciness among them and grips with the
    // friction of its first.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);
    float Friction() const { return _friction; }
    void SetFriction(float friction);

    // The body this collider moves with (none while static or out of the world).
    RigidBody* AttachedRigidBody() const { return _body; }
    // Registered with a physics world: enabled, on an active object.
    bool IsInWorld() const { return _physics != nullptr; }
    // Creation order of colliders, which orders query results.
    uint64_t Sequence() const { return _sequence; }

    // These read the collider's current transform.
    Pose CurrentPose() const;
    Bounds WorldBounds() const;
    // The point of the collider nearest to the given one (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    bool OverlapsSphere(const Vec3& centre, float radius) const;
    // A ray against this collider alone (direction need not be unit length).
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    void OnLayerChanged() final;

  protected:
    // The collider's centre in its object's local space (zero for meshes).
    virtual Vec3 LocalCenter() const { return Vec3(0.0f); }
    // A new Bullet shape for the given lossy scale; none when the collider cannot be built (it then
    // takes part in no physics and says why).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
    // Resizes a shape made by CreateShape to a new lossy scale.
    virtual void ApplyScale(btCollisionShape& shape, const Vec3& scale) const = 0;
    virtual bool OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const = 0;
    // dir is unit length.
    virtual bool RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                           RaycastHit& hit) const = 0;
    virtual Bounds BoundsAt(const Pose& pose) const = 0;
    virtual Vec3 ClosestPointAt(const Pose& pose, const Vec3& point) const = 0;
    // The radius a sphere has at this pose; negative for other shapes.
    virtual float SphereRadiusAt(const Pose& /*pose*/) const { return -1.0f; }
    // Triangle meshes collide only while static or kinematic.
    virtual bool CanMoveDynamically() const { return true; }

    // Subclasses call this when a shape parameter changed, so the world rebuilds the shape.
    void ShapeChanged();
    // The Bullet shape the world built for this collider (none while out of the world).
    const btCollisionShape* Shape() const { return _shape.get(); }

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class RigidBody;

    enum class Role {
        None,      // out of the world
        Static,    // own collision object, follows its transform
        Body,      // part of its body's shape
        Follower,  // own collision object that follows its body (a trigger or mesh beside solid parts)
        Idle,      // attached, but takes part in no contact (body without collisions, or not buildable)
    };

    bool _isTrigger = false;
    uint64_t _sequence = 0;
    float _bounciness = 0.0f;
    float _friction = 0.5f;

    PhysicsWorld* _physics = nullptr;
    RigidBody* _body = nullptr;
    Role _role = Role::None;
    uint64_t _registration = 0;        // new on every entry into the world
    int _listIndex = -1;               // position in the world's collider list
    int _childIndex = -1;              // position in its body's shape list
    int _hashSlot = -1;                // entry in the world's sphere hash (static spheres)
    int _pendingIndex = -1;            // static, waiting to enter the simulation at the next step
    btDbvtNode* _queryLeaf = nullptr;  // in the world's query tree (every collider but hashed spheres)
    int _volumeIndex = -1;             // waits for its query-tree box to be brought up to date
    int _layer = 0;                    // the object's layer as last seen
    bool _shapeDirty = false;          // a shape parameter changed: build the shape again
    bool _inBullet = false;            // _object is in the Bullet world
    bool _warnedDynamicMesh = false;
    Pose _pose;  // as last synced; what queries and contacts see
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;  // Static and Follower roles
    Quat _offsetRotation = math::Identity();     // pose relative to the body (Body, Follower)
    Vec3 _offsetPosition{0.0f};
};

}  // namespace engine
