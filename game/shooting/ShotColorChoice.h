#pragma once
// The choice of the next shot colour from the planet's colour zones, as plain data so that the rule
// can be followed without a scene: mostly the biggest zone on the outermost layer that has a usable
// colour, sometimes the biggest on the outermost intact layer, and in striped levels on every third
// ball a random one.
#include <optional>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class RandomGenerator;
}

namespace game {

struct ShotColorChoice {
    struct Zone {
        engine::Color color;
        float layerRadius = 0.0f;
        bool layerIntact = true;
        int size = 0;  // build-time bubble count
        bool exploded = false;
    };

    // Equal when the squared differences of the four channels add up to less than 1e-10.
    static bool SameColor(const engine::Color& a, const engine::Color& b);

    // zones in the scene's enumeration order. An empty list answers white (there is nothing to match).
    // Every draw comes from random, in the order the rule makes them.
    static engine::Color Choose(const std::vector<Zone>& zones, const std::optional<engine::Color>& skip,
                                bool striped, int ballsLeft, engine::RandomGenerator& random);
};

}  // namespace game
