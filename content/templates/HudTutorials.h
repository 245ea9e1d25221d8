#pragma once
// The in-level lessons named by the hand-made levels ("tut.aim", "tut.colors", ...), made in code: a
// panel with the lesson's text above the launcher and, for the gestures, a fingertip that shows them.
// Each root carries the InGameTutorial the level controller reads (the launcher waits its delay).
namespace content {

class TemplateLibrary;

class HudTutorials {
  public:
    // The launcher wakes this much later in a lesson level, so the lesson is read first.
    static constexpr float kLauncherDelay = 1.0f;

    // Registers every lesson (a name already registered is left alone).
    static void Register(TemplateLibrary& library);
};

}  // namespace content
