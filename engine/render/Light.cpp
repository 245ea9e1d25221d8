/*
 * Keeps a light registered with the world's RenderSystem while enabled; disabling does nothing
 * when no system is found.
 */
#include "engine/render/Light.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    GetWorld().GetSystem<RenderSystem>().Register(this);
}

void Light::OnDisable() {
    if (auto* sys = GetWorld().FindSystem<RenderSystem>()) sys->Unregister(this);
}

}  // namespace engine
