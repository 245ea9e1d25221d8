/*
 * Gives a component access to its object and world, switches it on and off and manages its
 * routines, passing the real work to World::Internals. GetTransform and GetWorld need `_object` to
 * be set; the enabling and routine methods test it first.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

World& Component::GetWorld() const {
    return _object->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the early return below, so a change made during a batch is still recorded.
    _enabled = enabled;
    // Inside an open batch the batch's end decides; a dying component gets no more hooks.
    if (!_object || _pendingBatch || _dying || _object->_dying) return;
    World::Internals& in = _object->GetWorld().GetInternals();
    if (enabled) {
        if (_object->ActiveInHierarchy()) in.RunCreation(*this);
    } else if (_enabledCalled) {
        // Reached only if OnEnable has run, which keeps the two hooks paired.
        in.DisableComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_dying && _object && !_object->_dying && _object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The routine has already run up to its first suspension (it starts eagerly).
    if (routine.Done()) {
        // Release hands over the coroutine frame, so it must be destroyed here, and only after the
        // error inside its promise has been reported.
        Routine::Handle h = routine.Release();
        if (h && h.promise().error) World::Internals::ReportRoutineFailure(h.promise().error, *this);
        if (h) h.destroy();
        return {};
    }
    if (!_object || !IsActiveAndEnabled()) {
        Log::Warning(Log::Cat("Routine not started: component on '",
                              _object ? _object->name : std::string("?"), "' is not active and enabled"));
        return {};  // the routine's frame is destroyed with `routine`
    }
    return {_object->GetWorld().GetInternals().AddRoutine(*this, routine.Release())};
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!_object || !handle) return;
    World::Internals& in = _object->GetWorld().GetInternals();
    auto it = in.routines.find(handle.id);
    // The owner test stops a component from ending another's routine; an id no longer in the map
    // is ignored.
    if (it != in.routines.end() && it->second.owner == Handle()) in.StopRoutine(handle.id);
}

void Component::StopAllRoutines() {
    if (_object) _object->GetWorld().GetInternals().StopRoutinesOf(*this);
}

}  // namespace engine
