#pragma once
// The full-screen take-overs shown before the levels that bring in a special ball
// ("takeover.newRainbow", "takeover.newBomb", "takeover.newPropeller"), made in code: a bright screen
// with the title, the ball turning in a burst of light, its name and what it does, and a Continue
// button that starts the level. Each root carries TakeOverScreen.
namespace content {

class TemplateLibrary;

class TakeOverTemplates {
  public:
    static constexpr const char* kNewRainbow = "takeover.newRainbow";
    static constexpr const char* kNewBomb = "takeover.newBomb";
    static constexpr const char* kNewPropeller = "takeover.newPropeller";

    // Registers the three screens (a name already registered is left alone).
    static void Register(TemplateLibrary& library);
};

}  // namespace content
