#pragma once
// A set of colour zones, kept in the order they were first added so that every walk over it is the
// same from run to run. Zones are held by generation-checked reference: a zone that has been destroyed
// reads as none ("still exists" tests). Neighbour sets hold a handful of zones, so a list beats a tree.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace game {

class ColorZone;

class ZoneSet {
  public:
    // True when the zone was not in the set yet.
    bool Add(ColorZone* zone);
    bool Contains(const ColorZone* zone) const;
    std::size_t Size() const { return _zones.size(); }
    bool Empty() const { return _zones.empty(); }
    void Clear() { _zones.clear(); }

    // The zones in insertion order; an entry reads as none once its zone is destroyed.
    const std::vector<engine::Ref<ColorZone>>& Items() const { return _zones; }
    auto begin() const { return _zones.begin(); }
    auto end() const { return _zones.end(); }

  private:
    std::vector<engine::Ref<ColorZone>> _zones;
};

}  // namespace game
