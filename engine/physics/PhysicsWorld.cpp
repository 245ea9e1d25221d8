#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldGates.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereHash.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// Takes an item out of a list it keeps its own position in (item.*Index), by moving the last entry
// into its place; the item's position becomes -1. An item that is not listed is left alone.
template <class T, int T::*Index>
void SwapRemove(std::vector<T*>& list, T& item) {
    const int index = item.*Index;
    if (index < 0) return;
    T* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    last->*Index = index;
    list.pop_back();
    item.*Index = -1;
}

// Static spheres up to this radius are answered by the sphere hash; larger ones by Bullet's broadphase.
constexpr float kHashMaxRadius = 1.0f;
constexpr float kHashCellSize = 2.0f;
// Rays are traced through the broadphase over at most this length.
constexpr float kRayReach = 1.0e6f;
// Part offsets closer than this to the stored ones are taken as unchanged.
constexpr float kOffsetTolerance = 1.0e-5f;
// Query-tree boxes of moving colliders are enlarged by this much, so small moves need no update.
constexpr float kQueryMargin = 0.2f;
// The contact gate gives colliders that are not its spheres this much room besides their own motion.
constexpr float kGateOtherMargin = 0.25f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bullet asks these for the children of compound shapes; every shape's user pointer is its collider.
bool ChildShapesMayMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb) return true;
    return PhysicsWorld::MayMeet(*ca, *cb);
}

bool SameOffset(const Vec3& p0, const Quat& q0, const Vec3& p1, const Quat& q1) {
    const Vec3 d = p0 - p1;
    if (glm::dot(d, d) > kOffsetTolerance * kOffsetTolerance) return false;
    return 1.0f - std::fabs(glm::dot(q0, q1)) <= kOffsetTolerance;
}

// Two surfaces bounce with the springier one's bounciness: with every collider at 0 unless told
// otherwise, only the pairs that involve a bouncy surface bounce at all.
btScalar LargerRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

struct RayCandidates final : btBroadphaseRayCallback {
    std::vector<btCollisionObject*>& out;
    RayCandidates(const btVector3& from, const btVector3& to, std::vector<btCollisionObject*>& o) : out(o) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

struct PhysicsWorld::Bullet {
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return ObjectsMayMeet(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };
    // The per-pair check: filtering that changed after a pair was made applies at once.
    struct Dispatcher final : btCollisionDispatcher {
        explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            return btCollisionDispatcher::needsCollision(a, b) && ObjectsMayMeet(a, b);
        }
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Filter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<btCollisionObject*> candidates;
    // What queries search besides the sphere hash: every collider with a shape that is not a hashed
    // sphere, static or moving, simulated or not, with its bounds as last synced.
    btDbvt queryTree;

    Bullet() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Moved proxies are paired once per step, tree against tree, instead of one tree walk per
        // proxy as it moves: with hundreds of falling bodies that is far cheaper, and the pairs are the
        // same, found in the same step.
        broadphase.m_deferedcollide = true;
        // Kinematic triggers meet static colliders on purpose; no need for Bullet to remark on it.
        dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() |
                                      btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
        // Static objects are refreshed by hand when they move.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, 0, 0));
        gCompoundChildShapePairCallback = &ChildShapesMayMeet;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayMeet;
        gCalculateCombinedRestitutionCallback = &LargerRestitution;
    }
};

PhysicsWorld::PhysicsWorld(World& world)
    : _world(world),
      _bt(std::make_unique<Bullet>()),
      _hash(std::make_unique<SphereHash>(kHashCellSize)),
      _contacts(std::make_unique<ContactTracker>(*this)),
      _layerVersion(Physics::LayerSettingsVersion()),
      _gates(std::make_unique<Gates>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Objects are normally gone before their world's systems; let any left behind go quietly.
    for (RigidBody* b : std::vector<RigidBody*>(_bodies)) RemoveBody(*b);
    for (Collider* c : std::vector<Collider*>(_colliders)) RemoveCollider(*c);
}

void PhysicsWorld::OnShutdown() {
    _shuttingDown = true;
}

int PhysicsWorld::SimulatedObjectCount() const {
    return _bt->world.getNumCollisionObjects();
}

