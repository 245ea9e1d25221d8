#pragma once
// The effects a shot ball leaves where it strikes the planet, made in code with particles: a bright
// pop where it bursts a zone, and a grey puff where a ball of the wrong colour bounces off one. Each
// removes itself once it has played. Ball templates name them as their hit and wrong-hit effects.
#include "engine/core/Template.h"

namespace content {

class TemplateLibrary;

struct HitEffects {
    static constexpr const char* kPop = "fx.pop";
    static constexpr const char* kWrongHit = "fx.wrongHit";
    // How long an effect lives before it removes itself (a little longer than its particles).
    static constexpr float kLifetime = 1.2f;

    // Registers both effects unless registered already.
    static void Register(TemplateLibrary& library);
};

}  // namespace content
