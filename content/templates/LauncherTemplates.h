#pragma once
// The launcher (cannon, shoot point, aim line, next-ball switcher and its feedbacks) and the
// special-ball bar of the level's UI, made in code.
#include "engine/core/Template.h"

namespace content {

class TemplateLibrary;

class LauncherTemplates {
  public:
    static constexpr const char* kLauncher = "launcher";
    static constexpr const char* kSpecialBallsBar = "ui.specialBallsBar";
    // How far a drag moves the aim: 0.005 units per pixel and unit of the planet's distance.
    static constexpr float kAimSensitivity = 0.02f;

    // Registers both (and the balls they use); a name already registered is left alone.
    static void Register(TemplateLibrary& library);
};

}  // namespace content
