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

    // Registers both (and the balls they use); a name already registered is left alone.
    static void Register(TemplateLibrary& library);
};

}  // namespace content
