/*
 * Stores placement as local values and derives world values by walking up the parent chain.
 * Setters refuse unusable input, convert world values into the parent's space, and then call
 * Invalidate, which marks the whole subtree dirty; LocalToWorldMatrix rebuilds a matrix when it is
 * next asked for. SetParent also carries scene membership and activity over to the new place, and
 * reports an activity change to the world only after the tree is consistent again.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

bool Finite(const Vec3& v) {
    // One bad component condemns the whole vector.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A non-finite value would poison every matrix below it (and the physics world): refuse it.
bool Accept(const Vec3& v, const Object& o, const char* what) {
    if (Finite(v)) return true;
    Log::Warning(Log::Cat("Transform of '", o.name, "': non-finite ", what, " ignored"));
    return false;
}
bool Accept(const Quat& q, const Object& o, const char* what) {
    // The limit is on the squared length, so a quaternion shorter than about 1e-6 is refused:
    // normalizing it would divide by almost zero.
    if (Finite(q) && glm::dot(q, q) > 1e-12f) return true;
    Log::Warning(Log::Cat("Transform of '", o.name, "': invalid ", what, " ignored"));
    return false;
}

float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

// --- World values ---

Vec3 Transform::Position() const {
    // The fourth column of the matrix holds the translation.
    return Vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vec3& p) {
    if (!Accept(p, _object, "position")) return;
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Invalidate();
}

Quat Transform::Rotation() const {
    // Built from the rotations alone, since the matrix also contains scale. Normalizing at each
    // level keeps rounding errors from adding up in deep trees.
    return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

void Transform::SetRotation(const Quat& q) {
    if (!Accept(q, _object, "rotation")) return;
    const Quat n = glm::normalize(q);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * n) : n;
    Invalidate();
}

Vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // Both values are checked before either is written, so a refused call leaves the placement as
    // it was.
    if (!Accept(p, _object, "position") || !Accept(q, _object, "rotation")) return;
    const Quat n = glm::normalize(q);
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * n);
    } else {
        _localPosition = p;
        _localRotation = n;
    }
    Invalidate();
}

// --- Local values ---

void Transform::SetLocalPosition(const Vec3& p) {
    if (!Accept(p, _object, "local position")) return;
    _localPosition = p;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    if (!Accept(q, _object, "local rotation")) return;
    _localRotation = glm::normalize(q);
    Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
    // Zero and negative scales pass; only non-finite ones are refused.
    if (!Accept(s, _object, "scale")) return;
    _localScale = s;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!Accept(p, _object, "local position") || !Accept(q, _object, "local rotation")) return;
    _localPosition = p;
    _localRotation = glm::normalize(q);
    Invalidate();
}

// --- Matrices and conversions ---

const Mat4& Transform::LocalToWorldMatrix() const {
    // The parent's matrix is fetched through the same call, so dirty ancestors are rebuilt on the
    // way. The returned reference is to the cached member and its content changes with a later
    // rebuild.
    if (_dirty) {
        const Mat4 local = math::TRS(_localPosition, _localRotation, _localScale);
        _localToWorld = _parent ? _parent->LocalToWorldMatrix() * local : local;
        _dirty = false;
    }
    return _localToWorld;
}

Mat4 Transform::WorldToLocalMatrix() const {
    // Inverted anew on each call and not cached. It needs a non-zero scale on every axis up the
    // chain; InverseTransformPoint also copes with zero.
    return glm::inverse(LocalToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(LocalToWorldMatrix() * Vec4(p, 1.0f));
}

// Undone level by level rather than through the inverse matrix, so that a zero scale on one axis
// gives 0 on that axis instead of NaN everywhere.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Ancestors are undone first, then this level in the order translation, rotation, scale. With
    // an unrotated, unscaled parent at x = 10 and a local x of 2 with scale 2, world x = 16
    // becomes 6 in the parent, 4 after the subtraction and 2 after the division.
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    return {SafeDivide(unrotated.x, _localScale.x), SafeDivide(unrotated.y, _localScale.y),
            SafeDivide(unrotated.z, _localScale.z)};
}

Vec3 Transform::TransformDirection(const Vec3& d) const {
    // Only rotation applies, so the length of the vector is kept whatever the scale.
    return Rotation() * d;
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

// --- Motion ---

void Transform::Translate(const Vec3& delta, Space space) {
    // Even in Self space the distance is in world units, because TransformDirection leaves out
    // scale.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    if (!Accept(eulerDegrees, _object, "rotation angles")) return;
    const Quat r = math::FromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(_localRotation * r);
    else
        SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    // An axis without direction or a non-finite angle leaves the object where it is, without a
    // warning.
    if (glm::dot(axis, axis) < 1e-12f || !std::isfinite(degrees)) return;
    const Quat q = math::AngleAxis(degrees, glm::normalize(axis));
    // The offset from the point is turned and added back, and the object turns by the same amount.
    // Both arguments are worked out from the old placement before anything is written.
    SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 forward = target - Position();
    if (glm::dot(forward, forward) < 1e-12f) return;  // looking at itself: no direction
    SetRotation(math::LookRotation(forward, up));
}

// --- Hierarchy ---

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf counts the object itself, so this also catches parenting to itself. A cycle would
    // make Root and the other parent walks endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning(Log::Cat("Cannot parent '", _object.name, "' under '", parent->_object.name,
                              "': it is the object itself or one of its descendants"));
        return;
    }
    if (parent && &parent->_object.GetWorld() != &_object.GetWorld()) {
        Log::Warning(Log::Cat("Cannot parent '", _object.name, "' under an object of another world"));
        return;
    }

    // These must be read before the relinking, since each of them depends on the current parent.
    const bool wasActive = _object.ActiveInHierarchy();
    const bool wasPersistent = _object.IsPersistent();
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    // Takes this out of the old sibling list first; otherwise two parents would list the same
    // child.
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);

    if (worldPositionStays) {
        if (parent) {
            const Vec3 parentScale = parent->LossyScale();
            // Solves for the local values that reproduce the saved world ones. Scale is divided
            // per axis: world scale 2 under a parent of scale 4 becomes 0.5, and a parent scale of
            // 0 gives 0.
            _localPosition = parent->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            _localScale = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                           SafeDivide(worldScale.z, parentScale.z)};
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    Invalidate();

    // The moved tree now belongs where its new root belongs. A tree lifted out of a persistent tree
    // stays persistent; one placed under a scene object joins that scene.
    Object& self = _object;
    // The flag belongs to roots: it is cleared under a parent, and KeepAcrossScenes sets it on the
    // root alone.
    self._persistent = parent ? false : wasPersistent;
    // A parent's serial wins; without a parent a persistent tree gets 0 and any other keeps its
    // own.
    const uint64_t serial = parent ? parent->_object._sceneSerial : (wasPersistent ? 0 : self._sceneSerial);
    self._sceneSerial = serial;
    if (!_children.empty()) {  // most moved objects are leaves: no list for them
        std::vector<Transform*> stack(_children.begin(), _children.end());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->_object._sceneSerial = serial;
            stack.insert(stack.end(), t->_children.begin(), t->_children.end());
        }
    }

    // Compared only now that links and serials are final, because the call below runs hooks that
    // may look at the hierarchy.
    const bool nowActive = self.ActiveInHierarchy();
    if (nowActive != wasActive) self.GetWorld().GetInternals().OnActivityChanged(self, nowActive);
}

int Transform::SiblingIndex() const {
    // A root has no sibling list and reports 0.
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const int last = static_cast<int>(siblings.size()) - 1;
    // With three children, index 5 becomes 2. Once this is taken out two remain, so inserting at 2
    // appends it and the iterator stays in range.
    index = std::clamp(index, 0, last);
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

const Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Null is nobody's ancestor, while an object counts as its own.
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::Invalidate() {
    // Always walks the whole subtree: hasChanged may have been cleared below a node that is still
    // dirty, so stopping at dirty nodes would lose change notifications.
    _dirty = true;
    hasChanged = true;
    for (Transform* child : _children) child->Invalidate();
}

// Leaves the local values and the cached matrix untouched, so a caller that keeps using the
// transform must call Invalidate itself, as SetParent does.
void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

}  // namespace engine
