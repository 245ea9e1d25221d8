#pragma once
// The special balls' effects, made in code: the bomb's blast ("fx.bombExplosion", the bomb ball's hit
// effect), the colour bomb ("bomb.color") with its electric line ("fx.electricLine"), the propeller
// missile ("missile.propeller", the registry's missile), and "tut.colorBomb", the level template that
// hangs a colour bomb beside the camera for a level to play with.
#include "engine/math/Math.h"

namespace game {
class Index;
}  // namespace game

namespace content {

class TemplateLibrary;

class SpecialTemplates {
  public:
    static constexpr const char* kBombExplosion = "fx.bombExplosion";
    static constexpr const char* kColorBomb = "bomb.color";
    static constexpr const char* kElectricLine = "fx.electricLine";
    static constexpr const char* kMissile = "missile.propeller";
    static constexpr const char* kColorBombLevel = "tut.colorBomb";

    // The blast stays in the scene this long (its look is over well before).
    static constexpr float kBlastLifetime = 3.0f;
    // The colour bomb's trigger, and where it hangs: between the launcher and the planet, to the upper
    // left of the picture, where an arc of the launcher can reach it.
    static constexpr float kColorBombTriggerRadius = 0.9f;
    static constexpr engine::Vec3 kColorBombOffset{-2.4f, 2.6f, 13.0f};
    // The missile's ball, and how fast its propeller turns.
    static constexpr float kMissileRadius = 0.3f;
    static constexpr float kPropellerDegreesPerSecond = 1440.0f;

    // Registers every template above (a name already registered is left alone) and the hit effects
    // they use.
    static void Register(TemplateLibrary& library);
    // The registry's propeller missile and colour bomb.
    static void FillIndex(game::Index& index, const TemplateLibrary& library);
};

}  // namespace content
