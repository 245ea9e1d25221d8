#pragma once
// The game's named physics layers and which of them meet.
//
// Balls fly on "Ball" and meet the planet's layer triggers ("SphereLayer1".."3"), the shield, the
// satellites, the core and anything on the default layer; a ball that has struck or bounced moves to
// the default layer, which no longer meets the layer triggers. Falling bubbles are spread over
// "Bubble", "Bubble2" and "Bubble3": each meets only its own kind, the shield, the funnel, the
// satellites and the colour bomb, so a thousand of them in the air cost a third of the contact pairs.
namespace content {

struct PhysicsLayers {
    // Names every layer the game uses on free layers (keeping any already named) and sets the
    // matrix. Safe to call again.
    static void Apply();
};

}  // namespace content
