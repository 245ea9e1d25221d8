/*
 * Narrows the zones to a list of candidates, orders them by radius and lets random draws decide
 * which layer or zone supplies the colour. The helpers pass pointers into the caller's list, so
 * that list must stay unchanged while a choice runs. Every path past the empty check returns the
 * colour of a listed zone.
 */
#include "game/shooting/ShotColorChoice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

namespace {

using Zone = ShotColorChoice::Zone;

// The zone with the most bubbles, the first of equal sizes.
const Zone* Biggest(const std::vector<const Zone*>& zones) {
    const Zone* best = nullptr;
    for (const Zone* z : zones)
        if (!best || z->size > best->size) best = z;
    return best;
}

std::vector<const Zone*> ByRadiusOutermostFirst(std::vector<const Zone*> zones) {
    // Stable sorting keeps the scene order among zones of equal radius, which decides between
    // equal sizes in Biggest.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const Zone* a, const Zone* b) { return a->layerRadius > b->layerRadius; });
    return zones;
}

std::vector<const Zone*> WithinRadius(const std::vector<const Zone*>& zones, float radius, float reach) {
    std::vector<const Zone*> out;
    for (const Zone* z : zones)
        if (std::fabs(z->layerRadius - radius) <= reach) out.push_back(z);
    return out;
}

}  // namespace

bool ShotColorChoice::SameColor(const engine::Color& a, const engine::Color& b) {
    // One 8-bit step in a single channel, 1/255, squares to about 1.5e-5 and so already counts as
    // another colour.
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

engine::Color ShotColorChoice::Choose(const std::vector<Zone>& zones,
                                      const std::optional<engine::Color>& skip, bool striped, int ballsLeft,
                                      engine::RandomGenerator& random) {
    if (zones.empty()) return engine::Color::White();

    std::vector<const Zone*> candidates;
    for (const Zone& z : zones)
        if (!z.exploded && !(skip && SameColor(z.color, *skip))) candidates.push_back(&z);
    // The skipped colour is allowed again when no other unexploded zone is left.
    if (candidates.empty())
        for (const Zone& z : zones)
            if (!z.exploded) candidates.push_back(&z);
    if (candidates.empty())
        return zones[static_cast<std::size_t>(random.Int(0, static_cast<int>(zones.size())))].color;

    // Drawn before the striped test, so a random striped turn takes two draws from the generator.
    const float v = random.Value();

    if (striped && ballsLeft % 3 == 0)
        return candidates[static_cast<std::size_t>(random.Int(0, static_cast<int>(candidates.size())))]
            ->color;

    const std::vector<const Zone*> ordered = ByRadiusOutermostFirst(candidates);
    if (v <= 0.3f) {
        // If no layer is intact, -1 matches no radius of zero or more, and the choice falls
        // through to the outermost layer.
        float radius = -1.0f;
        for (const Zone* z : ordered)
            if (z->layerIntact) {
                radius = z->layerRadius;
                break;
            }
        const std::vector<const Zone*> onIntact = WithinRadius(ordered, radius, 0.1f);
        if (!onIntact.empty()) return Biggest(onIntact)->color;
    }

    // With an outermost radius of 5.0, a zone at 4.7 still competes and one at 4.4 does not.
    const std::vector<const Zone*> outermost = WithinRadius(ordered, ordered.front()->layerRadius, 0.5f);
    engine::Log::Info(engine::Log::Cat("HOW MANY COLORZONES TO CHOOSE FROM: ", outermost.size()));
    return Biggest(outermost)->color;
}

}  // namespace game