int PhysicsWorld::TouchingPairCount() const {
    return _contacts->PairCount();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!Finite(gravity)) {
        Log::Warning("PhysicsWorld::SetGravity: the gravity must be finite; kept as it was");
        return;
    }
    _gravity = gravity;
    for (RigidBody* b : _bodies)
        if (b->_bt) b->_bt->setGravity(b->_useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------------------------------------------
// Filtering

bool PhysicsWorld::MayMeet(const Collider& a, const Collider& b) {
    const RigidBody* ba = a._body;
    const RigidBody* bb = b._body;
    if (!ba && !bb) return false;
    if (ba == bb) return false;
    if ((ba && !ba->_detectCollisions) || (bb && !bb->_detectCollisions)) return false;
    const bool trigger = a._isTrigger || b._isTrigger;
    const bool dynamic = (ba && !ba->_isKinematic) || (bb && !bb->_isKinematic);
    if (!trigger && !dynamic) return false;
    const int la = a.GetObject().Layer();
    const int lb = b.GetObject().Layer();
    if (!Physics::LayersCollide(la, lb)) return false;
    if (ba && ba->_excludeLayers.Contains(lb)) return false;
    if (bb && bb->_excludeLayers.Contains(la)) return false;
    return true;
}

bool PhysicsWorld::ObjectsMayMeet(const btCollisionObject* a, const btCollisionObject* b) {
    // The colliders each Bullet object stands for: itself, or the parts of its body.
    Collider* singles[2] = {nullptr, nullptr};
    Collider* const* parts[2] = {nullptr, nullptr};
    std::size_t counts[2] = {0, 0};
    const btCollisionObject* objects[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const btCollisionObject* o = objects[i];
        if (o->getUserIndex() == kColliderObject) {
            singles[i] = static_cast<Collider*>(o->getUserPointer());
            parts[i] = &singles[i];
            counts[i] = singles[i] ? 1 : 0;
        } else if (o->getUserIndex() == kBodyObject) {
            const auto* body = static_cast<const RigidBody*>(o->getUserPointer());
            parts[i] = body->_parts.data();
            counts[i] = body->_parts.size();
        }
    }
    for (std::size_t i = 0; i < counts[0]; ++i)
        for (std::size_t j = 0; j < counts[1]; ++j)
            if (MayMeet(*parts[0][i], *parts[1][j])) return true;
    return false;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* body = static_cast<const RigidBody*>(object->getUserPointer());
    if (body->_parts.size() == 1) return body->_parts[0];
    if (childIndex >= 0 && childIndex < static_cast<int>(body->_parts.size()))
        return body->_parts[static_cast<std::size_t>(childIndex)];
    return nullptr;
}

void PhysicsWorld::RefreshObject(btCollisionObject* object) {
    // Taking an object out and putting it back makes the broadphase ask the filter again for every
    // pair it is in.
    if (object->getUserIndex() == kBodyObject) {
        auto* body = static_cast<btRigidBody*>(object);
        const int state = body->getActivationState();
        _bt->world.removeRigidBody(body);
        _bt->world.addRigidBody(body);
        body->forceActivationState(state);
    } else {
        const int state = object->getActivationState();
        _bt->world.removeCollisionObject(object);
        _bt->world.addCollisionObject(object);
        object->forceActivationState(state);
    }
}

void PhysicsWorld::RefreshAllFiltering() {
    for (RigidBody* b : _bodies)
        if (b->_inBullet) RefreshObject(b->_bt.get());
    for (Collider* c : _colliders)
        if (c->_inBullet) RefreshObject(c->_object.get());
}

// ---------------------------------------------------------------------------------------------------
// Colliders

RigidBody* PhysicsWorld::FindBodyFor(const Collider& c, const RigidBody* excluding) const {
    if (_bodies.empty()) return nullptr;
    const bool few = _bodies.size() <= 16;
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        const Object* o = &t->GetObject();
        if (few) {
            for (RigidBody* b : _bodies)
                if (&b->GetObject() == o && b != excluding) return b;
        } else {
            auto it = _bodyByObject.find(o);
            if (it != _bodyByObject.end() && it->second != excluding) return it->second;
        }
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    c._physics = this;
    c._registration = _nextRegistration++;
    c._listIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    c._layer = c.GetObject().Layer();
    c._pose = c.CurrentPose();
    c._shape = c.CreateShape(c._pose.scale);
    if (c._shape) c._shape->setUserPointer(&c);
    c._shapeDirty = false;
    if (RigidBody* b = FindBodyFor(c, nullptr))
        AttachToBody(c, *b);
    else
        AttachStatic(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c._physics != this) return;
    if (RigidBody* b = c._body) {
        TakeApart(*b);
        std::erase(b->_attached, &c);
        c._body = nullptr;
        MarkDirty(*b);
    } else {
        DetachStatic(c);
    }
    RemoveQueryVolume(c);
    SwapRemove<Collider, &Collider::_listIndex>(_colliders, c);
    c._physics = nullptr;
    c._role = Collider::Role::None;
    c._childIndex = -1;
    c._object.reset();
    c._shape.reset();
}

void PhysicsWorld::RefreshShape(Collider& c) {
    if (!c._shapeDirty) return;
    c._shape = c.CreateShape(c.CurrentPose().scale);
    if (c._shape) c._shape->setUserPointer(&c);
    c._shapeDirty = false;
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    if (RigidBody* b = c._body) {
        TakeApart(*b);  // the old shape may be part of the body's
        c._shapeDirty = true;
        MarkDirty(*b);
        return;
    }
    DetachStatic(c);
    c._pose = c.CurrentPose();
    c._shape = c.CreateShape(c._pose.scale);
    if (c._shape) c._shape->setUserPointer(&c);
    c._shapeDirty = false;
    AttachStatic(c);
}

void PhysicsWorld::ColliderLayerChanged(Collider& c) {
    c._layer = c.GetObject().Layer();
    if (RigidBody* b = c._body) {
        TakeApart(*b);
        MarkDirty(*b);
        return;
    }
    if (c._hashSlot >= 0)
        _hash->Update(c._hashSlot, c._pose.position, c.SphereRadiusAt(c._pose), c._layer, c._isTrigger);
    if (c._inBullet) RefreshObject(c._object.get());
}

void PhysicsWorld::ColliderMaterialChanged(Collider& c) {
    if (c._object) ApplySurface(*c._object, c);
    if (RigidBody* b = c._body; b && b->_assembled) ApplyBodySurface(*b);
}

void PhysicsWorld::ApplySurface(btCollisionObject& object, const Collider& c) {
    object.setRestitution(c._bounciness);
    object.setFriction(c._friction);
}

void PhysicsWorld::ApplyBodySurface(RigidBody& b) {
    if (!b._bt) return;
    if (b._parts.empty()) {
        b._bt->setRestitution(0.0f);
        b._bt->setFriction(0.5f);
        return;
    }
    float bounciness = 0.0f;
    for (const Collider* c : b._parts) bounciness = std::max(bounciness, c->_bounciness);
    b._bt->setRestitution(bounciness);
    b._bt->setFriction(b._parts.front()->_friction);
}

void PhysicsWorld::AttachToBody(Collider& c, RigidBody& b) {
    c._body = &b;
    c._role = Collider::Role::Idle;  // until the body is assembled
    auto it =
        std::lower_bound(b._attached.begin(), b._attached.end(), &c,
                         [](const Collider* x, const Collider* y) { return x->_sequence < y->_sequence; });
    b._attached.insert(it, &c);
    UpdateQueryVolume(c);
    TakeApart(b);
    MarkDirty(b);
}

void PhysicsWorld::AttachStatic(Collider& c) {
    c._body = nullptr;
    c._role = Collider::Role::Static;
    c._childIndex = -1;
    if (!c._shape) {
        RemoveQueryVolume(c);
        return;
    }
    const float r = c.SphereRadiusAt(c._pose);
    if (r >= 0 && r <= kHashMaxRadius) {
        // The bulk case (many small static spheres, often gone again within the frame): queries see it
        // through the hash at once; the simulation takes it in at the next step.
        c._hashSlot = _hash->Insert(&c, c._sequence, c._pose.position, r, c._layer, c._isTrigger);
        c._pendingIndex = static_cast<int>(_pending.size());
        _pending.push_back(&c);
        RemoveQueryVolume(c);
    } else {
        InsertStaticObject(c);
        UpdateQueryVolume(c);
    }
}

void PhysicsWorld::InsertStaticObject(Collider& c) {
    SwapRemove<Collider, &Collider::_pendingIndex>(_pending, c);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c._shape.get());
    object->setWorldTransform(ToBt(c._pose.position, c._pose.rotation));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (c._isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object->setUserIndex(kColliderObject);
    object->setUserPointer(&c);
    ApplySurface(*object, c);
    _bt->world.addCollisionObject(object.get());
    // Static objects never need their bounds refreshed by the world; moves are pushed by hand.
    object->forceActivationState(ISLAND_SLEEPING);
    c._object = std::move(object);
    c._inBullet = true;
}

void PhysicsWorld::DetachStatic(Collider& c) {
    if (c._hashSlot >= 0) {
        _hash->Remove(c._hashSlot);
        c._hashSlot = -1;
    }
    SwapRemove<Collider, &Collider::_pendingIndex>(_pending, c);
    if (c._inBullet) {
        _bt->world.removeCollisionObject(c._object.get());
        c._inBullet = false;
    }
    c._object.reset();
    RemoveQueryVolume(c);
}

void PhysicsWorld::UpdateQueryVolume(Collider& c) {
    // Boxes are refreshed when a query comes, not on every move: a thousand falling bodies move every
    // step, and queries are rare outside a level build.
    if (c._volumeIndex >= 0) return;
    c._volumeIndex = static_cast<int>(_movedVolumes.size());
    _movedVolumes.push_back(&c);
}

void PhysicsWorld::FlushQueryVolumes() {
    for (Collider* c : _movedVolumes) {
        c->_volumeIndex = -1;
        if (!c->_physics || !c->_shape || c->_hashSlot >= 0) {
            RemoveQueryVolume(*c);
            continue;
        }
        const Bounds b = c->BoundsAt(c->_pose);
        btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(b.Min()), ToBt(b.Max()));
        if (!c->_queryLeaf)
            c->_queryLeaf = _bt->queryTree.insert(volume, c);
        else
            _bt->queryTree.update(c->_queryLeaf, volume, kQueryMargin);
    }
    _movedVolumes.clear();
}

