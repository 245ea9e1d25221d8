#pragma once
// What a built planet is made of, for the command line's level report and for tests: per layer its
// radius, bubbles, zones and rock-covered zones; the totals; the numbers the match controller uses;
// how long the build took; and a fingerprint of the planet's design (every zone's colour, build-time
// size and rock cover, layer by layer), equal for two builds exactly when they made the same planet.
#include <cstdint>
#include <vector>

namespace game {

class Level;

struct LevelBuildReport {
    struct Layer {
        float radius = 0.0f;
        int bubbles = 0;
        int zones = 0;
        int rockZones = 0;
    };

    std::vector<Layer> layers;  // innermost first
    int totalBubbles = 0;
    int totalZones = 0;
    int coreActivateHits = 0;
    std::vector<int> satelliteShots;
    int propellerCount = 0;
    double buildMs = 0.0;
    uint64_t fingerprint = 0;

    static LevelBuildReport Of(const Level& level);
};

}  // namespace game
