#include "content/templates/PhysicsLayers.h"

#include <array>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace content {

namespace {

namespace Physics = engine::Physics;

constexpr std::array<std::string_view, 11> kNames = {"Ball",   "SphereLayer1", "SphereLayer2", "SphereLayer3",
                                                     "Bubble", "Bubble2",      "Bubble3",      "Funnel",
                                                     "Shield", "Satellite",    "ColorBomb"};

int Ensure(std::string_view name) {
    int layer = Physics::LayerByName(name);
    if (layer >= 0) return layer;
    // Layers 0..7 are the engine's own and the ones content names first; the game takes free ones above.
    for (int l = 8; l < Physics::kLayerCount; ++l)
        if (Physics::NameOfLayer(l).empty() && Physics::SetLayerName(l, name)) return l;
    engine::Log::Warning(engine::Log::Cat("PhysicsLayers: no free physics layer for '", name, "'"));
    return -1;
}

void Meet(int a, int b, bool collide) {
    if (a >= 0 && b >= 0) Physics::SetLayersCollide(a, b, collide);
}

}  // namespace

void PhysicsLayers::Apply() {
    for (std::string_view name : kNames) Ensure(name);
    const int ball = Physics::LayerByName("Ball");
    const int funnel = Physics::LayerByName("Funnel");
    const int shield = Physics::LayerByName("Shield");
    const int satellite = Physics::LayerByName("Satellite");
    const int colorBomb = Physics::LayerByName("ColorBomb");
    const std::array<int, 3> shells = {Physics::LayerByName("SphereLayer1"),
                                       Physics::LayerByName("SphereLayer2"),
                                       Physics::LayerByName("SphereLayer3")};
    const std::array<int, 3> bubbles = {Physics::LayerByName("Bubble"), Physics::LayerByName("Bubble2"),
                                        Physics::LayerByName("Bubble3")};

    // Falling bubbles: their own kind, the shield, the funnel, satellites and the colour bomb only.
    for (int b : bubbles) {
        for (int other = 0; other < Physics::kLayerCount; ++other) Meet(b, other, false);
        Meet(b, b, true);
        for (int other : {shield, funnel, satellite, colorBomb}) Meet(b, other, true);
    }
    // The layer triggers wait for flying balls only (a struck or bounced ball is on the default layer).
    for (int s : shells) {
        for (int other = 0; other < Physics::kLayerCount; ++other) Meet(s, other, false);
        Meet(s, ball, true);
    }
    // Balls pass through the funnel (a missed ball is counted below its mouth) and through each other.
    Meet(ball, funnel, false);
    Meet(ball, ball, false);
    Meet(Physics::kDefaultLayer, funnel, false);
    // The funnel's solid pieces, the shield and the satellites never touch one another.
    Meet(funnel, shield, false);
    Meet(funnel, satellite, false);
    Meet(shield, satellite, false);
    Meet(funnel, funnel, false);
    Meet(shield, shield, false);
    Meet(satellite, satellite, false);
}

}  // namespace content