void PhysicsWorld::RemoveQueryVolume(Collider& c) {
    SwapRemove<Collider, &Collider::_volumeIndex>(_movedVolumes, c);
    if (!c._queryLeaf) return;
    _bt->queryTree.remove(c._queryLeaf);
    c._queryLeaf = nullptr;
}

void PhysicsWorld::FlushPendingInserts() {
    while (!_pending.empty()) InsertStaticObject(*_pending.back());
}

// ---------------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::AddBody(RigidBody& b) {
    b._physics = this;
    b._listIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&b);
    _bodyByObject[&b.GetObject()] = &b;

    btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, nullptr, btVector3(0, 0, 0));
    info.m_linearDamping = 0;  // drag is ours, applied after each step
    info.m_angularDamping = 0;
    b._bt = std::make_unique<btRigidBody>(info);
    b._bt->setUserIndex(kBodyObject);
    b._bt->setUserPointer(&b);
    b._bt->setFlags(b._bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b._bt->setLinearVelocity(ToBt(b._velocity));
    b._bt->setAngularVelocity(ToBt(b._angularVelocity));
    const Transform& t = b.GetTransform();
    b._syncedPosition = t.Position();
    b._syncedRotation = t.Rotation();
    b._assembled = false;

    // Colliders on this object and below now move with this body, unless a deeper body holds them.
    b.GetObject().VisitTree(false, [&](const Object& o) {
        for (const auto& component : o.Components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (!c || c->_physics != this || c->_body == &b || FindBodyFor(*c, nullptr) != &b) continue;
            if (RigidBody* old = c->_body) {
                TakeApart(*old);
                std::erase(old->_attached, c);
                MarkDirty(*old);
            } else {
                DetachStatic(*c);
            }
            AttachToBody(*c, b);
        }
        return true;
    });
    MarkDirty(b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (b._physics != this) return;
    TakeApart(b);
    b._hasPending = false;  // forces do not wait for a body that left
    b._force = b._acceleration = b._impulse = b._velocityChange = Vec3(0.0f);
    b._velocity = FromBt(b._bt->getLinearVelocity());
    b._angularVelocity = FromBt(b._bt->getAngularVelocity());
    if (b._queued) {
        std::erase(_dirty, &b);
        b._queued = false;
    }
    SwapRemove<RigidBody, &RigidBody::_listIndex>(_bodies, b);
    _bodyByObject.erase(&b.GetObject());
    b._physics = nullptr;

    std::vector<Collider*> attached = std::move(b._attached);
    b._attached.clear();
    for (Collider* c : attached) {
        c->_body = nullptr;
        RefreshShape(*c);
        c->_pose = c->CurrentPose();
        if (RigidBody* other = FindBodyFor(*c, &b))
            AttachToBody(*c, *other);
        else
            AttachStatic(*c);
    }
    b._bt.reset();
    b._compound.reset();
}

void PhysicsWorld::BodyChanged(RigidBody& b) {
    if (b._physics != this) return;
    TakeApart(b);
    MarkDirty(b);
}

void PhysicsWorld::MarkDirty(RigidBody& b) {
    if (b._queued || b._physics != this) return;
    b._queued = true;
    _dirty.push_back(&b);
}

void PhysicsWorld::FlushBodies() {
    // Assembling can queue nothing new, but keep to a copy in case a later change does.
    while (!_dirty.empty()) {
        std::vector<RigidBody*> dirty = std::move(_dirty);
        _dirty.clear();
        for (RigidBody* b : dirty) {
            b->_queued = false;
            Assemble(*b);
        }
    }
}

void PhysicsWorld::TakeApart(RigidBody& b) {
    if (b._inBullet) {
        _bt->world.removeRigidBody(b._bt.get());
        b._inBullet = false;
    }
    if (b._gated) {
        b._gated = false;
        --_gatedCount;
    }
    for (Collider* c : b._attached) {
        if (c->_inBullet) {
            _bt->world.removeCollisionObject(c->_object.get());
            c->_inBullet = false;
        }
        c->_object.reset();
    }
    if (b._compound)
        while (b._compound->getNumChildShapes() > 0)
            b._compound->removeChildShapeByIndex(b._compound->getNumChildShapes() - 1);
    if (b._bt) b._bt->setCollisionShape(nullptr);
    b._parts.clear();
    b._assembled = false;
}

void PhysicsWorld::UpdateMassProperties(RigidBody& b) {
    btRigidBody& bt = *b._bt;
    const int keep = bt.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (b._isKinematic) {
        bt.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0.4f * b._mass, 0.4f * b._mass, 0.4f * b._mass);  // a unit sphere, without shape
        if (const btCollisionShape* shape = bt.getCollisionShape())
            shape->calculateLocalInertia(b._mass, inertia);
        bt.setMassProps(b._mass, inertia);
    }
    // setMassProps marks massless bodies static; a kinematic body keeps that mark, as Bullet expects.
    bt.setCollisionFlags(keep | (b._isKinematic ? btCollisionObject::CF_STATIC_OBJECT : 0));
    bt.setGravity(b._useGravity && !b._isKinematic ? ToBt(_gravity) : btVector3(0, 0, 0));
    bt.updateInertiaTensor();
}

