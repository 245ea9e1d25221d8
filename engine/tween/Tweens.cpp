/*
 * Builds each tween by wrapping a getter and setter, or a special motion, in a driver and handing
 * it to the current world's TweenRunner, which returns the handle the caller chains settings on.
 * The making functions end in Make, which logs an error and returns an empty Tween when there is
 * no world. Transform tweens pass the transform's object along as their target, so group
 * operations find them by it. Those operations ask only for an existing runner and quietly answer
 * 0 or false without one.
 */
#include "engine/tween/Tweens.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/EmptyDriver.h"
#include "engine/tween/EulerRotateDriver.h"
#include "engine/tween/PunchDriver.h"
#include "engine/tween/ShakeDriver.h"
#include "engine/tween/ValueDriver.h"

namespace engine::Tweens {

namespace {

// Every tween lives in a world; without one nothing could ever run it.
TweenRunner* Runner() {
    // Only the making functions and SetCapacity come through here, because for them a missing
    // world deserves an error in the log. Kill, Complete and the queries call
    // TweenRunner::Existing() instead, so they stay silent when there is no runner.
    TweenRunner* runner = TweenRunner::Current();
    if (!runner) Log::Error("Tweens: there is no world to run tweens in; nothing was made");
    return runner;
}

// Takes ownership of the driver. With no runner the driver is destroyed on return and the caller
// gets a default Tween, so callers can go on chaining without a null check of their own.
Tween Make(std::unique_ptr<TweenDriver> driver, float duration, const Referable* target = nullptr,
           Ease ease = Ease::OutQuad) {
    TweenRunner* runner = Runner();
    return runner ? runner->Create(std::move(driver), duration, target, ease) : Tween();
}

// The object, not the transform, serves as target throughout, so Kill(transform) and Kill(object)
// look for the same tweens. Every transform function here has to use it, or its tweens could not
// be found that way.
const Referable* ObjectOf(const Transform& t) {
    return &t.GetObject();
}

// T has to be named at the call, since it cannot be deduced from a lambda passed as a
// std::function. The driver keeps `kind` as a view, so pass a string literal or other text that
// outlives the tween.
template <class T>
Tween TransformValue(Transform& t, std::function<T()> get, std::function<void(const T&)> set, const T& to,
                     float duration, std::string_view kind) {
    // The object goes in twice: here as the guard that tells the driver whether the captured
    // transform pointer still has an object behind it, and below as the target that group
    // operations search by.
    auto driver = std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), to, ObjectOf(t), kind);
    return Make(std::move(driver), duration, ObjectOf(t));
}

}  // namespace

// Reads and writes the world position, so a parent that moves meanwhile does not carry the motion
// along; LocalMove is the one that travels with the parent.
Tween Move(Transform& t, const Vec3& to, float duration) {
    return TransformValue<Vec3>(
        t, [p = &t] { return p->Position(); }, [p = &t](const Vec3& v) { p->SetPosition(v); }, to, duration,
        "move");
}

Tween LocalMove(Transform& t, const Vec3& to, float duration) {
    return TransformValue<Vec3>(
        t, [p = &t] { return p->LocalPosition(); }, [p = &t](const Vec3& v) { p->SetLocalPosition(v); }, to,
        duration, "local move");
}

Tween Scale(Transform& t, const Vec3& to, float duration) {
    return TransformValue<Vec3>(
        t, [p = &t] { return p->LocalScale(); }, [p = &t](const Vec3& v) { p->SetLocalScale(v); }, to,
        duration, "scale");
}

// Uniform form: 2 becomes (2, 2, 2), and each axis runs from its own current scale to that number.
Tween Scale(Transform& t, float to, float duration) {
    return Scale(t, Vec3(to), duration);
}

// Euler turns need their own driver because a quaternion cannot tell 720 degrees from 0, so a
// ValueDriver<Quat> would lose the extra spins that FastBeyond360 asks for. The last argument
// selects world (false) or local (true) angles.
Tween Rotate(Transform& t, const Vec3& angles, float duration, RotateMode mode) {
    return Make(std::make_unique<EulerRotateDriver>(t, angles, mode, false), duration, ObjectOf(t));
}

Tween LocalRotate(Transform& t, const Vec3& angles, float duration, RotateMode mode) {
    return Make(std::make_unique<EulerRotateDriver>(t, angles, mode, true), duration, ObjectOf(t));
}

// Goes through slerp, which takes the shorter way round: a target 270 degrees ahead is reached by
// turning 90 degrees back. Use Rotate with a suitable mode when the direction or number of turns
// matters.
Tween RotateQuaternion(Transform& t, const Quat& to, float duration) {
    return TransformValue<Quat>(
        t, [p = &t] { return p->Rotation(); }, [p = &t](const Quat& q) { p->SetRotation(q); }, to, duration,
        "rotation");
}

Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration) {
    return TransformValue<Quat>(
        t, [p = &t] { return p->LocalRotation(); }, [p = &t](const Quat& q) { p->SetLocalRotation(q); }, to,
        duration, "local rotation");
}

