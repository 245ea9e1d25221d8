/*
 * Walks a finished level's layers once, copying their counts into a report while mixing the
 * planet's design into one running hash. The level must be built first, since all numbers are read
 * from it as they stand. The hash depends on order, so layers and zones have to be visited in the
 * same sequence for two reports to be comparable.
 */
#include "game/planet/LevelBuildReport.h"

#include <cstring>

#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"

namespace game {

namespace {

// FNV-1a, 64 bits: stable across runs and machines.
class Fingerprint {
  public:
    template <class T>
    void Add(const T& value) {
        // Hashes the raw bytes of the value, so pass plain scalars: padding inside a struct could
        // differ between equal values.
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            _hash ^= b;
            _hash *= 1099511628211ULL;
        }
    }
    uint64_t Value() const { return _hash; }

  private:
    uint64_t _hash = 14695981039346656037ULL;
};

}  // namespace

LevelBuildReport LevelBuildReport::Of(const Level& level) {
    LevelBuildReport report;
    Fingerprint print;
    for (const SphereLayer* layer : level.GetSphereLayers()) {
        Layer row;
        row.radius = layer->radius;
        row.bubbles = static_cast<int>(layer->AllBubbles().size());
        row.zones = static_cast<int>(layer->colorZones.size());
        print.Add(row.radius);
        print.Add(row.bubbles);
        for (const ColorZone* zone : layer->colorZones) {
            const bool rock = zone->HasRockBubbles();
            if (rock) ++row.rockZones;
            print.Add(zone->color.r);
            print.Add(zone->color.g);
            print.Add(zone->color.b);
            print.Add(zone->color.a);
            print.Add(static_cast<int>(zone->bubblePositions.size()));
            print.Add(rock);
        }
        report.totalBubbles += row.bubbles;
        report.totalZones += row.zones;
        report.layers.push_back(row);
    }
    report.coreActivateHits = level.coreActivateHits;
    report.satelliteShots = level.satelliteShots;
    report.propellerCount = level.propellerCount;
    report.buildMs = level.LastBuildSeconds() * 1000.0;
    // Satellite shots and build time stay out of the hash: shots are redrawn for each play and the
    // time varies from run to run.
    print.Add(report.propellerCount);
    print.Add(report.coreActivateHits);
    report.fingerprint = print.Value();
    return report;
}

}  // namespace game