void PhysicsWorld::Assemble(RigidBody& b) {
    TakeApart(b);
    btRigidBody& bt = *b._bt;
    const Transform& t = b.GetTransform();
    const Vec3 bodyPos = t.Position();
    const Quat bodyRot = t.Rotation();
    b._syncedPosition = bodyPos;
    b._syncedRotation = bodyRot;
    const Quat invBody = glm::inverse(bodyRot);

    // Which colliders form the body's shape: the solid ones (only the triggers when there are no
    // solid ones); the rest follow the body as objects of their own. Triangle meshes never join a
    // compound (Bullet would lose which triangle was touched) and move only with kinematic bodies.
    std::vector<Collider*> usable, parts, followers;
    for (Collider* c : b._attached) {
        RefreshShape(*c);
        c->_pose = c->CurrentPose();
        c->_offsetPosition = invBody * (c->_pose.position - bodyPos);
        c->_offsetRotation = invBody * c->_pose.rotation;
        c->_role = Collider::Role::Idle;
        c->_childIndex = -1;
        if (!c->_shape) continue;
        if (!c->CanMoveDynamically() && !b._isKinematic) {
            if (!c->_warnedDynamicMesh) {
                Log::Warning(Log::Cat("Collider on '", c->GetObject().name,
                                      "': a triangle mesh collides only while ", "its body '",
                                      b.GetObject().name, "' is kinematic; it takes part in no contact"));
                c->_warnedDynamicMesh = true;
            }
            continue;
        }
        usable.push_back(c);
    }
    bool solid = false;
    for (Collider* c : usable)
        if (!c->_isTrigger) solid = true;
    for (Collider* c : usable) (c->_isTrigger == !solid ? parts : followers).push_back(c);
    if (parts.size() > 1) {
        std::vector<Collider*> keep;
        for (Collider* c : parts) (c->CanMoveDynamically() ? keep : followers).push_back(c);
        if (keep.empty()) {
            keep.push_back(parts.front());
            std::erase(followers, parts.front());
        }
        parts = std::move(keep);
        std::sort(followers.begin(), followers.end(),
                  [](const Collider* x, const Collider* y) { return x->_sequence < y->_sequence; });
    }

    btCollisionShape* shape = nullptr;
    b._shapePosition = Vec3(0.0f);
    b._shapeRotation = math::Identity();
    if (parts.size() == 1) {
        shape = parts[0]->_shape.get();
        b._shapePosition = parts[0]->_offsetPosition;
        b._shapeRotation = parts[0]->_offsetRotation;
    } else if (parts.size() > 1) {
        if (!b._compound)
            b._compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (Collider* c : parts)
            b._compound->addChildShape(ToBt(c->_offsetPosition, c->_offsetRotation), c->_shape.get());
        shape = b._compound.get();
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->_role = Collider::Role::Body;
        parts[i]->_childIndex = static_cast<int>(i);
    }
    for (Collider* c : followers) c->_role = Collider::Role::Follower;

    bt.setCollisionShape(shape);
    UpdateMassProperties(b);
    int flags = bt.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b._isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!solid && !parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bt.setCollisionFlags(flags);
    bt.setAngularFactor(b._freezeRotation ? 0.0f : 1.0f);
    if (b._freezeRotation) bt.setAngularVelocity(btVector3(0, 0, 0));

    const btTransform frame = ToBt(bodyPos + bodyRot * b._shapePosition, bodyRot * b._shapeRotation);
    bt.setWorldTransform(frame);
    bt.setInterpolationWorldTransform(frame);
    bt.setInterpolationLinearVelocity(bt.getLinearVelocity());
    bt.setInterpolationAngularVelocity(bt.getAngularVelocity());

    b._parts = parts;
    ApplyBodySurface(b);
    b._detached = !b._detectCollisions || parts.empty();
    if (b._gated) --_gatedCount;
    b._gated = false;
    b._gateIdle = 0;
    b._assembled = true;
    const bool sleep = b._sleepRequested && !b._isKinematic;
    b._sleepRequested = false;
    b._sleeping = b._detached && sleep;
    if (!b._detached) {
        _bt->world.addRigidBody(&bt);
        b._inBullet = true;
        if (b._isKinematic) {
            bt.forceActivationState(DISABLE_DEACTIVATION);
        } else if (sleep) {
            bt.forceActivationState(ISLAND_SLEEPING);
        } else {
            bt.forceActivationState(ACTIVE_TAG);
            bt.setDeactivationTime(0);
        }
        for (Collider* c : followers) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(c->_shape.get());
            object->setWorldTransform(ToBt(c->_pose.position, c->_pose.rotation));
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                      (c->_isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            object->setUserIndex(kColliderObject);
            object->setUserPointer(c);
            ApplySurface(*object, *c);
            _bt->world.addCollisionObject(object.get());
            object->forceActivationState(DISABLE_DEACTIVATION);
            c->_object = std::move(object);
            c->_inBullet = true;
        }
    }
    // Queries find every attached collider, also those that take part in no contact.
    for (Collider* c : b._attached) UpdateQueryVolume(*c);
}

