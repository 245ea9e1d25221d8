/*
 * Drives a world: Frame advances the clock, runs physics steps, updates, timers and routines, lets
 * the systems draw, and then carries out queued destroys and a requested scene switch. Components
 * pass through create, enable, start, disable and destroy hooks, and any hook may create or
 * destroy others. The code therefore works on snapshots and handles, sets state flags before
 * calling a hook, and leaves holes in its lists that are compacted later. Structural work that
 * hooks ask for is queued and flushed at fixed points of the frame.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

// Beyond this many physics steps in one frame the rest of the backlog is dropped, so that one slow
// frame cannot make every following frame slower still.
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Hooks that keep queueing work (starts that instantiate, OnDestroy that destroys) are cut off after
// this many rounds in one flush; what is left waits for the next flush.
constexpr int kMaxRounds = 100;

// Worlds alive, oldest first; the newest is the current one unless another world is running a frame.
std::vector<World*>& LiveWorlds() {
    // Allocated once and never freed, so the list can still be used while static objects are being
    // destroyed at exit.
    static auto* worlds = new std::vector<World*>();
    return *worlds;
}
// Null outside of a RunningScope; Current() then falls back to the newest world.
World* g_running = nullptr;

// Makes a world current while it runs a frame or tears itself down, so that hooks which reach for
// World::Current() (timers, routines, time) talk to the world that called them.
class RunningScope {
  public:
    // The previous value is saved so that scopes can nest, even across worlds.
    explicit RunningScope(World* w) : _saved(g_running) { g_running = w; }
    ~RunningScope() { g_running = _saved; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

  private:
    World* _saved;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Registry

void World::Internals::Register(Component& c) {
    // Appending keeps a bucket sorted only if components register in rising sequence, which the
    // binary search in EntryOf depends on.
    registry[c._order].push_back({c._sequence, &c, c.Handle()});
}

// The result points into a vector: use it at once, because the next registration or compaction can
// move the entries.
World::Internals::Entry* World::Internals::EntryOf(const Component& c) {
    auto bucket = registry.find(c._order);
    if (bucket == registry.end()) return nullptr;
    auto& list = bucket->second;
    auto it = std::lower_bound(list.begin(), list.end(), c._sequence,
                               [](const Entry& e, uint64_t sequence) { return e.sequence < sequence; });
    // An unregistered entry keeps its sequence but has a null component, so it is not found again.
    return it != list.end() && it->component == &c ? &*it : nullptr;
}

void World::Internals::Unregister(const Component& c) {
    if (Entry* e = EntryOf(c)) {
        // The entry is blanked, not erased, which keeps its sequence in place for the binary
        // search until CompactRegistry runs.
        e->component = nullptr;
        registryHasHoles = true;
    }
}

void World::Internals::CompactRegistry() {
    if (!registryHasHoles) return;
    for (auto it = registry.begin(); it != registry.end();) {
        std::erase_if(it->second, [](const Entry& e) { return e.component == nullptr; });
        // Buckets left empty go too, so orders no longer in use cost nothing in later walks.
        it = it->second.empty() ? registry.erase(it) : std::next(it);
    }
    registryHasHoles = false;
}

// Returns a copy, in order and then sequence, because hooks may register or remove components
// while the caller walks it. A component registered during the walk is first seen in the next
// snapshot.
std::vector<World::Internals::Entry> World::Internals::Snapshot(Hook hook) const {
    std::vector<Entry> out;
    std::size_t total = 0;
    for (const auto& [order, list] : registry) total += list.size();
    // Only a guess at how many entries will pass the filter; the vector grows if it is too low.
    out.reserve(hook == Hook::Any ? total : total / 4);
    for (const auto& [order, list] : registry)
        for (const Entry& e : list) {
            if (!e.component) continue;
            // Entries that RunHook marked as having no such hook are left out from then on.
            if ((hook == Hook::Update && e.noUpdate) || (hook == Hook::Step && e.noStep)) continue;
            out.push_back(e);
        }
    return out;
}

void World::Internals::RunHook(Hook hook) {
    const bool step = hook == Hook::Step;
    // Whether the component's class turned out to have no such hook of its own (its empty default ran).
    const auto hookless = [step](const Component& c) { return step ? c._noStepHook : c._noUpdate; };
    const auto learn = [&](const Component& c) {
        if (Entry* e = EntryOf(c)) (step ? e->noStep : e->noUpdate) = true;
    };
    for (const Entry& e : Snapshot(hook)) {
        // An earlier hook in this pass may have freed the component; only the handle tells, as the
        // pointer would dangle.
        if (Referable::Resolve(e.handle) != e.component) continue;
        if (hookless(*e.component)) {
            // The component knows already, but its registry entry does not: marking the entry
            // spares the next snapshot this one.
            learn(*e.component);
        } else if (e.component->_started && e.component->IsActiveAndEnabled()) {
            if (step)
                e.component->OnPhysicsStep();
            else
                e.component->OnUpdate();
            // The hook just run may have freed its own component, so the handle is checked again
            // before the flag is read.
            if (Referable::Resolve(e.handle) == e.component && hookless(*e.component)) learn(*e.component);
        }
    }
}

void World::Internals::CompactObjects() {
    if (!objectsHaveHoles) return;
    auto& objects = world._objects;
    std::erase(objects, nullptr);
    // The indices must match the new positions, because TearDownTrees finds an object's slot
    // through them.
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->_worldIndex = i;
    objectsHaveHoles = false;
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

std::vector<World::Internals::Live> World::Internals::SortedLive(std::vector<Component*> components) {
    std::vector<Live> out;
    out.reserve(components.size());
    // Handles are taken now, before any hook runs, so that callers can later notice components
    // freed in the meantime.
    for (Component* c : components) out.push_back({c, c->Handle()});
    // Order decides first, creation sequence second, as in the registry.
    const auto earlier = [](const Live& a, const Live& b) {
        return std::tie(a.c->_order, a.c->_sequence) < std::tie(b.c->_order, b.c->_sequence);
    };
    // Usually they come in creation order already (one object's components, a freshly built tree);
    // then the sort and its buffer are skipped.
    if (!std::is_sorted(out.begin(), out.end(), earlier)) std::stable_sort(out.begin(), out.end(), earlier);
    return out;
}

void World::Internals::RunCreation(Component& c) {
    // Taken before OnCreate, which may free the component.
    const Live l{&c, c.Handle()};
    if (!c._created && !c._pendingBatch && !c._dying && !c._object->_dying &&
        c._object->ActiveInHierarchy()) {
        // Set before the hook, so that a nested call caused by OnCreate does not create the
        // component twice.
        c._created = true;
        c.OnCreate();
    }
    if (!l.Valid()) return;
    // OnCreate may have switched the object on or off, so the state is read again; _enabledCalled
    // prevents a second OnEnable.
    if (c._created && !c._enabledCalled && c.IsActiveAndEnabled()) EnableComponent(c);
}

void World::Internals::RunCreation(std::vector<Component*> components) {
    const std::vector<Live> list = SortedLive(std::move(components));
    // Every creation hook runs before any enable hook, so OnEnable may read what others' OnCreate set.
    for (const Live& l : list) {
        // The state is checked per component just before its hook, since hooks of earlier ones may
        // have freed or deactivated it.
        if (!l.Valid()) continue;
        Component& c = *l.c;
        if (c._created || c._pendingBatch || c._dying || c._object->_dying || !c._object->ActiveInHierarchy())
            continue;
        c._created = true;
        c.OnCreate();
    }
    for (const Live& l : list) {
        if (!l.Valid()) continue;
        Component& c = *l.c;
        // A component whose object was switched off by one of the creation hooks stays created but
        // is not enabled yet.
        if (c._created && !c._enabledCalled && c.IsActiveAndEnabled()) EnableComponent(c);
    }
}

void World::Internals::EnableComponent(Component& c) {
    // Set before the hook, so that a component disabling itself inside OnEnable gets its matching
    // OnDisable.
    c._enabledCalled = true;
    c.OnEnable();
    // OnStart does not run here: it waits for the next FlushStarts, which drops the entry if the
    // component is no longer active by then.
    QueueStart(c);
}

void World::Internals::DisableComponent(Component& c) {
    c._enabledCalled = false;
    c.OnDisable();
    // Stopped after the hook, so routines started in OnDisable end as well.
    StopRoutinesOf(c);
}

void World::Internals::OnActivityChanged(Object& root, bool nowActive) {
    // The objects whose activity followed root's: its subtree, except below objects that are inactive
    // by themselves (those were inactive before and stay so).
    // A single object (the usual case: a bubble or a shot moved in or out of the scene) needs no list.
    Object* single = &root;
    std::vector<Object*> changed;
    if (!root._transform._children.empty()) {
        changed.push_back(&root);
        // The list grows while it is walked, which visits the tree level by level. If A has an
        // active child B and a switched-off child C, it holds A and B, and nothing below C is
        // looked at.
        for (std::size_t i = 0; i < changed.size(); ++i)
            for (Transform* child : changed[i]->_transform._children)
                if (child->_object._activeSelf) changed.push_back(&child->_object);
    }
    const std::span<Object* const> objects = changed.empty() ? std::span<Object* const>(&single, 1) : changed;

    if (nowActive) {
        std::vector<Component*> components;
        if (changed.empty()) components.reserve(root._components.size());
        for (Object* o : objects) {
            if (o->_dying) continue;
            // Components of an open batch are passed over; EndBatch creates them once the whole
            // tree is built.
            for (auto& c : o->_components)
                if (!c->_pendingBatch && !c->_dying) components.push_back(c.get());
        }
        RunCreation(std::move(components));
        return;
    }
    // Collected in full before the first OnDisable runs, because the hooks may change the
    // component lists.
    std::vector<Live> list;
    for (Object* o : objects)
        for (auto& c : o->_components)
            if (c->_enabledCalled) list.push_back({c.get(), c->Handle()});
    // An earlier OnDisable may have switched the tree on again or already disabled this component,
    // so all conditions are checked once more.
    for (const Live& l : list)
        if (l.Valid() && l.c->_enabledCalled && !l.c->IsActiveAndEnabled()) DisableComponent(*l.c);
}

void World::Internals::QueueStart(Component& c) {
    // OnStart runs once in a component's life, however often it is enabled, and a component is
    // queued at most once.
    if (c._started || c._startQueued) return;
    c._startQueued = true;
    startQueue.push_back(c.Handle());
}

bool World::Internals::DestroyPending(const Component& c) {
    // Looks up the whole parent chain, since destroying an ancestor takes this component along.
    if (c._destroyQueued) return true;
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (t->GetObject().IsDestroyQueued()) return true;
    return false;
}

void World::Internals::FlushStarts() {
    // Starts queued by an OnStart run in the same flush, one round later.
    for (int round = 0; !startQueue.empty(); ++round) {
        if (round == kMaxRounds) {
            Log::Error(
                "Start flush cut off: starts keep queueing new starts; the rest runs at the next flush");
            return;
        }
        // The queue is taken over whole, so starts queued by the hooks collect in a fresh list and
        // do not disturb this round.
        std::vector<HandleId> queue = std::move(startQueue);
        startQueue.clear();
        std::vector<Component*> ready;
        for (HandleId h : queue) {
            // The cast relies on QueueStart putting nothing but component handles into the queue.
            auto* c = static_cast<Component*>(Referable::Resolve(h));
            if (!c) continue;
            // A component that is disabled, inactive or about to be destroyed leaves the queue; its
            // next OnEnable queues it again.
            if (c->_started || !c->_enabledCalled || !c->IsActiveAndEnabled() || DestroyPending(*c)) {
                c->_startQueued = false;
                continue;
            }
            ready.push_back(c);
        }
        for (const Live& l : SortedLive(std::move(ready))) {
            if (!l.Valid()) continue;
            Component& c = *l.c;
            // Cleared before the check below: if an earlier OnStart disabled this component, its
            // next OnEnable can queue it again.
            c._startQueued = false;
            if (c._started || !c.IsActiveAndEnabled()) continue;
            // Set before the hook, so nothing done inside OnStart can queue a second start.
            c._started = true;
            c.OnStart();
        }
    }
}

void World::Internals::EndBatch() {
    if (batchDepth > 0) --batchDepth;
    if (batchDepth > 0) return;  // a nested instantiation: the outermost batch runs the hooks
    std::vector<HandleId> pending = std::move(batch);
    batch.clear();
    std::vector<Component*> components;
    components.reserve(pending.size());
    for (HandleId h : pending) {
        if (auto* c = static_cast<Component*>(Referable::Resolve(h))) {
            // Must be cleared first, because RunCreation skips components that still carry the
            // flag.
            c->_pendingBatch = false;
            components.push_back(c);
        }
    }
    RunCreation(std::move(components));
    // The list's room serves the next batch (unless the hooks opened batches of their own meanwhile).
    if (batchDepth == 0 && batch.empty()) {
        pending.clear();
        batch = std::move(pending);
    }
}

// ---------------------------------------------------------------------------------------------------
// Destruction

void World::Internals::QueueDestroy(Object& o) {
    // Destroying the same object twice queues it once.
    if (o._destroyQueued || o._dying) return;
    o._destroyQueued = true;
    // The flag tells ProcessDestroys which type to cast the handle's target to.
    pendingDestroys.push_back({o.Handle(), true});
}

void World::Internals::QueueDestroy(Component& c) {
    if (c._destroyQueued || c._dying) return;
    c._destroyQueued = true;
    pendingDestroys.push_back({c.Handle(), false});
}

void World::Internals::ProcessDestroys() {
    for (int round = 0; !pendingDestroys.empty(); ++round) {
        if (round == kMaxRounds) {
            Log::Error("Destroy cut off: OnDestroy hooks keep destroying; the rest is destroyed next frame");
            // Leaves the loop rather than the function, so that the compaction below still
            // happens.
            break;
        }
        // Destroys queued by the hooks go into a new list and get a round of their own.
        std::vector<PendingDestroy> pending = std::move(pendingDestroys);
        pendingDestroys.clear();
        for (const PendingDestroy& p : pending) {
            Referable* r = Referable::Resolve(p.handle);
            if (!r) continue;  // freed with a tree destroyed earlier
            if (p.isObject) {
                auto* o = static_cast<Object*>(r);
                if (!o->_dying) TearDownTrees({o});
            } else {
                auto* c = static_cast<Component*>(r);
                // If the object itself is dying, the component is freed together with it and must
                // not be removed separately.
                if (!c->_dying && !c->_object->_dying) TearDownComponent(*c);
            }
        }
    }
    // Holes are closed only now, after the loops that leave them have finished.
    CompactObjects();
    CompactRegistry();
}

// Takes whole trees down in stages: mark, disable, destroy, unlink, free. Nothing is deleted until
// all hooks have run, so a hook can still reach the other objects of the dying trees.
void World::Internals::TearDownTrees(const std::vector<Object*>& roots) {
    std::vector<Object*> nodes;
    auto gather = [&nodes](Object* from) {
        if (from->_dying) return;
        std::size_t first = nodes.size();
        // Marked while gathering, so that overlapping roots add each node once and nothing in the
        // tree is created or queued for destruction any more.
        from->_dying = true;
        nodes.push_back(from);
        for (std::size_t i = first; i < nodes.size(); ++i)
            for (Transform* child : nodes[i]->_transform._children)
                if (!child->_object._dying) {
                    child->_object._dying = true;
                    nodes.push_back(&child->_object);
                }
    };
    for (Object* r : roots) gather(r);

    // Disable everything, then destroy everything; objects parented into the dying trees by these
    // hooks are taken along in another pass.
    std::size_t done = 0;
    // Each pass handles the nodes from done up to end, the ones gathered since the pass before.
    while (done < nodes.size()) {
        const std::size_t end = nodes.size();
        for (std::size_t i = done; i < end; ++i) {
            Object& o = *nodes[i];
            // Walked by index with a fresh size check, because a hook may add components and make
            // the vector reallocate.
            for (std::size_t k = 0; k < o._components.size(); ++k) {
                Component& c = *o._components[k];
                if (c._enabledCalled) DisableComponent(c);
            }
        }
        for (std::size_t i = done; i < end; ++i) {
            Object& o = *nodes[i];
            for (std::size_t k = 0; k < o._components.size(); ++k) {
                Component& c = *o._components[k];
                if (c._dying) continue;
                c._dying = true;
                // A component that was never created, for instance on an object that was never
                // active, gets no OnDestroy either.
                if (c._created) c.OnDestroy();
            }
        }
        done = end;
        // Starts from 0 again, as the hooks may have hung new children under nodes of earlier
        // passes too.
        for (std::size_t i = 0; i < done; ++i)
            for (Transform* child : nodes[i]->_transform._children)
                if (!child->_object._dying) gather(&child->_object);
    }

    for (Object* o : nodes)
        for (auto& c : o->_components) {
            // Repeated after the disable pass because OnDestroy may have started new routines.
            StopRoutinesOf(*c);
            Unregister(*c);
        }
    // Unlink from survivors (a root's parent, or a node moved out of its tree by a hook).
    for (Object* o : nodes) {
        Transform& t = o->_transform;
        // Links between two dying nodes need no care here; they are cut wholesale below.
        if (t._parent && !t._parent->_object._dying) t.DetachFromParent();
    }
    // Every child of a node is a node now (the last pass took them all and ran no hooks).
    for (Object* o : nodes) o->_transform._children.clear();
    for (Object* o : nodes) {
        o->_transform._parent = nullptr;
        auto& objects = world._objects;
        // Leaves a hole, which walks over _objects skip by testing for null until CompactObjects
        // closes it.
        if (o->_worldIndex < objects.size() && objects[o->_worldIndex] == o) {
            objects[o->_worldIndex] = nullptr;
            objectsHaveHoles = true;
        }
    }
    world._freedObjects += nodes.size();
    for (Object* o : nodes) delete o;
}

void World::Internals::TearDownComponent(Component& c) {
    if (c._dying) return;
    if (c._enabledCalled) DisableComponent(c);
    // Set between the two hooks: the component counts as alive during OnDisable and as dying
    // during OnDestroy.
    c._dying = true;
    if (c._created) c.OnDestroy();
    StopRoutinesOf(c);
    Unregister(c);
    auto& list = c._object->_components;
    auto it = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);  // frees c
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void World::Internals::TearDownScene() {
    // Repeats because OnDestroy hooks may create new root objects or queue further destroys.
    for (int round = 0;; ++round) {
        if (round == kMaxRounds) {
            Log::Error("Scene teardown cut off: hooks keep creating objects in the old scene");
            break;
        }
        std::vector<Object*> roots;
        // Roots suffice, since their children go with them. Persistent trees are passed over here,
        // but destroys queued on them are still carried out below.
        for (Object* o : world._objects)
            if (o && !o->_dying && !o->_transform._parent && !o->_persistent) roots.push_back(o);
        if (roots.empty() && pendingDestroys.empty()) break;
        if (!roots.empty()) TearDownTrees(roots);
        ProcessDestroys();
    }
    DropSceneTimers();
    CompactObjects();
    CompactRegistry();
}

void PendingSceneLoad::Activate() {
    if (!_world) {
        Log::Warning("Activate: this background load has no scene to switch to");
        return;
    }
    _activateRequested = true;
    // If loading has finished, the switch is requested here; otherwise Frame sees
    // _activateRequested and does it. _activated makes sure that only one of them does, and only
    // once.
    if (_done && !_activated) {
        _activated = true;
        _world->GetInternals().requestedScene = _name;
    }
}

// ---------------------------------------------------------------------------------------------------
// World

World::World() : _internals(std::make_unique<Internals>(*this)) {
    auto& live = LiveWorlds();
    // Remembers the world that was newest before this one.
    _previous = live.empty() ? nullptr : live.back();
    live.push_back(this);
}

World::~World() {
    // Does nothing if the world has been shut down already.
    Shutdown();
    {
        // Objects made after the shutdown (by OnShutdown or OnDestroy hooks) go too.
        RunningScope running(this);
        for (int round = 0; round < kMaxRounds && ObjectCount() > 0; ++round) {
            // Persistent objects are included this time: nothing outlives its world.
            std::vector<Object*> roots;
            for (Object* o : _objects)
                if (o && !o->_dying && !o->_transform._parent) roots.push_back(o);
            _internals->TearDownTrees(roots);
            _internals->CompactObjects();
        }
        _internals->DestroyAllRoutines();
        _internals->timers.clear();
        // Systems go before the bookkeeping they may reach into.
        _systemOrder.clear();
        _systemBySlot.clear();
        _systems.clear();
    }
    auto& live = LiveWorlds();
    std::erase(live, this);
    // Closes the gap in the chain, so no world keeps a pointer to this one.
    for (World* w : live)
        if (w->_previous == this) w->_previous = _previous;
    if (g_running == this) g_running = nullptr;
}

World& World::Current() {
    if (g_running) return *g_running;
    auto& live = LiveWorlds();
    if (live.empty()) {
        std::fprintf(stderr, "engine: World::Current() called with no world alive\n");
        std::abort();
    }
    return *live.back();
}

bool World::HasCurrent() {
    return g_running || !LiveWorlds().empty();
}

Object* World::CreateObject(std::string name, Transform* parent) {
    auto* o = new Object(*this, std::move(name));
    o->_sequence = _internals->nextObjectSequence++;
    // Set before SetParent, which replaces it with the parent's serial.
    o->_sceneSerial = _sceneSerial;
    // The index of the slot filled on the next line; the two must stay together.
    o->_worldIndex = _objects.size();
    _objects.push_back(o);
    // The local values are kept, so a new child sits exactly at its parent's place.
    if (parent) o->_transform.SetParent(parent, false);
    return o;
}

Object* World::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    if (!t) {
        Log::Warning("Instantiate: the template is none; nothing was created");
        return nullptr;
    }
    // Holds back the creation hooks until EndBatch, so that OnCreate and OnEnable see the final
    // parent and placement.
    _internals->BeginBatch();
    Object* root = t.Build(*this);
    if (root) {
        if (parent) root->_transform.SetParent(parent, true);
        // The position and rotation are in world space, even under a parent.
        root->_transform.SetPositionAndRotation(position, rotation);
    } else {
        Log::Warning(Log::Cat("Instantiate: template '", t.Name(), "' built nothing"));
    }
    // Runs even when nothing was built, as each BeginBatch needs its EndBatch; otherwise no later
    // batch would run its hooks.
    _internals->EndBatch();
    return root;
}

Object* World::Instantiate(const Template& t, Transform* parent) {
    if (!t) {
        Log::Warning("Instantiate: the template is none; nothing was created");
        return nullptr;
    }
    _internals->BeginBatch();
    Object* root = t.Build(*this);
    if (root) {
        if (parent) root->_transform.SetParent(parent, false);  // keeps the template's local placement
    } else {
        Log::Warning(Log::Cat("Instantiate: template '", t.Name(), "' built nothing"));
    }
    _internals->EndBatch();
    return root;
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    // The object's own world does the work, which need not be the current one.
    Internals& in = object->GetWorld().GetInternals();
    if (std::isfinite(delay) && delay > 0) {
        const HandleId target = object->Handle();
        TimerOptions options;
        // As the owner, the object takes the timer along when it is freed earlier. The delay
        // counts in game time, so it stands still while the time scale is 0.
        options.owner = object;
        in.AddTimer(
            delay, 0, false,
            [target] {
                if (auto* o = static_cast<Object*>(Referable::Resolve(target)))
                    o->GetWorld().GetInternals().QueueDestroy(*o);
            },
            options);
        return;
    }
    // Zero, negative and non-finite delays end up here. The object lives on until ProcessDestroys
    // runs, so it can still be used for the rest of the hook.
    in.QueueDestroy(*object);
}

void World::Destroy(Component* component) {
    if (!component || !component->_object) return;
    component->_object->GetWorld().GetInternals().QueueDestroy(*component);
}

void World::KeepAcrossScenes(Object* object) {
    if (!object) return;
    // The whole tree is kept, not just the given object: keeping a child keeps its root and
    // siblings as well.
    Transform* root = object->_transform.Root();
    root->_object._persistent = true;
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Serial 0 stands for no scene.
        t->_object._sceneSerial = 0;
        stack.insert(stack.end(), t->_children.begin(), t->_children.end());
    }
}

Object* World::FindByName(std::string_view name, bool includeInactive) const {
    // Objects are stored in creation order, so the oldest match wins.
    for (Object* o : _objects)
        if (o && o->name == name && (includeInactive || o->ActiveInHierarchy())) return o;
    return nullptr;
}

Object* World::FindByTag(std::string_view tag) const {
    for (Object* o : _objects)
        if (o && o->tag == tag && o->ActiveInHierarchy()) return o;
    return nullptr;
}

std::vector<Object*> World::FindAllByTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* o : _objects)
        if (o && o->tag == tag && o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

std::size_t World::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(_objects.begin(), _objects.end(), [](Object* o) { return o; }));
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
    if (!builder) {
        Log::Warning(Log::Cat("RegisterScene: scene '", name, "' has no builder; not registered"));
        return;
    }
    // Registering a name again replaces its builder.
    _scenes.insert_or_assign(std::move(name), std::move(builder));
}

bool World::HasScene(std::string_view name) const {
    return _scenes.find(name) != _scenes.end();
}

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error(Log::Cat("LoadScene: no scene named '", name, "'; staying in '", _activeScene, "'"));
        return;
    }
    // Only noted here and carried out at the end of Frame. Of several requests in one frame the
    // last one wins.
    _internals->requestedScene = std::string(name);
}

PendingSceneLoad& World::LoadSceneInBackground(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error(Log::Cat("LoadSceneInBackground: no scene named '", name, "'"));
        // Reset to a load without a world, so calling Activate on it only logs a warning.
        _internals->unknownLoad = PendingSceneLoad();
        return _internals->unknownLoad;
    }
    auto load = std::make_unique<PendingSceneLoad>();
    load->_world = this;
    load->_name = std::string(name);
    // Frame reports the load as done once its counter has passed this value: requested at frame
    // 10, it is done at 11.
    load->_requestedFrame = _clock.frameCount;
    // Held through a pointer, so the returned reference stays valid when the list grows.
    _internals->backgroundLoads.push_back(std::move(load));
    return *_internals->backgroundLoads.back();
}

void World::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error(Log::Cat("LoadSceneNow: no scene named '", name, "'"));
        return;
    }
    // The switch happens inside this call, so the old scene's non-persistent objects are gone when
    // it returns, and the caller must not use them afterwards.
    RunningScope running(this);
    PerformSceneLoad(std::string(name));
}

void World::PerformSceneLoad(const std::string& name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end()) {
        Log::Error(Log::Cat("Scene '", name, "' is not registered"));
        return;
    }
    const SceneBuilder builder = it->second;  // a copy: the builder may register scenes
    // Walks a copy, because a system may add another one from this hook.
    for (System* s : std::vector<System*>(_systemOrder)) s->OnSceneUnloading();
    // The old scene is gone completely before the new one is built, so a scene can reload itself.
    _internals->TearDownScene();
    // Raised after the teardown, so objects and timers made from here on belong to the new scene.
    ++_sceneSerial;
    _activeScene = name;
    // One batch around the builder: no creation hook runs before the whole scene stands.
    _internals->BeginBatch();
    builder(*this);
    _internals->EndBatch();
}

void World::Frame(float unscaledDelta) {
    if (_shutDown) return;
    RunningScope running(this);
    Internals& in = *_internals;
    const auto systems = [this] { return std::vector<System*>(_systemOrder); };

    // Runs before the clock moves, so time read in this phase is still that of the previous frame.
    for (System* s : systems()) s->Frame(FramePhase::Input);

    const float raw = std::isfinite(unscaledDelta) && unscaledDelta > 0 ? unscaledDelta : 0.0f;
    // With the default limit of 1/3 s, a frame of 0.5 s counts as 0.333 s, and as 0.167 s of game
    // time at a scale of 0.5. A negative or non-finite delta counts as 0.
    _clock.unscaledDeltaTime = std::min(raw, _clock.maximumDeltaTime);
    _clock.deltaTime = _clock.unscaledDeltaTime * _clock.timeScale;
    _clock.unscaledTime += _clock.unscaledDeltaTime;
    _clock.time += _clock.deltaTime;
    ++_clock.frameCount;

    for (auto& load : in.backgroundLoads) {
        if (!load->_done && _clock.frameCount > load->_requestedFrame) load->_done = true;
        if (load->_done && load->_activateRequested && !load->_activated) {
            load->_activated = true;
            in.requestedScene = load->_name;
        }
    }

    // Physics at a fixed step.
    const double fixed = _clock.fixedDeltaTime > 0 ? _clock.fixedDeltaTime : 0.02;
    in.physicsAccumulator += _clock.deltaTime;
    // At a step of 0.02, a backlog of 0.05 runs two steps and carries 0.01 over to the next frame.
    // The small margin keeps rounding from delaying a step that is due.
    for (int steps = 0; in.physicsAccumulator + 1e-9 >= fixed; ++steps) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            // Keeps only the part of a step. From a backlog of 0.333 at 0.02, eight steps leave
            // 0.173, which is cut to 0.013.
            in.physicsAccumulator = std::fmod(in.physicsAccumulator, fixed);
            break;
        }
        // Objects made by the previous step get their OnStart before they take part in this one.
        in.FlushStarts();
        // Set only around the step hooks, where Delta() must read the fixed step.
        _clock.inFixedStep = true;
        _clock.fixedTime += fixed;
        in.RunHook(Internals::Hook::Step);
        for (System* s : systems()) s->FixedStep();
        _clock.inFixedStep = false;
        in.physicsAccumulator -= fixed;
    }

    in.FlushStarts();
    for (System* s : systems()) s->Frame(FramePhase::Pointer);

    in.RunHook(Internals::Hook::Update);

    in.RunTimers();
    in.RunRoutines();
    for (System* s : systems()) s->Frame(FramePhase::Tweens);
    // Starts objects made by updates, timers, routines or tweens before the effects and render
    // phases see them.
    in.FlushStarts();

    for (System* s : systems()) s->Frame(FramePhase::Effects);
    for (System* s : systems()) s->Frame(FramePhase::Render);

    // Destroying comes after rendering, when no update, timer or routine of this frame is still
    // running.
    in.ProcessDestroys();
    if (in.requestedScene) {
        // Taken out and cleared before the load, so a LoadScene from the new scene's hooks is kept
        // for the next frame.
        const std::string name = std::move(*in.requestedScene);
        in.requestedScene.reset();
        PerformSceneLoad(name);
    }
}

void World::FlushStarts() {
    _internals->FlushStarts();
}

void World::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    RunningScope running(this);
    // Works on a snapshot and checks each handle, because these hooks may free components.
    // Disabled components are told too, as long as they have been created.
    for (const Internals::Entry& e : _internals->Snapshot())
        if (Referable::Resolve(e.handle) == e.component && e.component->_created && !e.component->_dying)
            e.component->OnAppPause(paused);
}

void World::SetFocused(bool focused) {
    // Repeated reports of the same state do not reach the components.
    if (_internals->focused == focused) return;
    _internals->focused = focused;
    RunningScope running(this);
    for (const Internals::Entry& e : _internals->Snapshot())
        if (Referable::Resolve(e.handle) == e.component && e.component->_created && !e.component->_dying)
            e.component->OnAppFocus(focused);
}

void World::Shutdown() {
    if (_shutDown) return;
    RunningScope running(this);
    SetPaused(true);  // pausing saves
    // Systems hear of the shutdown while all objects still exist.
    for (System* s : std::vector<System*>(_systemOrder)) s->OnShutdown();
    Internals& in = *_internals;
    for (int round = 0; round < kMaxRounds; ++round) {
        // Takes persistent trees as well, unlike a scene teardown.
        std::vector<Object*> roots;
        for (Object* o : _objects)
            if (o && !o->_dying && !o->_transform._parent) roots.push_back(o);
        if (roots.empty() && in.pendingDestroys.empty()) break;
        if (!roots.empty()) in.TearDownTrees(roots);
        in.ProcessDestroys();
    }
    in.DestroyAllRoutines();
    in.timers.clear();
    in.startQueue.clear();
    in.batch.clear();
    in.requestedScene.reset();
    in.CompactObjects();
    in.CompactRegistry();
    // From here on Frame does nothing and a second Shutdown returns at once.
    _shutDown = true;
}

std::size_t World::NextSystemSlot() {
    // Shared by all worlds, so a slot number means the same thing in each of them.
    static std::size_t next = 0;
    return next++;
}

void World::AddSystem(std::type_index type, std::unique_ptr<System> system, std::size_t slot) {
    System* raw = system.get();
    _systems.emplace(type, std::move(system));
    // Slots of systems this world does not have stay null.
    if (slot >= _systemBySlot.size()) _systemBySlot.resize(slot + 1, nullptr);
    _systemBySlot[slot] = raw;
    const int order = raw->SystemOrder();
    // Finds the place after all systems of equal order, so ties run in the order they were added:
    // with 0 and 10 present, another 0 goes between them.
    auto it = std::upper_bound(_systemOrder.begin(), _systemOrder.end(), order,
                               [](int o, const System* s) { return o < s->SystemOrder(); });
    _systemOrder.insert(it, raw);
}

}  // namespace engine
