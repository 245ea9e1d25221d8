#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {

Object::Object(World& world, std::string objectName)
    : name(std::move(objectName)), _world(world), _transform(*this) {}

Object::~Object() {
    // The world frees trees bottom-up and unlinks them first; this only guards against stray links.
    _transform.DetachFromParent();
    for (Transform* child : _transform._children) child->_parent = nullptr;
    _transform._children.clear();
}

void Object::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning(Log::Cat("Layer ", layer, " for '", name, "' ignored: layers are 0..31"));
        return;
    }
    if (layer == _layer) return;
    _layer = layer;
    // By index up to the count now: a hook may add components (they go to the end and are not told),
    // and none is taken off before the frame's destroys.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count && i < _components.size(); ++i) _components[i]->OnLayerChanged();
}

bool Object::ActiveInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (!t->GetObject()._activeSelf) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    const bool nowActive = ActiveInHierarchy();
    if (nowActive != wasActive) _world.GetInternals().OnActivityChanged(*this, nowActive);
}

bool Object::IsPersistent() const {
    return _transform.Root()->GetObject()._persistent;
}

void Object::Attach(std::unique_ptr<Component> c) {
    World::Internals& in = _world.GetInternals();
    Component& comp = *c;
    comp._object = this;
    comp._sequence = in.nextComponentSequence++;
    comp._order = comp.ExecutionOrder();
    // Room for a few at once: most objects carry two to four components.
    if (_components.capacity() == 0) _components.reserve(4);
    _components.push_back(std::move(c));
    in.Register(comp);
    if (_dying) return;  // freed with its object, no hooks
    if (in.batchDepth > 0) {
        comp._pendingBatch = true;
        in.batch.push_back(comp.Handle());
        return;
    }
    if (ActiveInHierarchy()) in.RunCreation(comp);
}

}  // namespace engine