void PhysicsWorld::SetGated(RigidBody& b, bool gated) {
    if (b._gated == gated || !b._assembled || b._detached) return;
    btRigidBody& bt = *b._bt;
    if (gated) {
        if (b._inBullet) _bt->world.removeRigidBody(&bt);
        b._inBullet = false;
        b._gated = true;
        ++_gatedCount;
    } else {
        _bt->world.addRigidBody(&bt);
        b._inBullet = true;
        b._gated = false;
        --_gatedCount;
        if (b._sleeping) {
            b._sleeping = false;
            bt.forceActivationState(ISLAND_SLEEPING);
        } else {
            bt.forceActivationState(ACTIVE_TAG);
            bt.setDeactivationTime(0);
        }
    }
}

void PhysicsWorld::CollectGateOthers(LayerMask reachable, float dt) {
    Gates& g = *_gates;
    const btCollisionObjectArray& objects = _bt->world.getCollisionObjectArray();
    auto add = [&](Collider& c, float room) {
        if (!reachable.Contains(c._layer)) return;
        Bounds box = c.BoundsAt(c._pose);
        box.extents += Vec3(room);
        g.others.push_back({&c, box});
    };
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        if (o->getUserIndex() == kColliderObject) {
            if (auto* c = static_cast<Collider*>(o->getUserPointer())) add(*c, kGateOtherMargin);
        } else if (o->getUserIndex() == kBodyObject) {
            auto* body = static_cast<RigidBody*>(o->getUserPointer());
            if (body->_gateIndex >= 0) continue;  // a sphere: tested among the spheres
            const float room =
                kGateOtherMargin +
                (body->_isKinematic ? 0.0f : glm::length(FromBt(body->_bt->getLinearVelocity())) * dt * 1.5f);
            for (Collider* c : body->_parts) add(*c, room);
        }
    }
}

void PhysicsWorld::WakeBody(RigidBody& b) {
    b._sleepRequested = false;
    b._sleeping = false;
    if (b._bt && b._inBullet) b._bt->activate(true);
}

void PhysicsWorld::SleepBody(RigidBody& b) {
    if (!b._bt || b._isKinematic) return;
    b._bt->setLinearVelocity(btVector3(0, 0, 0));
    b._bt->setAngularVelocity(btVector3(0, 0, 0));
    if (!b._assembled)
        b._sleepRequested = true;  // applied when assembled
    else if (b._inBullet)
        b._bt->forceActivationState(ISLAND_SLEEPING);
    else
        b._sleeping = true;
}

void PhysicsWorld::TeleportBody(RigidBody& b) {
    const Transform& t = b.GetTransform();
    b._syncedPosition = t.Position();
    b._syncedRotation = t.Rotation();
    if (!b._assembled) return;
    const btTransform frame =
        ToBt(b._syncedPosition + b._syncedRotation * b._shapePosition, b._syncedRotation * b._shapeRotation);
    b._bt->setWorldTransform(frame);
    b._bt->setInterpolationWorldTransform(frame);
    if (b._inBullet) _bt->world.updateSingleAabb(b._bt.get());
    for (Collider* c : b._attached) {
        c->_pose = c->CurrentPose();
        if (c->_object) {
            c->_object->setWorldTransform(ToBt(c->_pose.position, c->_pose.rotation));
            if (c->_inBullet) _bt->world.updateSingleAabb(c->_object.get());
        }
        UpdateQueryVolume(*c);
    }
}

