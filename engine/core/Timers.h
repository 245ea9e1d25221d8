#pragma once
// Delayed and repeating calls.
//
// A delayed call never runs synchronously, even with delay 0: it runs in the timer phase of this
// frame at the earliest (after the updates and the press handlers). Calls run in due order, ties in
// scheduling order. With an owner, the call is skipped once the owner is freed; it is NOT cancelled by
// the owner's disable. Every call dies with the scene it was scheduled in (the owner's scene, or the
// active scene when there is no owner; calls owned by persistent objects live on).
#include <cstdint>
#include <functional>

namespace engine {

class Referable;

struct TimerHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct TimerOptions {
    Referable* owner = nullptr;
    bool unscaled = false;
};

namespace Timers {
TimerHandle After(float seconds, std::function<void()> fn, TimerOptions options = {});
// First call after `first` seconds, then every `every` seconds until cancelled.
TimerHandle Repeat(float first, float every, std::function<void()> fn, TimerOptions options = {});
void Cancel(TimerHandle& handle);
bool IsPending(TimerHandle handle);
// True while the current world's frame is running its due calls: a call scheduled now waits for the
// next frame, even with delay 0. (Schedulers of their own, kept in step with these calls, ask this.)
bool InTimerPhase();
}  // namespace Timers

}  // namespace engine
