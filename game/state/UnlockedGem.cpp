/*
 * Moves a gem record to and from its stored form and turns a stored gem back into a Gem. Write and
 * FromJson must agree on the field names: a name changed on one side alone makes that field read
 * back as its default. FromUnlockedGem combines the record with the catalogue.
 */
#include "game/state/UnlockedGem.h"

#include <algorithm>

#include "game/config/Gem.h"

namespace game {

void UnlockedGem::Write(JsonRecordWriter& out) const {
    out.Field("unlockTime", unlockTime);
    out.Field("id", id);
    out.Field("worldId", worldId);
    out.Field("name", name);
    out.Field("rarity", rarity);
    out.Field("uvX", uvX);
    out.Field("uvY", uvY);
    out.Field("levelIndex", levelIndex);
    out.Field("stolen", stolen);
}

UnlockedGem UnlockedGem::FromJson(const engine::OrderedJson& object) {
    namespace json = engine::json;
    UnlockedGem g;
    g.unlockTime = json::GetString(object, "unlockTime", g.unlockTime);
    g.id = json::GetString(object, "id", g.id);
    g.worldId = json::GetString(object, "worldId", g.worldId);
    g.name = json::GetString(object, "name", g.name);
    g.rarity = json::GetInt(object, "rarity", g.rarity);
    g.uvX = json::GetFloat(object, "uvX", g.uvX);
    g.uvY = json::GetFloat(object, "uvY", g.uvY);
    g.levelIndex = json::GetInt(object, "levelIndex", g.levelIndex);
    g.stolen = json::GetInt(object, "stolen", g.stolen);
    return g;
}

// Name and rarity come from the record, even where the catalogue now differs; the catalogue
// supplies just the mesh and material.
Gem Gem::FromUnlockedGem(const UnlockedGem& unlockedGem, const std::vector<Gem>& catalogue) {
    Gem gem;
    gem.id = unlockedGem.id;
    gem.gemName = unlockedGem.name;
    gem.gemRarity = static_cast<GemRarity>(unlockedGem.rarity);
    auto entry =
        std::find_if(catalogue.begin(), catalogue.end(), [&](const Gem& g) { return g.id == gem.id; });
    if (entry != catalogue.end()) {
        // A negative catalogue value leaves the new Gem's own default in place, and so does an id
        // the catalogue lacks.
        if (entry->fMesh >= 0) gem.fMesh = entry->fMesh;
        if (entry->fMaterial >= 0) gem.fMaterial = entry->fMaterial;
    }
    return gem;
}

}  // namespace game
