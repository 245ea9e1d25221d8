#include "game/planet/BubblePrototype.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace game {

int BubblePrototype::VertexCount() const {
    return mesh ? mesh->VertexCount() : 0;
}

std::shared_ptr<const BubblePrototype> BubblePrototype::FromTemplate(engine::World& world,
                                                                     const engine::Template& t) {
    auto prototype = std::make_shared<BubblePrototype>();
    prototype->bubbleTemplate = t;
    if (!t) {
        engine::Log::Warning("Bubble template is none: the layer's bubbles have no look");
        return prototype;
    }
    // Under an inactive holder the instance is never activated: no creation hook runs, nothing
    // registers with physics or the renderer, and no random number is drawn.
    engine::Object* holder = world.CreateObject("BubblePrototype");
    holder->SetActive(false);
    engine::Object* instance = world.Instantiate(t, &holder->GetTransform());
    if (instance) {
        prototype->scale = instance->GetTransform().LocalScale();
        if (auto* renderer = instance->GetComponentInChildren<engine::MeshRenderer>(true)) {
            prototype->mesh = renderer->GetMesh();
            prototype->material = renderer->SharedMaterial();
        }
        if (auto* sphere = instance->GetComponentInChildren<engine::SphereCollider>(true)) {
            // The collider keeps its shape under any scale and takes the largest component; the
            // holder sits at the origin with unit scale, so the lossy scale is the template's own.
            prototype->colliderRadius =
                sphere->Radius() * engine::geometry::MaxAbsComponent(sphere->GetTransform().LossyScale());
            prototype->hasCollider = true;
        }
    }
    world.Destroy(holder);
    return prototype;
}

}  // namespace game