// ---------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::PrefetchAhead(std::size_t i) const {
    // The passes over every body wait mostly on memory: each body and its Bullet body lie apart from
    // the next. The body a few places on is fetched now, and the Bullet body of the one nearer still.
    constexpr std::size_t kBodyAhead = 8, kBulletAhead = 4;
    if (i + kBodyAhead < _bodies.size()) {
        const char* p = reinterpret_cast<const char*>(_bodies[i + kBodyAhead]);
        for (std::size_t at = 0; at < sizeof(RigidBody); at += 64) __builtin_prefetch(p + at);
    }
    if (i + kBulletAhead < _bodies.size()) {
        const RigidBody& b = *_bodies[i + kBulletAhead];
        const char* p = reinterpret_cast<const char*>(b._bt.get());
        if (p)
            for (std::size_t at = 0; at < sizeof(btRigidBody); at += 64) __builtin_prefetch(p + at);
        // Its object's transform, and the list of its parts (its own allocation).
        __builtin_prefetch(&b.GetTransform().hasChanged);
        if (!b._parts.empty()) __builtin_prefetch(b._parts.data());
    }
    // And the first part of the one nearer still (a single sphere, for most moving bodies): the list
    // fetched above has arrived by now.
    constexpr std::size_t kPartAhead = 2;
    if (i + kPartAhead < _bodies.size()) {
        const RigidBody& b = *_bodies[i + kPartAhead];
        if (!b._parts.empty()) {
            const char* p = reinterpret_cast<const char*>(b._parts.front());
            __builtin_prefetch(p);
            __builtin_prefetch(p + 64);
        }
    }
}

void PhysicsWorld::FixedStep() {
    if (_shuttingDown) return;
    ++_steps;
    const float dt = _world.GetClock().fixedDeltaTime;
    if (Physics::LayerSettingsVersion() != _layerVersion) {
        _layerVersion = Physics::LayerSettingsVersion();
        RefreshAllFiltering();
    }
    SyncPoses();
    FlushBodies();
    FlushPendingInserts();
    // One pass before the step (falling bodies come by the thousand: each pass over them costs its
    // memory traffic): the contact gate reads what is pending, then the forces go into the bodies and
    // the velocities going into the step are noted.
    BeginGates();
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        PrefetchAhead(i);
        RigidBody* b = _bodies[i];
        GateCandidate(*b, dt);
        ApplyForces(*b);
        b->_stepVelocity = FromBt(b->_bt->getLinearVelocity());
    }
    DecideGates(dt);
    SolveSwarm(dt);
    _bt->world.stepSimulation(dt, 0, dt);
    // And one after it.
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        PrefetchAhead(i);
        FinishStep(*_bodies[i], dt);
    }
    _contacts->Collect(_bt->dispatcher);
    ReportSwarmContacts();
    _contacts->Settle();
    _contacts->Dispatch();
}

void PhysicsWorld::SyncTransforms() {
    SyncPoses();
    FlushBodies();
}

namespace {

// The sync's passes read, of each body and collider, the component and then its object's transform:
// two dependent misses per entry. The component some places on is fetched now, and the transform of
// one nearer, whose component has arrived by then.
template <class T>
void PrefetchChain(const std::vector<T*>& list, std::size_t i) {
    constexpr std::size_t kComponentAhead = 16, kTransformAhead = 8;
    if (i + kComponentAhead < list.size()) __builtin_prefetch(list[i + kComponentAhead]);
    if (i + kTransformAhead < list.size()) {
        const Transform& t = list[i + kTransformAhead]->GetTransform();
        __builtin_prefetch(&t.hasChanged);
        // The object's layer lies just past its transform.
        __builtin_prefetch(reinterpret_cast<const char*>(&t) + sizeof(Transform));
    }
}

}  // namespace

void PhysicsWorld::SyncPoses() {
    _synced.clear();
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        PrefetchChain(_bodies, i);
        RigidBody* b = _bodies[i];
        Transform& t = b->GetTransform();
        if (!t.hasChanged) continue;
        _synced.push_back(&t);
        const Vec3 pos = t.Position();
        const Quat rot = t.Rotation();
        if (pos == b->_syncedPosition && rot == b->_syncedRotation) continue;
        b->_syncedPosition = pos;
        b->_syncedRotation = rot;
        if (!b->_assembled) continue;  // assembly reads the transform
        const btTransform frame = ToBt(pos + rot * b->_shapePosition, rot * b->_shapeRotation);
        btRigidBody& bt = *b->_bt;
        bt.setWorldTransform(frame);
        // A kinematic body moves there during the step (and pushes what is in its way); a dynamic body
        // moved through its transform is placed there.
        if (!b->_isKinematic) {
            bt.setInterpolationWorldTransform(frame);
            if (b->_inBullet) bt.activate(true);
            b->_sleeping = false;
        }
        if (b->_inBullet) _bt->world.updateSingleAabb(&bt);
    }
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        PrefetchChain(_colliders, i);
        Collider* c = _colliders[i];
        if (c->GetObject().Layer() != c->_layer) ColliderLayerChanged(*c);
        Transform& t = c->GetTransform();
        if (!t.hasChanged) continue;
        _synced.push_back(&t);
        // Moved in the hierarchy (under a body, or out from under one): it moves with another body now.
        // A collider on its own body's object always stays with that body (the many bodies of one
        // sphere need no walk up their parents).
        const bool onOwnBody = c->_body && &c->_body->GetTransform() == &t;
        if (!onOwnBody && (!_bodies.empty() || c->_body)) {
            RigidBody* holder = FindBodyFor(*c, nullptr);
            if (holder != c->_body) {
                if (RigidBody* old = c->_body) {
                    TakeApart(*old);
                    std::erase(old->_attached, c);
                    MarkDirty(*old);
                    c->_body = nullptr;
                } else {
                    DetachStatic(*c);
                }
                RefreshShape(*c);
                c->_pose = c->CurrentPose();
                if (holder)
                    AttachToBody(*c, *holder);
                else
                    AttachStatic(*c);
                continue;
            }
        }
        const Collider::Pose pose = c->CurrentPose();
        if (pose == c->_pose) continue;
        const bool scaleChanged = pose.scale != c->_pose.scale;
        c->_pose = pose;
        if (scaleChanged && c->_shape) c->ApplyScale(*c->_shape, pose.scale);
        switch (c->_role) {
            case Collider::Role::Static:
                SyncStatic(*c, scaleChanged);
                break;
            case Collider::Role::Body:
            case Collider::Role::Follower:
                UpdateBodyPart(*c->_body, *c, scaleChanged);
                break;
            case Collider::Role::Idle:
            case Collider::Role::None:
                break;
        }
    }
    for (Transform* t : _synced) t->hasChanged = false;
}

