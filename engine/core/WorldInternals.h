#pragma once
// The world's bookkeeping, shared by the core's source files (never included outside engine/core).
//
// Lifecycle rules kept here:
// - Components live in one registry sorted by (execution order, creation sequence); updates, physics
//   steps and start flushes walk it in that order.
// - An instantiation batch defers OnCreate/OnEnable of every component added inside it until the
//   outermost batch ends, so builders can set authored fields first.
// - Destroys are queued and carried out at the end of the frame; a teardown disables, destroys and
//   frees whole object trees, and repeats while hooks queue more.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"

namespace engine {

struct World::Internals {
    explicit Internals(World& w) : world(w), started(std::chrono::steady_clock::now()) {}

    World& world;
    std::chrono::steady_clock::time_point started;

    uint64_t nextObjectSequence = 1;
    uint64_t nextComponentSequence = 1;

    // --- Component registry: one bucket per execution order, each in creation sequence (new
    // components are appended, sequences only grow). Freed entries keep their sequence and lose
    // their pointer until the next compaction, so binary search keeps working.
    struct Entry {
        uint64_t sequence = 0;
        Component* component = nullptr;
        HandleId handle;
        // Learnt the first time the hook runs its empty default: the walks for that hook skip the entry
        // without touching the component (worlds hold tens of thousands of components that have
        // neither, and each check would be a cache miss).
        bool noUpdate = false;
        bool noStep = false;
    };
    enum class Hook { Any, Update, Step };
    std::map<int, std::vector<Entry>> registry;
    bool registryHasHoles = false;
    void Register(Component& c);
    void Unregister(const Component& c);
    void CompactRegistry();
    // The live components in registry order (checked against their handles while walked); for a hook,
    // only those not known to lack it.
    std::vector<Entry> Snapshot(Hook hook = Hook::Any) const;
    // The component's entry, if it is registered.
    Entry* EntryOf(const Component& c);
    // Every started, active and enabled component's OnUpdate or OnPhysicsStep, in registry order;
    // entries whose class turns out to have no such hook are marked and skipped from then on.
    void RunHook(Hook hook);

    // --- Instantiation batches.
    int batchDepth = 0;
    std::vector<HandleId> batch;
    void BeginBatch() { ++batchDepth; }
    void EndBatch();

    // --- Lifecycle.
    // A component and the handle it had when listed: hooks may free what was listed.
    struct Live {
        Component* c;
        HandleId h;
        bool Valid() const { return Referable::Resolve(h) == c; }
    };
    static std::vector<Live> SortedLive(std::vector<Component*> components);
    // Destroy was called on the component or on its object or an ancestor.
    static bool DestroyPending(const Component& c);
    // Runs OnCreate for the uncreated, then OnEnable for the newly enabled (both in execution order),
    // queueing their starts. Components whose object is not active in the hierarchy are left as they are.
    void RunCreation(std::vector<Component*> components);
    // The same for one component (enabled or added at run time), without the lists.
    void RunCreation(Component& c);
    // After an object's hierarchy activity changed: enable or disable what lies below it.
    void OnActivityChanged(Object& root, bool nowActive);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void QueueStart(Component& c);
    std::vector<HandleId> startQueue;
    void FlushStarts();

    // --- Object list bookkeeping.
    bool objectsHaveHoles = false;
    void CompactObjects();

    // --- Destruction.
    struct PendingDestroy {
        HandleId handle;
        bool isObject = true;
    };
    std::vector<PendingDestroy> pendingDestroys;
    void QueueDestroy(Object& o);
    void QueueDestroy(Component& c);
    // Carries out every queued destroy, repeating while OnDestroy hooks queue more.
    void ProcessDestroys();
    // Disables, destroys and frees the given objects with their whole trees.
    void TearDownTrees(const std::vector<Object*>& roots);
    void TearDownComponent(Component& c);

    // --- Timers.
    struct Timer {
        uint64_t id = 0;
        double due = 0;
        float every = 0;  // > 0: repeating
        bool repeating = false;
        bool unscaled = false;
        bool hasOwner = false;
        HandleId owner;
        uint64_t sceneSerial = 0;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::map<uint64_t, Timer> timers;  // by id = scheduling order
    uint64_t nextTimerId = 1;
    bool runningTimers = false;  // RunTimers is calling due timers
    uint64_t AddTimer(float first, float every, bool repeating, std::function<void()> fn,
                      const TimerOptions& options);
    void RunTimers();
    // Drops the timers that die with the scene being torn down.
    void DropSceneTimers();

    // --- Routines.
    struct RoutineEntry {
        uint64_t id = 0;
        HandleId owner;
        Routine::Handle top;
        bool running = false;
        bool stopped = false;
    };
    std::map<uint64_t, RoutineEntry> routines;  // by id = start order
    uint64_t nextRoutineId = 1;
    uint64_t AddRoutine(Component& owner, Routine::Handle top);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component& owner);
    void RunRoutines();
    void DestroyAllRoutines();
    // Logs a failure that escaped a routine (it never reaches the frame).
    static void ReportRoutineFailure(const std::exception_ptr& error, const Component& owner);

    // --- Scenes.
    std::optional<std::string> requestedScene;
    std::vector<std::unique_ptr<PendingSceneLoad>> backgroundLoads;
    PendingSceneLoad unknownLoad;  // returned for an unknown scene name: never done
    // Tears down every non-persistent object, with the timers of its scene.
    void TearDownScene();

    // --- Physics clock and application state.
    double physicsAccumulator = 0;
    bool focused = true;
};

}  // namespace engine
