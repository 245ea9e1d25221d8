#include "game/planet/Bubble.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/SphereLayer.h"

namespace game {

Bubble::Bubble(SphereLayer& layer, int index, const engine::Vec3& localPosition, int physicsLayer)
    : _localPosition(localPosition),
      _index(index),
      _layer(&layer),
      _physicsLayer(static_cast<int8_t>(physicsLayer)) {}

BubbleFallState& Bubble::Fall() {
    if (!_fall) _fall = std::make_unique<BubbleFallState>();
    return *_fall;
}

const BubblePrototype* Bubble::Prototype() const {
    return _layer->Prototype();
}

void Bubble::AddPropeller(engine::Object* decoration) {
    _isPropeller = true;
    bubbleDecoration = decoration;
}

engine::Vec3 Bubble::Position() const {
    if (_object.Id().index != 0)
        if (engine::Object* o = _object.Get()) return o->GetTransform().Position();
    // While the planet is being built the layer knows where every collider is.
    if (const engine::Vec3* centre = _layer->ColliderCentre(*this)) return *centre;
    if (engine::Transform* parent = _layer->BubblesRoot()) return parent->TransformPoint(_localPosition);
    return _localPosition;
}

engine::Mat4 Bubble::LocalToWorldMatrix() const {
    if (_object.Id().index != 0)
        if (engine::Object* o = _object.Get()) return o->GetTransform().LocalToWorldMatrix();
    const BubblePrototype* prototype = Prototype();
    const engine::Vec3 scale = prototype ? prototype->scale : engine::Vec3(1.0f);
    const engine::Mat4 local = engine::math::TRS(_localPosition, engine::math::Identity(), scale);
    if (engine::Transform* parent = _layer->BubblesRoot()) return parent->LocalToWorldMatrix() * local;
    return local;
}

void Bubble::SetActive(bool active) {
    _active = active;
    if (engine::Object* o = _object.Get()) o->SetActive(active);
}

void Bubble::SetPhysicsLayer(int layer) {
    _physicsLayer = static_cast<int8_t>(layer);
    if (engine::Object* o = _object.Get()) o->SetLayer(layer);
}

void Bubble::RemoveCollider() {
    _hasCollider = false;
    if (engine::Object* o = _object.Get()) {
        for (auto* sphere : o->GetComponents<engine::SphereCollider>()) {
            // Disabled at once so it leaves physics now; the component itself goes at the end of the frame.
            sphere->SetEnabled(false);
            o->GetWorld().Destroy(sphere);
        }
    }
}

int Bubble::VertexCount() const {
    const BubblePrototype* prototype = Prototype();
    return prototype ? prototype->VertexCount() : 0;
}

engine::Object* Bubble::SceneObject() const {
    return _object.Id().index != 0 ? _object.Get() : nullptr;
}

engine::Object* Bubble::Realize() {
    if (engine::Object* existing = _object.Get()) return existing;
    const BubblePrototype* prototype = Prototype();
    if (!prototype || !prototype->bubbleTemplate) {
        engine::Log::Warning("Bubble has no template to build its scene object from");
        return nullptr;
    }
    engine::Transform* parent = _layer->BubblesRoot();
    engine::World& world = _layer->GetWorld();
    const engine::Vec3 position = Position();
    engine::Object* o =
        world.Instantiate(prototype->bubbleTemplate, position, engine::math::Identity(), parent);
    if (!o) return nullptr;
    o->SetLayer(_physicsLayer);
    if (auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->OwnMaterial()->SetColor(color);
    _object = o;
    if (!_hasCollider) RemoveCollider();
    if (auto* body = o->GetComponent<engine::RigidBody>()) Fall().rb = body;
    o->SetActive(_active);
    return o;
}

}  // namespace game
