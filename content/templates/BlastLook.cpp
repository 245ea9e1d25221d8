/*
 * Swells and fades a bomb's flash and shock ring, two objects driven by one clock and scaled by
 * the blast's radius. OnStart takes that radius from the explosion on the same object and runs
 * OnUpdate once, so both have a size and colour at once. Each update works them out afresh from
 * the elapsed time and switches an object off when its own time is up.
 */
#include "content/templates/BlastLook.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/shooting/BombExplosion.h"

namespace content {

using engine::Vec3;

void BlastLook::OnStart() {
    if (auto* explosion = GetObject().GetComponent<game::BombExplosion>())
        _radius = explosion->explosionRadius;
    // The ring faces the camera, so it reads as a ring from wherever the blast is seen.
    if (engine::Object* r = ring.Get())
        if (engine::Camera* camera = engine::Camera::Main())
            r->GetTransform().SetRotation(camera->GetTransform().Rotation());
    OnUpdate();
}

void BlastLook::OnUpdate() {
    _time += engine::Time::Delta();
    const float f = std::clamp(_time / kFlashSeconds, 0.0f, 1.0f);
    if (engine::Object* o = flash.Get()) {
        // Out fast, then it hangs and fades.
        const float grow = 1.0f - (1.0f - f) * (1.0f - f);
        // With a radius of 5 the scale runs from 1.75 to 6.25; halfway through, grow is 0.75 and
        // the scale is already 5.125.
        o->GetTransform().SetLocalScale(Vec3(0.35f * _radius + 0.9f * _radius * grow));
        if (flashMaterial) flashMaterial->SetColor(engine::Color(1.0f, 0.9f, 0.65f, (1.0f - f) * (1.0f - f)));
        if (f >= 1.0f) o->SetActive(false);
    }
    const float g = std::clamp(_time / kRingSeconds, 0.0f, 1.0f);
    if (engine::Object* o = ring.Get()) {
        const float grow = 1.0f - (1.0f - g) * (1.0f - g) * (1.0f - g);
        o->GetTransform().SetLocalScale(Vec3(0.3f + _radius * grow));
        if (ringMaterial) ringMaterial->SetColor(engine::Color(1.0f, 0.75f, 0.35f, 0.85f * (1.0f - g)));
        if (g >= 1.0f) o->SetActive(false);
    }
}

}  // namespace content
