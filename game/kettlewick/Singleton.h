#pragma once
// The base of the game's long-lived managers: one registered instance per concrete type.
//
// The first component of the type that is created registers itself; any later one finds it, marks
// itself as a duplicate and destroys its own scene object (so a manager placed in several scenes
// exists once). A persistent instance's object survives scene loads. The registration is a
// generation-checked reference, so once the registered object is freed Instance() no longer returns
// it: it looks for another one or makes a new one.
//
//   class GameManager : public Kettlewick::Singleton<GameManager> {
//       void OnCreate() override {
//           Singleton::OnCreate();
//           if (IsDuplicate) return;
//           ...
//       }
//   };
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/kettlewick/TypeName.h"

namespace Kettlewick {

template <class T>
class Singleton : public engine::Component {
  public:
    // When true the registered instance's object is kept across scene loads.
    bool persistent = true;

    // The registered instance; else an existing component of the type among the loaded objects,
    // which is then registered; else a new object named after the type carrying a new component.
    // Null only when there is no world to look in.
    static T* Instance() {
        if (T* registered = instance.Get()) return registered;
        if (!engine::World::HasCurrent()) {
            engine::Log::Error(
                engine::Log::Cat(TypeName<T>(), ".Instance: there is no world to find it in."));
            return nullptr;
        }
        engine::World& world = engine::World::Current();
        for (T* candidate : world.FindAll<T>()) {
            if (candidate->GetObject().IsDestroyQueued() || candidate->IsDuplicate) continue;
            instance = candidate;
            return candidate;
        }
        // Creating the component on an active object runs its creation hook, which registers it.
        engine::Object* object = world.CreateObject(TypeName<T>());
        T* created = object->template AddComponent<T>();
        if (!instance.Get()) instance = created;
        return instance.Get();
    }

    // Forgets the registered instance (its object is left alone).
    static void ClearInstance() { instance.Reset(); }

    void OnCreate() override {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "Singleton<T> must be the base of T");
        T* self = static_cast<T*>(this);
        T* registered = instance.Get();
        if (registered && registered != self) {
            IsDuplicate = true;
            GetWorld().Destroy(&GetObject());
            return;
        }
        instance = self;
        if (persistent) GetWorld().KeepAcrossScenes(&GetObject());
    }

  protected:
    // Set when another instance was already registered and this one destroyed its own object.
    bool IsDuplicate = false;

  private:
    inline static engine::Ref<T> instance;
};

}  // namespace Kettlewick
