#pragma once
// The launcher's balls, made in code: the normal ball and the three special balls, each with its
// body, collider and trail.
#include <string>

#include "engine/core/Template.h"

namespace content {

class TemplateLibrary;

class BallTemplates {
  public:
    static constexpr const char* kNormal = "ball.normal";
    static constexpr const char* kRainbow = "ball.rainbow";
    static constexpr const char* kBomb = "ball.bomb";
    static constexpr const char* kPropeller = "ball.propeller";

    static constexpr float kRadius = 0.35f;
    // A shot is a force held for one 0.02 s physics step at 58 times the launcher's numbers, against
    // a preview that takes those numbers as the starting velocity. A body of 58 x 0.02 = 1.16 makes
    // the flight start at the preview's velocity (the shot's 0.6 against the preview's 0.5 of the
    // target distance aside), and with the launcher's shootForce of 30 a ball flies at 35-50 units/s:
    // under one unit per physics step, so the layers' trigger spheres always see it pass.
    static constexpr float kMass = 58.0f * 0.02f;
    // The launcher's base shot strength that goes with kMass.
    static constexpr float kShootForce = 30.0f;

    // Registers the four balls (a name already registered is left alone) and names the "Ball" layer.
    static void Register(TemplateLibrary& library);
    // The physics layer of shot balls.
    static int BallLayer();
};

}  // namespace content
