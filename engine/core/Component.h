#pragma once
// The base of every behaviour. Hooks, in the order the engine calls them:
//   OnCreate   once, inside instantiation or scene build (after the whole tree exists and its
//              authored fields are set), or when an inactive object is first activated; a component
//              added at run time to an active object gets it inside AddComponent
//   OnEnable   each time the component becomes enabled and its object active in the hierarchy
//   OnStart    once, at the next start flush after the creating call returned, before the first
//              OnUpdate or OnPhysicsStep
//   OnUpdate / OnPhysicsStep   every frame / every fixed 0.02 s step, in execution order
//   OnDisable  when it stops being enabled and active (deactivation is immediate)
//   OnDestroy  at the end of the frame in which it (or its object) was destroyed, if it was created
// Trigger, collision and pointer hooks are dispatched by the physics and input modules.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Referable {
  public:
    Component() = default;
    ~Component() override;

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _started; }
    bool IsCreated() const { return _created; }

    // Lower runs earlier, for OnCreate, OnStart, OnUpdate and OnPhysicsStep alike. Default 0.
    virtual int ExecutionOrder() const { return 0; }

    // Routines run across frames and stop when this component is disabled, its object deactivated,
    // or either is destroyed. The routine runs synchronously up to its first suspension.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Hooks. The frame calls OnUpdate and OnPhysicsStep on every live component; the base versions
    // do nothing but note that the component has none, so that later frames pass it over (overrides
    // must not call them).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { _noUpdate = true; }
    virtual void OnPhysicsStep() { _noStepHook = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Pointer: a press on this object's collider; the release after such a press, wherever it
    // happens; a click is a release over the same object that was pressed.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppFocus(bool /*focused*/) {}
    // The object's layer changed (colliders refresh their filtering).
    virtual void OnLayerChanged() {}

  private:
    friend class Object;
    friend class World;

    Object* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;  // OnEnable has run and OnDisable has not run since
    bool _destroyQueued = false;
    bool _pendingBatch = false;  // added inside an instantiation batch that has not ended yet
    bool _dying = false;         // being torn down: no more enable, start or update
    bool _noUpdate = false;      // its class has no OnUpdate of its own
    bool _noStepHook = false;    // nor OnPhysicsStep
    int _order = 0;              // ExecutionOrder(), read once when attached
    uint64_t _sequence = 0;      // creation order, for stable ordering
};

}  // namespace engine
