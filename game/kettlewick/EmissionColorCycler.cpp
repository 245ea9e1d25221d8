/*
 * Takes the renderer's material and the start colour's hue, saturation and value once in OnCreate,
 * then writes a new emission colour on each update.
 */
#include "game/kettlewick/EmissionColorCycler.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace Kettlewick {

void EmissionColorCycler::OnCreate() {
    auto* renderer = GetObject().GetComponent<engine::Renderer>();
    if (!renderer) {
        engine::Log::Info(
            engine::Log::Cat("EmissionColorCycler on '", GetObject().name, "': no renderer to colour"));
        // mat stays null here, which turns OnUpdate into a no-op.
        return;
    }
    mat = renderer->OwnMaterial();
    mat->EnableKeyword("_EMISSION");
    engine::color::ToHSV(startColor, startH, startS, startV);
}

engine::Color EmissionColorCycler::ColorAt(float gameTime) const {
    const float turned = startH + gameTime * speed;
    // Keeps the hue in 0..1 for negative speeds too: -0.25 becomes 0.75.
    const float h = turned - std::floor(turned);
    const engine::Color c = engine::color::FromHSV(h, startS, startV, 1.0f);
    // Intensity scales alpha as well, and above 1 it can push channels past 1.
    return engine::Color(c.r * emissionIntensity, c.g * emissionIntensity, c.b * emissionIntensity,
                         c.a * emissionIntensity);
}

void EmissionColorCycler::OnUpdate() {
    if (!mat) return;
    mat->SetColor("_EmissionColor", ColorAt(engine::Time::Now()));
}

}  // namespace Kettlewick
