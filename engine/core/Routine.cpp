/*
 * Schedules coroutines for the world. Waits write their kind and target into the suspended
 * routine's promise; once per pass RunRoutines walks from each entry's top routine to the
 * innermost one, tests that wait and resumes it. Entries are keyed by id and hold the top handle,
 * which is destroyed when the routine finishes, is stopped, or loses its active owner. Code run by
 * a resume may start or stop routines, so passes work from copied ids and a running entry is only
 * flagged.
 */
#include "engine/core/Routine.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

// A wait on a clock is over within this much of its target: frame deltas are sums of floats.
constexpr double kDueTolerance = 1e-6;

int CurrentFrame() {
    return World::HasCurrent() ? World::Current().GetClock().frameCount : 0;
}

// The innermost routine of a chain of nested awaits: the one actually waiting.
Routine::Handle Leaf(Routine::Handle h) {
    // An outer routine's own wait just says Child, so the frame and clock tests must read the
    // innermost promise.
    while (h.promise().wait.kind == Routine::Wait::Kind::Child && h.promise().wait.child)
        h = h.promise().wait.child;
    return h;
}

}  // namespace

void Routine::StampFrame(Wait& wait) noexcept {
    wait.frame = CurrentFrame();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    Routine::Wait& w = h.promise().wait;
    w.kind = unscaled ? Routine::Wait::Kind::UnscaledSeconds : Routine::Wait::Kind::Seconds;
    w.predicate = nullptr;
    double now = 0;
    if (World::HasCurrent()) {
        const Clock& c = World::Current().GetClock();
        now = unscaled ? c.unscaledTime : c.time;
    }
    // Zero, negative and NaN delays all become 0, which still costs a frame because of the stamp
    // below. At clock 2.5, a delay of 1 gives a target of 3.5.
    w.until = now + (seconds > 0 ? seconds : 0.0f);
    Routine::StampFrame(w);
}

void World::Internals::ReportRoutineFailure(const std::exception_ptr& error, const Component& owner) {
    const std::string& where = owner.GetObject().name;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(Log::Cat("Routine on '", where, "' failed: ", e.what()));
    } catch (...) {
        Log::Error(Log::Cat("Routine on '", where, "' failed with an unknown exception"));
    }
}

// Takes over the handle: from here on the table destroys the coroutine.
uint64_t World::Internals::AddRoutine(Component& owner, Routine::Handle top) {
    const uint64_t id = nextRoutineId++;
    routines.emplace(id, RoutineEntry{id, owner.Handle(), top, false, false});
    return id;
}

void World::Internals::StopRoutine(uint64_t id) {
    auto it = routines.find(id);
    if (it == routines.end()) return;
    if (it->second.running) {
        // Destroying a coroutine from inside itself is undefined: it is dropped at its next suspension.
        it->second.stopped = true;
        return;
    }
    it->second.top.destroy();
    routines.erase(it);
}

void World::Internals::StopRoutinesOf(const Component& owner) {
    // StopRoutine erases from the table, so ids are gathered before any is stopped.
    std::vector<uint64_t> ids;
    for (const auto& [id, e] : routines)
        if (e.owner == owner.Handle()) ids.push_back(id);
    for (uint64_t id : ids) StopRoutine(id);
}

void World::Internals::DestroyAllRoutines() {
    std::vector<uint64_t> ids;
    for (const auto& [id, e] : routines) ids.push_back(id);
    for (uint64_t id : ids) StopRoutine(id);
}

void World::Internals::RunRoutines() {
    const Clock& clock = world.GetClock();
    const int frame = clock.frameCount;
    // Routines started during this pass are not in the list and wait for the next one; those
    // stopped meanwhile fail the lookup and are skipped.
    std::vector<uint64_t> ids;
    ids.reserve(routines.size());
    for (const auto& [id, e] : routines) ids.push_back(id);

    for (uint64_t id : ids) {
        auto it = routines.find(id);
        if (it == routines.end()) continue;
        RoutineEntry& e = it->second;
        auto* owner = static_cast<Component*>(Referable::Resolve(e.owner));
        // A disabled or inactive owner ends its routine for good; it is not paused and resumed
        // later.
        if (e.stopped || !owner || !owner->IsActiveAndEnabled()) {
            e.top.destroy();
            routines.erase(it);
            continue;
        }

        Routine::Handle leaf = Leaf(e.top);
        Routine::Wait& w = leaf.promise().wait;
        if (frame <= w.frame) continue;  // never resumes in the frame it suspended
        bool ready = false;
        try {
            switch (w.kind) {
                case Routine::Wait::Kind::None:
                case Routine::Wait::Kind::Frame:
                    ready = true;
                    break;
                case Routine::Wait::Kind::Seconds:
                    // With a target of 3.5, a clock at 3.4999995 already counts as due.
                    ready = clock.time + kDueTolerance >= w.until;
                    break;
                case Routine::Wait::Kind::UnscaledSeconds:
                    ready = clock.unscaledTime + kDueTolerance >= w.until;
                    break;
                case Routine::Wait::Kind::Until:
                    ready = !w.predicate || w.predicate();
                    break;
                case Routine::Wait::Kind::Child:
                    ready = false;
                    break;
            }
        } catch (...) {
            // A throwing predicate ends the whole chain here; the awaiting routines get no chance
            // to catch it.
            ReportRoutineFailure(std::current_exception(), *owner);
            e.top.destroy();
            routines.erase(it);
            continue;
        }
        if (!ready) continue;

        e.running = true;
        // Cleared before resuming, since the routine writes its next wait into this same promise;
        // clearing afterwards would erase it.
        w = Routine::Wait{};
        Routine::Handle current = leaf;
        current.resume();
        // A finished nested routine hands control back to the routine awaiting it, in the same frame.
        while (current.promise().finished && current != e.top && !e.stopped) {
            Routine::Handle parent = current.promise().parent;
            parent.promise().wait = Routine::Wait{};
            parent.resume();  // ends the co_await, which frees the child's frame
            current = parent;
        }
        e.running = false;

        // Nested failures are rethrown into their parent, so only an error that escaped the top
        // routine is reported here.
        if (e.top.promise().finished) {
            if (e.top.promise().error) {
                if (auto* alive = static_cast<Component*>(Referable::Resolve(e.owner)))
                    ReportRoutineFailure(e.top.promise().error, *alive);
                else
                    Log::Error("A routine failed after its owner was destroyed");
            }
            e.top.destroy();
            routines.erase(it);
        } else if (e.stopped) {
            e.top.destroy();
            routines.erase(it);
        }
    }
}

}  // namespace engine
