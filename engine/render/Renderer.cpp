/*
 * Ties registration with the world's RenderSystem to the enabled state and picks the material to
 * draw with. A set material is used as it is until OwnMaterial swaps in a clone; with none set,
 * drawing falls back to a default.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Normally OnDisable has unregistered already; this covers a renderer freed without teardown.
    if (_registered)
        if (auto* sys = GetWorld().FindSystem<RenderSystem>()) sys->Unregister(this);
}

// Clearing the flag makes the next OwnMaterial call clone the new material.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsMaterial = false;
}

const std::shared_ptr<Material>& Renderer::OwnMaterial() {
    if (!_ownsMaterial) {
        _material = _material ? _material->Clone() : DefaultMaterial()->Clone();
        _ownsMaterial = true;
    }
    return _material;
}

const Material& Renderer::DrawMaterial() const {
    return _material ? *_material : *DefaultMaterial();
}

const std::shared_ptr<Material>& Renderer::DefaultMaterial() const {
    // Built on first use and shared by the renderers that use this default, so OwnMaterial clones
    // it before handing it out.
    static const std::shared_ptr<Material> lit = [] {
        auto m = Material::Create(ShaderKind::Lit);
        m->name = "Default-Lit";
        return m;
    }();
    return lit;
}

void Renderer::OnEnable() {
    GetWorld().GetSystem<RenderSystem>().Register(this);
}

void Renderer::OnDisable() {
    if (auto* sys = GetWorld().FindSystem<RenderSystem>()) sys->Unregister(this);
}

}  // namespace engine
