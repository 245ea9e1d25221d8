/*
 * Keeps a 3D collider's settings and tells the physics world about changes, which it does only
 * while _physics is set. The geometry queries take a fresh pose from the transform and pass it to
 * the shape-specific At methods, so they also answer for a collider that is out of the world.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
uint64_t g_nextColliderSequence = 1;
}

Collider::Collider() : _sequence(g_nextColliderSequence++) {}

Collider::~Collider() {
    // Normally gone already (OnDisable / OnDestroy); a collider freed without them must not linger.
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again must not cost a shape rebuild.
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    // NaN would pass both range comparisons, so the finite test is what refuses it.
    if (!std::isfinite(bounciness) || bounciness < 0.0f || bounciness > 1.0f) {
        Log::Warning(Log::Cat("Collider on '", GetObject().name, "': bounciness ", bounciness,
                              " must be within [0, 1]; kept ", _bounciness));
        return;
    }
    if (bounciness == _bounciness) return;
    _bounciness = bounciness;
    if (_physics) _physics->ColliderMaterialChanged(*this);
}

void Collider::SetFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0.0f) {
        Log::Warning(Log::Cat("Collider on '", GetObject().name, "': friction ", friction,
                              " must be finite and >= 0; kept ", _friction));
        return;
    }
    if (friction == _friction) return;
    _friction = friction;
    if (_physics) _physics->ColliderMaterialChanged(*this);
}

void Collider::ShapeChanged() {
    if (_physics) _physics->ColliderShapeChanged(*this);
}

Collider::Pose Collider::CurrentPose() const {
    const Transform& t = GetTransform();
    Pose p;
    // The centre is already applied here, so the At methods must not add it again.
    p.position = t.TransformPoint(LocalCenter());
    p.rotation = t.Rotation();
    p.scale = t.LossyScale();
    return p;
}

Bounds Collider::WorldBounds() const {
    return BoundsAt(CurrentPose());
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    return ClosestPointAt(CurrentPose(), point);
}

bool Collider::OverlapsSphere(const Vec3& centre, float radius) const {
    // A negative or NaN radius overlaps nothing.
    return radius >= 0 && OverlapsSphereAt(CurrentPose(), centre, radius);
}

std::optional<RaycastHit> Collider::Raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance) const {
    const float length = glm::length(direction);
    // The negated comparisons also refuse NaN. A zero direction has to stop here, before the
    // division by its length.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return std::nullopt;
    RaycastHit hit;
    // With a unit direction, maxDistance is a world distance: direction (0, 0, 2) with maxDistance
    // 5 reaches 5 units, not 10.
    if (!RaycastAt(CurrentPose(), origin, direction / length, maxDistance, hit)) return std::nullopt;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = _body;
    return hit;
}

void Collider::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::OnLayerChanged() {
    if (_physics) _physics->ColliderLayerChanged(*this);
}

}  // namespace engine
