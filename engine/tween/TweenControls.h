#pragma once
// The fluent set-up and the controls shared by tween and sequence handles.
//
//   Tweens::Move(t, target, 1.2f).SetEase(Ease::InOutExpo).SetDelay(0.5f).OnComplete([] { ... });
//
// A handle is a small value (slot and serial). Once its tween has been killed (by Kill, by its
// completion with auto-kill on, by its target being freed, by a scene change) every call on it is
// ignored and the queries answer "not active".
//
// Set-up calls belong before the tween starts (in the frame it is made). A tween starts after its
// delay in the tween phase of the frame; from then on set-up calls that would change its course (delay,
// loops, from, relative, speed-based) are refused with a diagnostic line. Defaults: ease OutQuad for
// tweens and Linear for sequences, one loop, auto-kill on, game time, playing.
#include <functional>
#include <string>

#include "engine/tween/Easing.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Referable;
struct TweenRecord;

// The part every handle shares: what it points at.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : _id(id) {}

    TweenId Id() const { return _id; }
    // Alive: not killed (a completed tween with auto-kill off is still active).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a._id == b._id; }

  protected:
    TweenRecord* Record() const;

    TweenId _id;
};

template <class Self>
class TweenControls : public TweenHandle {
  public:
    using Callback = std::function<void()>;
    using TweenHandle::TweenHandle;

    // Set-up.
    Self SetDelay(float seconds);
    Self SetEase(Ease ease, float overshoot = Easing::kUnset, float period = Easing::kUnset);
    // A custom curve: progress 0..1 to eased progress (it should give 0 at 0 and 1 at 1).
    Self SetEase(std::function<float(float)> curve);
    // count: how many times the tween plays; -1 = for ever (not inside a sequence). 0 counts as 1.
    Self SetLoops(int count, LoopType type = LoopType::Restart);
    Self SetRelative(bool relative = true);
    // "From" tweens: the value given at creation becomes the start (jumped to at once), the current
    // value the end. With relative, the creation value is an offset from the current value.
    Self From(bool relative = false);
    // From an explicit start value to the value given at creation.
    Self From(float value, bool relative = false);
    Self From(const Vec3& value, bool relative = false);
    Self From(const Color& value, bool relative = false);
    Self From(const Quat& value, bool relative = false);
    // Unscaled: runs on unscaled time (ignores the time scale, also 0).
    Self SetUpdate(bool unscaled);
    // A speed factor of this tween's own (on top of the game's time scale).
    Self SetTimeScale(float scale);
    Self SetId(std::string id);
    // A freed target kills the tween; Kill/Complete by target find it. Transform tweens target their
    // object unless told otherwise.
    Self SetTarget(const Referable* target);
    Self SetAutoKill(bool autoKill);
    // The duration given at creation is a speed (units, degrees per second) instead.
    Self SetSpeedBased(bool speedBased = true);
    // A tween with no target dies with its scene unless it is persistent.
    Self SetPersistent(bool persistent = true);

    // Callbacks (each call replaces the previous one). OnStart runs once, after the delay, before the
    // first value is written; OnStepComplete after every cycle; OnComplete once at the end; OnKill
    // whenever the tween dies (also after completing).
    Self OnStart(Callback fn);
    Self OnUpdate(Callback fn);
    Self OnStepComplete(Callback fn);
    Self OnComplete(Callback fn);
    Self OnKill(Callback fn);

    // Controls. Tweens nested in a sequence are driven by it: Play, Pause and Restart on them are
    // refused; Complete or Kill on them takes them out of the sequence.
    void Play();
    void Pause();
    // Back to the start (delay included) and playing; also after completion when auto-kill is off.
    void Restart();
    // Jumps to the end: end value written, OnStepComplete/OnComplete run. An endless tween completes
    // the cycle it is in.
    void Complete();
    void Kill(bool complete = false);

    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played (without the delay) and the length, of one cycle or of all of them (infinite for
    // endless loops).
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

  private:
    Self Me() const { return Self(_id); }
};

}  // namespace engine
