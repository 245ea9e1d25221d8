/*
 * Tweens a transform's rotation by interpolating Euler angles rather than quaternions. Begin or
 * MakeFrom must fix the start and end first; Apply then rebuilds the rotation from those stored
 * values, so repeated calls do not accumulate.
 */
#include "engine/tween/EulerRotateDriver.h"

namespace engine {

EulerRotateDriver::EulerRotateDriver(Transform& transform, const Vec3& angles, RotateMode mode, bool local)
    : _binding(transform), _value(angles), _mode(mode), _local(local) {}

Quat EulerRotateDriver::Read() const {
    return UsesWorld() ? _binding.transform->Rotation() : _binding.transform->LocalRotation();
}

void EulerRotateDriver::Write(const Quat& q) {
    if (UsesWorld())
        _binding.transform->SetRotation(q);
    else
        _binding.transform->SetLocalRotation(q);
}

Vec3 EulerRotateDriver::Shortest(const Vec3& from, const Vec3& to) {
    return from + Vec3(math::DeltaAngle(from.x, to.x), math::DeltaAngle(from.y, to.y),
                       math::DeltaAngle(from.z, to.z));
}

// Captures once: ends already set by MakeFrom or an earlier Begin are kept.
void EulerRotateDriver::Begin(bool relative) {
    if (_prepared) return;
    _prepared = true;
    if (AddsAngles()) {
        // The angles are always an addition in these modes.
        _base = Read();
        _from = Vec3(0.0f);
        _to = _value;
        return;
    }
    _from = math::ToEuler(Read());
    _to = relative ? _from + _value : _value;
    if (_mode == RotateMode::Fast) _to = Shortest(_from, _to);
}

// Without from, the stored value becomes the start and the current rotation the end; otherwise the
// stored value stays the end. An unsupported type returns false before any member changes.
bool EulerRotateDriver::MakeFrom(bool relative, const TweenValue* from) {
    Vec3 origin = _value;
    bool explicitOrigin = false;
    if (from) {
        if (auto* e = std::get_if<Vec3>(from)) {
            origin = *e;
        } else if (auto* q = std::get_if<Quat>(from)) {
            origin = math::ToEuler(*q);
        } else {
            return false;
        }
        explicitOrigin = true;
    }
    _prepared = true;
    if (AddsAngles()) {
        _base = Read();
        _from = origin;
        // Zero added angles lead back to the rotation captured in _base.
        _to = explicitOrigin ? _value : Vec3(0.0f);
    } else {
        const Vec3 current = math::ToEuler(Read());
        _from = relative ? current + origin : origin;
        _to = explicitOrigin ? _value : current;
        if (_mode == RotateMode::Fast) _to = Shortest(_from, _to);
    }
    // Must follow the reads above, because it overwrites the current rotation with the start.
    Apply(0.0f, 0);
    return true;
}

void EulerRotateDriver::Apply(float eased, int cycle) {
    const Vec3 change = _to - _from;
    // Each cycle adds one whole change: from 0 to 90, eased 0.5 in cycle 2 gives 45 + 180 = 225.
    const Vec3 angles = _from + change * eased + change * static_cast<float>(cycle);
    switch (_mode) {
        case RotateMode::Fast:
        case RotateMode::FastBeyond360:
            Write(math::FromEuler(angles));
            break;
        case RotateMode::WorldAxisAdd:
            // Multiplying on the left turns about the outer axes; the case below multiplies on the
            // right, turning about the rotated object's own axes.
            Write(glm::normalize(math::FromEuler(angles) * _base));
            break;
        case RotateMode::LocalAxisAdd:
            Write(glm::normalize(_base * math::FromEuler(angles)));
            break;
    }
}

}  // namespace engine
