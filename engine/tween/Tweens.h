#pragma once
// Making tweens, and the operations on many tweens at once, for the current world.
//
// Transform tweens target the transform's object: freeing the object kills them, and Kill/Complete
// by that object (or by the transform) find them. Every tween eases with OutQuad unless told
// otherwise, except punches and shakes, whose swings are their own motion and run on linear time.
//
//   Tweens::LocalMove(ball, Vec3(0), 0.1f).From(preview).SetEase(Ease::OutSine).OnComplete(...);
//   Tweens::PunchScale(zone, Vec3(0.1f), 0.1f, 10, 1.0f);
//   Tweens::DelayedCall(0.5f, [this] { Hide(); }, false, this);
#include <functional>
#include <string_view>
#include <vector>

#include "engine/tween/PathDriver.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

class Referable;
class Transform;

namespace Tweens {

// Position, in world space or in the parent's space.
Tween Move(Transform& t, const Vec3& to, float duration);
Tween LocalMove(Transform& t, const Vec3& to, float duration);
// Local scale.
Tween Scale(Transform& t, const Vec3& to, float duration);
Tween Scale(Transform& t, float to, float duration);
// Rotation to Euler angles (degrees), world or local, in a rotate mode.
Tween Rotate(Transform& t, const Vec3& angles, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, const Vec3& angles, float duration, RotateMode mode = RotateMode::Fast);
// Rotation to a quaternion along the shortest arc (relative: turned further by `to`, local axes).
Tween RotateQuaternion(Transform& t, const Quat& to, float duration);
Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration);

// Punches end on the value they started from.
Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(Transform& t, const Vec3& punchDegrees, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

// Shakes end on the value they started from. A shake already running on the same transform and
// channel is completed first (so its offset does not become the new shake's rest value) unless
// completeRunning is false.
Tween ShakePosition(Transform& t, float duration, const Vec3& strength = Vec3(1.0f), int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true, bool completeRunning = true);
Tween ShakeRotation(Transform& t, float duration, const Vec3& strengthDegrees = Vec3(90.0f), int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true, bool completeRunning = true);

// Values through a getter and a setter. Give the tween a target (SetTarget) when the functions
// depend on an object's life.
Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration);
Tween ToVector(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
               float duration);
Tween ToColor(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to,
              float duration);
// Only the alpha of a colour.
Tween ToAlpha(std::function<Color()> get, std::function<void(const Color&)> set, float to, float duration);

// Along a Catmull-Rom path from the current position through the waypoints.
Tween Path(Transform& t, std::vector<Vec3> waypoints, float duration, const PathOptions& options = {});

// fn after `seconds` of game (or unscaled) time; never synchronously, not even with 0 s. With an owner
// the call dies with it (and survives scene changes when the owner's object is persistent).
Tween DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false,
                  const Referable* owner = nullptr);

Sequence NewSequence();

// Every tween of a target (including tweens inside sequences); they return how many were affected.
int Kill(const Referable* target, bool complete = false);
int Kill(const Transform& t, bool complete = false);
int Complete(const Referable* target);
int Complete(const Transform& t);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Referable* target, bool playingOnly = false);
bool IsTweening(const Transform& t, bool playingOnly = false);

int TweenCount();
int SequenceCount();
int PlayingCount();
void SetCapacity(int tweens, int sequences);

}  // namespace Tweens
}  // namespace engine