void PhysicsWorld::SyncStatic(Collider& c, bool scaleChanged) {
    (void)scaleChanged;
    if (c._hashSlot >= 0)
        _hash->Update(c._hashSlot, c._pose.position, c.SphereRadiusAt(c._pose), c._layer, c._isTrigger);
    if (c._inBullet) {
        c._object->setWorldTransform(ToBt(c._pose.position, c._pose.rotation));
        _bt->world.updateSingleAabb(c._object.get());
    }
    UpdateQueryVolume(c);
}

void PhysicsWorld::UpdateBodyPart(RigidBody& b, Collider& c, bool scaleChanged) {
    if (!b._assembled) return;
    const Quat invBody = glm::inverse(b._syncedRotation);
    const Vec3 offsetPos = invBody * (c._pose.position - b._syncedPosition);
    const Quat offsetRot = invBody * c._pose.rotation;
    const bool moved = !SameOffset(offsetPos, offsetRot, c._offsetPosition, c._offsetRotation);
    if (moved) {
        c._offsetPosition = offsetPos;
        c._offsetRotation = offsetRot;
    }
    UpdateQueryVolume(c);
    if (c._role == Collider::Role::Follower) {
        if (c._object) {
            c._object->setWorldTransform(ToBt(c._pose.position, c._pose.rotation));
            if (c._inBullet) _bt->world.updateSingleAabb(c._object.get());
        }
        return;
    }
    if (!moved && !scaleChanged) return;
    btRigidBody& bt = *b._bt;
    if (b._parts.size() == 1) {
        if (moved) {
            b._shapePosition = offsetPos;
            b._shapeRotation = offsetRot;
            const btTransform frame =
                ToBt(b._syncedPosition + b._syncedRotation * offsetPos, b._syncedRotation * offsetRot);
            bt.setWorldTransform(frame);
            if (!b._isKinematic) bt.setInterpolationWorldTransform(frame);
        }
    } else if (b._compound && c._childIndex >= 0) {
        b._compound->updateChildTransform(c._childIndex, ToBt(c._offsetPosition, c._offsetRotation), true);
    }
    UpdateMassProperties(b);
    if (b._inBullet) _bt->world.updateSingleAabb(&bt);
}

void PhysicsWorld::ApplyForces(RigidBody& b) {
    if (!b._hasPending) return;
    b._hasPending = false;
    const Vec3 force = b._force + b._acceleration * b._mass;
    const Vec3 dv = b._impulse / b._mass + b._velocityChange;
    b._force = b._acceleration = b._impulse = b._velocityChange = Vec3(0.0f);
    if (b._isKinematic) return;
    btRigidBody& bt = *b._bt;
    bt.applyCentralForce(ToBt(force));
    bt.setLinearVelocity(bt.getLinearVelocity() + ToBt(dv));
    WakeBody(b);
}

void PhysicsWorld::FinishStep(RigidBody& b, float dt) {
    IntegrateFree(b, dt);
    b._swarmed = false;
    PullPose(b);
    ApplyDrag(b, dt);
}

void PhysicsWorld::IntegrateFree(RigidBody& b, float dt) {
    // The same integration Bullet gives a body in its world, for bodies that meet nothing now.
    if (!(b._detached || b._gated) || !b._assembled || b._isKinematic || b._sleeping) return;
    btRigidBody& bt = *b._bt;
    if (b._swarmed) {
        b._swarmed = false;  // its velocity went through the gate's contacts already
    } else {
        bt.applyGravity();
        bt.integrateVelocities(dt);
    }
    if (bt.getAngularVelocity().isZero()) {
        // Not turning (most falling bodies never touch anything that sets them spinning): only the
        // origin moves, by the same sum Bullet makes, and the orientation stays exactly as it was
        // instead of being taken through a quaternion and back.
        btTransform& frame = bt.getWorldTransform();
        frame.setOrigin(frame.getOrigin() + bt.getLinearVelocity() * dt);
        bt.setInterpolationWorldTransform(frame);
        bt.setInterpolationLinearVelocity(bt.getLinearVelocity());
        bt.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
        btTransform next;
        bt.predictIntegratedTransform(dt, next);
        bt.proceedToTransform(next);
    }
    bt.clearForces();
}

