#pragma once
// The runtime: every scene object, the scenes, the clocks, timers and routines, and the engine
// systems (physics, tweens, input, render) that hook into the frame.
//
// One frame (World::Frame):
//   1. Input systems (FramePhase::Input)
//   2. clocks advance
//   3. physics steps, each: start flush, OnPhysicsStep hooks, systems' FixedStep (the physics world
//      syncs, steps and dispatches triggers and collisions)
//   4. start flush, pointer dispatch (FramePhase::Pointer)
//   5. OnUpdate hooks, in execution order
//   6. timers and routines, then FramePhase::Tweens, then a start flush
//   7. FramePhase::Effects (particles, lines, trails), FramePhase::Render
//   8. deferred destroys, then a requested scene load (teardown of the old scene's non-persistent
//      objects, with their timers and routines, before the new scene is built)
//
// The world that is constructed last is the current one (World::Current()); tests make their own.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

enum class FramePhase { Input, Pointer, Tweens, Effects, Render };

// An engine module that takes part in the frame. Systems are owned by the world (World::GetSystem).
class System {
  public:
    virtual ~System() = default;
    virtual void FixedStep() {}
    virtual void Frame(FramePhase /*phase*/) {}
    // The active scene is about to be torn down (before any of its objects is destroyed).
    virtual void OnSceneUnloading() {}
    // Called when the world shuts down, before objects are freed.
    virtual void OnShutdown() {}
    // Order among systems in the same phase; lower first.
    virtual int SystemOrder() const { return 0; }
};

using SceneBuilder = std::function<void(World&)>;

// A scene loaded in the background: ready from the next frame on; Activate() switches to it at the
// end of the frame in which it is called.
class PendingSceneLoad {
  public:
    bool IsDone() const { return _done; }
    void Activate();
    const std::string& SceneName() const { return _name; }

  private:
    friend class World;
    World* _world = nullptr;
    std::string _name;
    bool _done = false;
    bool _activateRequested = false;
    bool _activated = false;
    int _requestedFrame = 0;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }

    // Objects. A new object is active and belongs to the active scene.
    Object* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds the template inside an instantiation batch, places the root (world position and rotation)
    // under parent, then runs OnCreate/OnEnable for the new tree; starts are queued.
    Object* Instantiate(const Template& t, const Vec3& position = Vec3(0),
                        const Quat& rotation = math::Identity(), Transform* parent = nullptr);
    Object* Instantiate(const Template& t, Transform* parent);
    // Deferred to the end of the frame (or after delay seconds of game time).
    void Destroy(Object* object, float delay = 0);
    void Destroy(Component* component);
    // The object's whole tree survives scene loads.
    void KeepAcrossScenes(Object* object);

    // Lookups walk objects in creation order (stable from run to run).
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Object* o : _objects)
            if (o && (includeInactive || o->ActiveInHierarchy()))
                for (auto& c : o->Components())
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Object* o : _objects)
            if (o && (includeInactive || o->ActiveInHierarchy()))
                for (auto& c : o->Components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    Object* FindByName(std::string_view name, bool includeInactive = false) const;
    Object* FindByTag(std::string_view tag) const;
    std::vector<Object*> FindAllByTag(std::string_view tag) const;
    std::size_t ObjectCount() const;
    // Scene objects freed so far. Objects are freed only where destroys are carried out (the end of a
    // frame, a scene change, shutdown): while this stays the same, no reference to one has gone stale.
    uint64_t FreedObjectCount() const { return _freedObjects; }

    // Scenes, by name. Loading replaces the current scene at the end of the frame.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    void LoadScene(std::string_view name);
    PendingSceneLoad& LoadSceneInBackground(std::string_view name);
    // Builds a scene now (for tests and the first scene): same teardown and build as LoadScene.
    void LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return _activeScene; }
    uint64_t ActiveSceneSerial() const { return _sceneSerial; }

    // One whole frame of unscaledDelta seconds (the headless driver passes exactly 1/60).
    void Frame(float unscaledDelta);
    // Runs pending starts now (the frame does this at its flush points).
    void FlushStarts();
    // Application pause/resume and focus, dispatched to every live component.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool IsPaused() const { return _paused; }
    // Ends the world: pauses it first (so the game saves), then tears everything down.
    void Shutdown();
    bool IsShutDown() const { return _shutDown; }
    // Asks the main loop to end after this frame.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Systems, created on first use and owned by the world.
    // Components reach for their system on every enable and in many steps: each system type has a
    // slot number of its own, so the lookup is an index rather than a search by type name.
    template <class T>
    T& GetSystem() {
        const std::size_t slot = SystemSlot<T>();
        if (slot < _systemBySlot.size() && _systemBySlot[slot]) return static_cast<T&>(*_systemBySlot[slot]);
        auto it = _systems.find(std::type_index(typeid(T)));
        if (it != _systems.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        AddSystem(std::type_index(typeid(T)), std::move(sys), slot);
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        const std::size_t slot = SystemSlot<T>();
        if (slot < _systemBySlot.size() && _systemBySlot[slot]) return static_cast<T*>(_systemBySlot[slot]);
        auto it = _systems.find(std::type_index(typeid(T)));
        return it == _systems.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Internal to the core module (Object, Component, Timers, routines).
    struct Internals;
    Internals& GetInternals() { return *_internals; }

  private:
    friend class Object;
    friend class Component;
    friend class PendingSceneLoad;

    void AddSystem(std::type_index type, std::unique_ptr<System> system, std::size_t slot);
    // The slot of a system type, the same in every world (handed out on first use).
    static std::size_t NextSystemSlot();
    template <class T>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    void PerformSceneLoad(const std::string& name);

    Clock _clock;
    std::vector<Object*> _objects;  // creation order; freed slots are nulled and compacted
    std::map<std::string, SceneBuilder, std::less<>> _scenes;
    std::string _activeScene;
    uint64_t _sceneSerial = 1;
    std::map<std::type_index, std::unique_ptr<System>> _systems;
    std::vector<System*> _systemOrder;
    std::vector<System*> _systemBySlot;  // by SystemSlot<T>(); none where a type has no system here
    std::unique_ptr<Internals> _internals;
    bool _paused = false;
    bool _shutDown = false;
    uint64_t _freedObjects = 0;
    bool _quitRequested = false;
    World* _previous = nullptr;
};

}  // namespace engine