namespace {

// The duration goes to both the driver and the tween, and the two must agree. The ease is Linear
// because any other curve would stretch and squeeze the swings in time.
Tween Punch(Transform& t, PunchDriver::Channel channel, const Vec3& punch, float duration, int vibrato,
            float elasticity) {
    auto driver = std::make_unique<PunchDriver>(t, channel, punch, duration, vibrato, elasticity);
    return Make(std::move(driver), duration, ObjectOf(t), Ease::Linear);
}

// Shared by both shake channels. Running shakes are completed before the new driver is built, so
// the new shake cannot be caught by its own clean-up. If an old shake had pushed x from 0 to 0.3,
// completing it first puts x back to 0 before the new one takes over.
Tween Shake(Transform& t, ShakeDriver::Channel channel, float duration, const Vec3& strength, int vibrato,
            float randomness, bool fadeOut, bool completeRunning) {
    // Existing() is enough here: without a runner no shake can be running, and Make reports the
    // missing world below.
    if (completeRunning)
        if (TweenRunner* runner = TweenRunner::Existing()) runner->CompleteShakes(&t, channel);
    auto driver = std::make_unique<ShakeDriver>(t, channel, duration, strength, vibrato, randomness, fadeOut);
    return Make(std::move(driver), duration, ObjectOf(t), Ease::Linear);
}

}  // namespace

Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(t, PunchDriver::Channel::Position, punch, duration, vibrato, elasticity);
}

Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(t, PunchDriver::Channel::Scale, punch, duration, vibrato, elasticity);
}

Tween PunchRotation(Transform& t, const Vec3& punchDegrees, float duration, int vibrato, float elasticity) {
    return Punch(t, PunchDriver::Channel::Rotation, punchDegrees, duration, vibrato, elasticity);
}

Tween ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut, bool completeRunning) {
    return Shake(t, ShakeDriver::Position, duration, strength, vibrato, randomness, fadeOut, completeRunning);
}

Tween ShakeRotation(Transform& t, float duration, const Vec3& strengthDegrees, int vibrato, float randomness,
                    bool fadeOut, bool completeRunning) {
    return Shake(t, ShakeDriver::Rotation, duration, strengthDegrees, vibrato, randomness, fadeOut,
                 completeRunning);
}

// No target and no guard are set, so the driver counts as alive for as long as the tween exists.
// Whatever the two functions capture must last that long, unless the caller sets a target.
Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    auto driver = std::make_unique<ValueDriver<float>>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, to);
    return Make(std::move(driver), duration);
}

Tween ToVector(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
               float duration) {
    return Make(std::make_unique<ValueDriver<Vec3>>(std::move(get), std::move(set), to), duration);
}

Tween ToColor(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to,
              float duration) {
    return Make(std::make_unique<ValueDriver<Color>>(std::move(get), std::move(set), to, nullptr, "colour"),
                duration);
}

// Both lambdas need the getter, so it is held in a shared_ptr; they then call one function object
// instead of two copies whose captured state could drift apart.
Tween ToAlpha(std::function<Color()> get, std::function<void(const Color&)> set, float to, float duration) {
    auto getter = std::make_shared<std::function<Color()>>(std::move(get));
    auto driver = std::make_unique<ValueDriver<float>>([getter] { return (*getter)().a; },
                                                       [getter, set = std::move(set)](const float& alpha) {
                                                           // The colour is read afresh on each write, so red,
                                                           // green and blue changes made by other code during
                                                           // the fade survive. If a red sprite turns blue
                                                           // halfway, the fade goes on with blue.
                                                           Color c = (*getter)();
                                                           c.a = alpha;
                                                           set(c);
                                                       },
                                                       to, nullptr, "alpha");
    return Make(std::move(driver), duration);
}

Tween Path(Transform& t, std::vector<Vec3> waypoints, float duration, const PathOptions& options) {
    return Make(std::make_unique<PathDriver>(t, std::move(waypoints), options), duration, ObjectOf(t));
}

// The wait is an ordinary tween that changes nothing and has fn as its completion callback. It
// therefore counts as a tween of the owner, and killing the owner's tweens cancels the call too.
Tween DelayedCall(float seconds, std::function<void()> fn, bool unscaled, const Referable* owner) {
    Tween call = Make(std::make_unique<EmptyDriver>(), seconds, owner, Ease::Linear);
    return call.SetUpdate(unscaled).OnComplete(std::move(fn));
}

Sequence NewSequence() {
    TweenRunner* runner = Runner();
    return runner ? runner->CreateSequence() : Sequence();
}

// Group operations and queries: with no runner there is nothing to find.
int Kill(const Referable* target, bool complete) {
    // The result counts affected tweens, so 0 covers both no match and no runner.
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->Kill(target, complete) : 0;
}
int Kill(const Transform& t, bool complete) {
    return Kill(ObjectOf(t), complete);
}
int Complete(const Referable* target) {
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->Complete(target) : 0;
}
int Complete(const Transform& t) {
    return Complete(ObjectOf(t));
}
int KillById(std::string_view id, bool complete) {
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->KillById(id, complete) : 0;
}
int KillAll(bool complete) {
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->KillAll(complete) : 0;
}
bool IsTweening(const Referable* target, bool playingOnly) {
    TweenRunner* r = TweenRunner::Existing();
    return r && r->IsTweening(target, playingOnly);
}
bool IsTweening(const Transform& t, bool playingOnly) {
    return IsTweening(ObjectOf(t), playingOnly);
}

// A count of 0 does not tell an idle runner from an absent one.
int TweenCount() {
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->TweenCount() : 0;
}
int SequenceCount() {
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->SequenceCount() : 0;
}
int PlayingCount() {
    TweenRunner* r = TweenRunner::Existing();
    return r ? r->PlayingCount() : 0;
}
// Unlike its neighbours this asks through Runner(), because reserving room without a world is
// logged as an error rather than ignored.
void SetCapacity(int tweens, int sequences) {
    if (TweenRunner* r = Runner()) r->SetCapacity(tweens, sequences);
}

}  // namespace engine::Tweens