void PhysicsWorld::PullPose(RigidBody& b) {
    if (b._isKinematic || !b._assembled) return;
    btRigidBody& bt = *b._bt;
    if (b._inBullet ? !bt.isActive() : b._sleeping) return;
    const btTransform& w = bt.getWorldTransform();
    // A body without spin after the step kept its orientation (up to Bullet's renormalising, which
    // changes nothing that matters): the transform keeps its rotation too.
    const bool turned = !bt.getAngularVelocity().isZero();
    const Quat rot =
        turned ? glm::normalize(FromBt(w.getRotation()) * glm::inverse(b._shapeRotation)) : b._syncedRotation;
    const Vec3 pos = FromBt(w.getOrigin()) - rot * b._shapePosition;
    if (pos == b._syncedPosition && rot == b._syncedRotation) return;
    Transform& t = b.GetTransform();
    if (turned)
        t.SetPositionAndRotation(pos, rot);
    else
        t.SetPosition(pos);
    t.hasChanged = false;
    b._syncedPosition = pos;
    b._syncedRotation = rot;
    for (Collider* c : b._attached) {
        if (&c->GetTransform() == &t && c->LocalCenter() == Vec3(0.0f)) {
            // On the body's own object, at its origin: the collider stands where the body now stands.
            c->_pose.position = pos;
            if (turned) {
                c->_pose.rotation = rot;
                c->_pose.scale = t.LossyScale();
            }
        } else {
            c->_pose = c->CurrentPose();
            c->GetTransform().hasChanged = false;
        }
        if (c->_object) {
            c->_object->setWorldTransform(ToBt(c->_pose.position, c->_pose.rotation));
            if (c->_inBullet) _bt->world.updateSingleAabb(c->_object.get());
        }
        UpdateQueryVolume(*c);
    }
}

void PhysicsWorld::ApplyDrag(RigidBody& b, float dt) {
    if (b._isKinematic || !b._bt) return;
    btRigidBody& bt = *b._bt;
    if (b._drag > 0) bt.setLinearVelocity(bt.getLinearVelocity() * std::max(0.0f, 1.0f - b._drag * dt));
    if (b._angularDrag > 0)
        bt.setAngularVelocity(bt.getAngularVelocity() * std::max(0.0f, 1.0f - b._angularDrag * dt));
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool PhysicsWorld::Accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) const {
    if (triggers == QueryTriggers::Ignore && c._isTrigger) return false;
    return mask.Contains(c.GetObject().Layer());
}

std::vector<Collider*> PhysicsWorld::SphereOverlap(const Vec3& centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    SphereOverlap(centre, radius, out, mask, triggers);
    return out;
}

namespace {

bool BySequence(const Collider* a, const Collider* b) {
    return a->Sequence() < b->Sequence();
}

// Leaves of the query tree met by a box or a ray.
struct TreeLeaves final : btDbvt::ICollide {
    std::vector<Collider*>& out;
    explicit TreeLeaves(std::vector<Collider*>& o) : out(o) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(static_cast<Collider*>(leaf->data)); }
};

}  // namespace

int PhysicsWorld::SphereOverlap(const Vec3& centre, float radius, std::vector<Collider*>& out, LayerMask mask,
                                QueryTriggers triggers) {
    out.clear();
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0) {
        Log::Warning(Log::Cat("Physics: a sphere overlap needs a finite centre and a radius >= 0 (radius ",
                              radius, "); nothing found"));
        return 0;
    }
    FlushBodies();
    FlushQueryVolumes();
    _hits.clear();
    _hash->Query(centre, radius, mask, triggers == QueryTriggers::Include, _hits);
    if (!_bt->queryTree.empty()) {
        _scratch.clear();
        TreeLeaves leaves(_scratch);
        _bt->queryTree.collideTV(
            _bt->queryTree.m_root,
            btDbvtVolume::FromMM(ToBt(centre - Vec3(radius)), ToBt(centre + Vec3(radius))), leaves);
        for (Collider* c : _scratch)
            if (Accepts(*c, mask, triggers) && c->OverlapsSphereAt(c->_pose, centre, radius))
                _hits.emplace_back(c->_sequence, c);
    }
    std::sort(_hits.begin(), _hits.end());
    for (const auto& hit : _hits)
        if (out.empty() || out.back() != hit.second) out.push_back(hit.second);
    return static_cast<int>(out.size());
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    const float length = glm::length(direction);
    if (!Finite(origin) || !std::isfinite(length) || length <= 0 || std::isnan(maxDistance)) {
        Log::Warning("Physics: a ray cast needs a finite origin and a non-zero direction; nothing hit");
        return hits;
    }
    if (maxDistance < 0) return hits;
    FlushBodies();
    FlushPendingInserts();
    FlushQueryVolumes();
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * std::min(maxDistance, kRayReach));
    _scratch.clear();
    // Hashed spheres through Bullet's broadphase (they are all in the simulation now), everything else
    // through the query tree.
    std::vector<btCollisionObject*>& objects = _bt->candidates;
    objects.clear();
    RayCandidates ray(from, to, objects);
    _bt->broadphase.rayTest(from, to, ray);
    for (const btCollisionObject* o : objects) {
        if (o->getUserIndex() != kColliderObject) continue;
        auto* c = static_cast<Collider*>(o->getUserPointer());
        if (c->_hashSlot >= 0) _scratch.push_back(c);
    }
    if (!_bt->queryTree.empty()) {
        TreeLeaves leaves(_scratch);
        btDbvt::rayTest(_bt->queryTree.m_root, from, to, leaves);
    }
    std::sort(_scratch.begin(), _scratch.end(), BySequence);
    _scratch.erase(std::unique(_scratch.begin(), _scratch.end()), _scratch.end());
    for (Collider* c : _scratch) {
        if (!Accepts(*c, mask, triggers)) continue;
        RaycastHit hit;
        if (!c->RaycastAt(c->_pose, origin, dir, maxDistance, hit)) continue;
        hit.collider = c;
        hit.rigidbody = c->_body;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, mask, triggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

}  // namespace engine
