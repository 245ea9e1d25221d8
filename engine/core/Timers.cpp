/*
 * Holds pending calls in an id-ordered table and runs the due ones once per frame. After and
 * Repeat both go through AddTimer, which turns a delay into an absolute due time on the scaled or
 * unscaled clock. RunTimers picks what is due, sorts it and makes the calls, looking each id up
 * again because an earlier call may have cancelled it. DropSceneTimers clears what belonged to a
 * scene, after that scene's objects are freed.
 */
#include "engine/core/Timers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

// A call due within this much of the clock runs now: frame deltas are sums of floats.
constexpr double kDueTolerance = 1e-6;

// The scene an owner belongs to (0 = persistent), or nothing for owners that are not scene parts.
std::optional<uint64_t> SceneOf(Referable* owner) {
    if (auto* o = dynamic_cast<Object*>(owner)) return o->IsPersistent() ? 0 : o->SceneSerial();
    if (auto* c = dynamic_cast<Component*>(owner))
        return c->GetObject().IsPersistent() ? 0 : c->GetObject().SceneSerial();
    return std::nullopt;
}

World::Internals* CurrentInternals(const char* what) {
    if (World::HasCurrent()) return &World::Current().GetInternals();
    Log::Warning(Log::Cat("Timers::", what, " called without a world; the call is dropped"));
    return nullptr;
}

}  // namespace

uint64_t World::Internals::AddTimer(float first, float every, bool repeating, std::function<void()> fn,
                                    const TimerOptions& options) {
    Timer t;
    t.id = nextTimerId++;
    t.unscaled = options.unscaled;
    const Clock& clock = world.GetClock();
    const double now = t.unscaled ? clock.unscaledTime : clock.time;
    // A negative, NaN or infinite delay counts as 0, so a bad value makes the call due at once
    // instead of never.
    t.due = now + (std::isfinite(first) && first > 0 ? first : 0.0f);
    // An interval of 0 is kept for a repeating timer and means one call per frame; see RunTimers.
    t.every = std::isfinite(every) && every > 0 ? every : 0.0f;
    t.repeating = repeating;
    if (options.owner) {
        t.hasOwner = true;
        // The owner is kept as a handle, not a pointer, so that RunTimers can tell when it has
        // been freed.
        t.owner = options.owner->Handle();
        // An owner that is neither an object nor a component has no scene of its own, so its call
        // is filed under the active one.
        t.sceneSerial = SceneOf(options.owner).value_or(world.ActiveSceneSerial());
    } else {
        t.sceneSerial = world.ActiveSceneSerial();
    }
    // Shared, so that RunTimers can keep the callable alive after the table entry is gone.
    t.fn = std::make_shared<std::function<void()>>(std::move(fn));
    const uint64_t id = t.id;
    timers.emplace(id, std::move(t));
    return id;
}

void World::Internals::RunTimers() {
    const Clock& clock = world.GetClock();
    // Calls scheduled while this phase runs wait for the next frame, so a chain of zero delays
    // advances one link per frame instead of spinning.
    const uint64_t limit = nextTimerId;
    std::vector<std::pair<double, uint64_t>> due;
    for (const auto& [id, t] : timers) {
        // Ids only grow and the table is ordered by id, so everything from here on was scheduled
        // during this phase.
        if (id >= limit) break;
        const double now = t.unscaled ? clock.unscaledTime : clock.time;
        if (t.due <= now + kDueTolerance) due.emplace_back(t.due, id);
    }
    // Pairs compare by due time first and by id second, which gives ties their scheduling order.
    std::sort(due.begin(), due.end());

    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(runningTimers);
    for (const auto& [when, id] : due) {
        auto it = timers.find(id);
        if (it == timers.end()) continue;  // cancelled by an earlier call
        Timer& t = it->second;
        // A freed owner drops the timer for good, repeating or not.
        if (t.hasOwner && !Referable::Resolve(t.owner)) {
            timers.erase(it);
            continue;
        }
        std::shared_ptr<std::function<void()>> fn = t.fn;  // the call may cancel its own timer
        if (t.repeating) {
            const double now = t.unscaled ? clock.unscaledTime : clock.time;
            // Stepping from the old due time keeps the rhythm: a 0.5 s timer due at 1.0 that runs
            // at 1.1 is next due at 1.5, not 1.6. A timer that is far behind makes one call per
            // frame until it has caught up.
            t.due = t.every > 0 ? t.due + t.every : now;
        } else {
            // Erased before the call, so inside its own function a one-shot timer is no longer
            // pending.
            timers.erase(it);
        }
        // A throwing call is logged and the remaining due calls still run.
        try {
            (*fn)();
        } catch (const std::exception& e) {
            Log::Error(Log::Cat("Delayed call failed: ", e.what()));
        } catch (...) {
            Log::Error("Delayed call failed with an unknown exception");
        }
    }
}

void World::Internals::DropSceneTimers() {
    // Runs after the scene's objects are gone: an owner that still lives is persistent.
    std::erase_if(timers, [](const auto& entry) {
        const Timer& t = entry.second;
        if (t.hasOwner) {
            Referable* owner = Referable::Resolve(t.owner);
            if (!owner) return true;
            // A living owner decides by the scene it is in now; the serial stored at scheduling
            // counts only for calls without such an owner.
            if (auto scene = SceneOf(owner)) return *scene != 0;
        }
        return t.sceneSerial != 0;
    });
}

namespace Timers {

TimerHandle After(float seconds, std::function<void()> fn, TimerOptions options) {
    // An empty function gives a handle with id 0, which tests false and which Cancel accepts.
    if (!fn) return {};
    World::Internals* in = CurrentInternals("After");
    if (!in) return {};
    return {in->AddTimer(seconds, 0, false, std::move(fn), options)};
}

TimerHandle Repeat(float first, float every, std::function<void()> fn, TimerOptions options) {
    if (!fn) return {};
    World::Internals* in = CurrentInternals("Repeat");
    if (!in) return {};
    return {in->AddTimer(first, every, true, std::move(fn), options)};
}

void Cancel(TimerHandle& handle) {
    // Erasing an id that has already run or been cancelled does nothing, so a stale handle may be
    // cancelled again.
    if (handle && World::HasCurrent()) World::Current().GetInternals().timers.erase(handle.id);
    handle = {};
}

bool InTimerPhase() {
    return World::HasCurrent() && World::Current().GetInternals().runningTimers;
}

bool IsPending(TimerHandle handle) {
    return handle && World::HasCurrent() && World::Current().GetInternals().timers.count(handle.id) > 0;
}

}  // namespace Timers
}  // namespace engine
