/*
 * Adds and finds zones by handle id with a linear scan that turns away null and duplicates and
 * keeps insertion order.
 */
#include "game/planet/ZoneSet.h"

#include "game/planet/ColorZone.h"

namespace game {

bool ZoneSet::Add(ColorZone* zone) {
    if (!zone || Contains(zone)) return false;
    _zones.emplace_back(zone);
    return true;
}

bool ZoneSet::Contains(const ColorZone* zone) const {
    if (!zone) return false;
    const engine::HandleId id = zone->Handle();
    for (const auto& z : _zones)
        if (z.Id() == id) return true;
    return false;
}

}  // namespace game
