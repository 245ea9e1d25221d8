#pragma once
// One gem the player made (or had stolen), as it is stored: the fields are written in this order
// under these names.
#include <string>

#include "engine/store/Json.h"
#include "game/state/JsonRecordWriter.h"

namespace game {

struct UnlockedGem {
    std::string unlockTime;  // UTC, ISO 8601 with seven fractional digits and a Z
    std::string id;          // the gem's id in the catalogue; the same id may be made again
    std::string worldId;     // the world the gem belongs to
    std::string name;        // the gem's display name, copied from the catalogue
    int rarity = 0;          // Gem::GemRarity
    float uvX = 0.0f;        // where the gem's sticker sits on its world's planet
    float uvY = 0.0f;
    int levelIndex = 0;  // LevelIndex when it was made
    int stolen = 0;      // above 0 once the villain has stolen it: it no longer counts for its world

    void Write(JsonRecordWriter& out) const;
    // Fields that are missing or of another type keep their defaults.
    static UnlockedGem FromJson(const engine::OrderedJson& object);
};

}  // namespace game
