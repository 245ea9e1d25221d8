#pragma once
// A scene object: a name, a tag, a physics layer, a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class Object : public Referable {
  public:
    Object(World& world, std::string name);
    ~Object() override;

    std::string name;
    std::string tag;

    World& GetWorld() const { return _world; }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    int Layer() const { return _layer; }
    // Changing the layer of an object with colliders updates their filtering at once.
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    // Immediate: components get OnEnable / OnDisable (and on first activation OnCreate) before this
    // returns; colliders of a deactivated object leave the physics world at once.
    void SetActive(bool active);

    // Survives scene loads (set through World::KeepAcrossScenes; applies to the root's tree).
    bool IsPersistent() const;
    // Destroy has been called and the object will be freed at the end of the frame.
    bool IsDestroyQueued() const { return _destroyQueued; }
    // Which scene load this object belongs to (0 = persistent objects).
    uint64_t SceneSerial() const { return _sceneSerial; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const Object& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const Object& o) {
            for (auto* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent())
            if (auto* c = t->GetObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Visits this object and its descendants depth first; the visitor returns false to stop.
    template <class F>
    void VisitTree(bool includeInactive, F&& visitor) const {
        VisitTreeImpl(includeInactive, visitor);
    }

  private:
    friend class World;
    friend class Component;
    friend class Transform;

    void Attach(std::unique_ptr<Component> c);
    template <class F>
    bool VisitTreeImpl(bool includeInactive, F& visitor) const {
        if (!includeInactive && !ActiveInHierarchy()) return true;
        if (!visitor(*this)) return false;
        for (Transform* child : _transform.Children())
            if (!child->GetObject().VisitTreeImpl(includeInactive, visitor)) return false;
        return true;
    }

    World& _world;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyQueued = false;
    bool _persistent = false;
    bool _dying = false;  // being torn down at the end of the frame
    uint64_t _sceneSerial = 0;
    uint64_t _sequence = 0;
    std::size_t _worldIndex = 0;  // position in the world's object list
};

}  // namespace engine
