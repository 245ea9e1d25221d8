#pragma once
// The world system that owns and runs every tween and sequence (the tween phase of the frame, after
// the timers and routines).
//
// Each frame every playing top-level tween advances by the frame delta of its clock (game time, or
// unscaled time when set so) times its own time scale. A tween made during an update gets its first
// step in the same frame's tween phase; one made inside a tween callback waits for the next frame, so
// chains of zero-length tweens cannot spin. A tween whose target (or whatever its driver writes to) has
// been freed is killed before it touches anything.
//
// Scene changes: when the active scene is about to be torn down, tweens whose target lives in a
// non-persistent object die, and so do tweens without a target unless they are persistent (also those
// made during the teardown itself, before they ever run).
//
// Capacity: SetCapacity reserves room; going beyond it only writes a warning line and grows.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

class Transform;

class TweenRunner : public System {
  public:
    static constexpr int kDefaultTweenCapacity = 200;
    static constexpr int kDefaultSequenceCapacity = 50;

    explicit TweenRunner(World& world);
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The current world's runner (made on first use); null when there is no world.
    static TweenRunner* Current();
    // The current world's runner if it exists, without making one.
    static TweenRunner* Existing();

    void Frame(FramePhase phase) override;
    void OnSceneUnloading() override;
    void OnShutdown() override;

    // Creation (the Tweens:: factories wrap these). duration <= 0 completes on the first step.
    Tween Create(std::unique_ptr<TweenDriver> driver, float duration, const Referable* target = nullptr,
                 Ease ease = Ease::OutQuad);
    Sequence CreateSequence();

    // Every tween (top-level or nested) of a target; returns how many were affected.
    int Kill(const Referable* target, bool complete = false);
    int Complete(const Referable* target);
    int KillById(std::string_view id, bool complete = false);
    int KillAll(bool complete = false);
    // Finishes the shakes running on a transform's channel (so a new shake starts from a clean value).
    int CompleteShakes(const Transform* transform, int channel);
    bool IsTweening(const Referable* target, bool playingOnly = false) const;

    // Live tweens (sequences not counted), live sequences, and playing top-level ones of both.
    int TweenCount() const { return _tweenCount; }
    int SequenceCount() const { return _sequenceCount; }
    int PlayingCount() const;

    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const { return _tweenCapacity; }
    int SequenceCapacity() const { return _sequenceCapacity; }

    // For the handles: the live record of an id, or null.
    TweenRecord* Resolve(TweenId id) const;
    void PlayRecord(TweenRecord& r);
    void PauseRecord(TweenRecord& r);
    void RestartRecord(TweenRecord& r);
    void CompleteRecord(TweenRecord& r);
    void KillRecord(TweenRecord& r, bool complete);
    bool SequenceInsert(TweenRecord& sequence, double at, TweenRecord& child, bool prepend = false);
    bool SequenceInsertCallback(TweenRecord& sequence, double at, std::function<void()> fn);
    bool SequenceAddInterval(TweenRecord& sequence, double seconds, bool prepend);
    // Refuses (with a diagnostic line naming `what`) a set-up change to a tween that has started.
    bool CanConfigure(const TweenRecord& r, std::string_view what) const;
    // Runs a tween's callback, catching and logging what it throws.
    void Call(TweenRecord& r, const std::function<void()>& fn, std::string_view which);

  private:
    class BusyScope;

    TweenRecord& NewRecord(bool sequence);
    void Sweep();
    bool TargetAlive(const TweenRecord& r) const;
    bool Begin(TweenRecord& r);
    void Goto(TweenRecord& r, double time);
    void ShowCycle(TweenRecord& r, int cycle, double position);
    void MoveTimeline(TweenRecord& seq, double to, bool forwardHint);
    void StepTimeline(TweenRecord& seq, double from, double to, bool forward);
    void FireCallbacks(TweenRecord& seq, double at, bool forward);
    void DriveChild(SequenceEntry& entry, double position, bool forward);
    void Rewind(TweenRecord& r);
    void RewindChildren(TweenRecord& seq);
    std::vector<TweenId> Matching(const Referable* target) const;

    World& _world;
    std::vector<std::unique_ptr<TweenRecord>> _slots;  // slot 0 unused, so that a zero id is none
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _topLevel;  // update order: creation order
    int _tweenCount = 0;
    int _sequenceCount = 0;
    int _tweenCapacity = kDefaultTweenCapacity;
    int _sequenceCapacity = kDefaultSequenceCapacity;
    int _busy = 0;
    bool _needsSweep = false;
};

}  // namespace engine
