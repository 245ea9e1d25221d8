/*
 * Turns the two shipped data files into one result holding the game configuration, the ducks and
 * the gems, and gathers faults as text lines instead of stopping at the first. Load reads both
 * files and gives each its own reader, but the two readers write into the same problem list.
 * Reading fills the result in place, and palettes have to be read before the worlds and levels
 * that name them. The check across both files comes last and runs only while the problem list is
 * still empty. That same list decides whether the result is usable, so an added check must record
 * its fault there to have any effect.
 */
#include "content/data/GameDataLoader.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "game/config/ConfigReader.h"

namespace content {

using game::ConfigReader;
using Json = ConfigReader::Json;
using Need = ConfigReader::Need;
using Object = ConfigReader::Object;

namespace {

// Used both when the field is looked up and when its value is read, so a missing template and one
// of the wrong type are described in the same words.
constexpr std::string_view kTemplateExpected = "a template name or null";
constexpr std::string_view kTemplatesExpected = "an array of template names";

// A name's position in this list equals its enumerator's number, which lets ReadLevel cast the
// index back to the enum. The loop ends at Warson, so an enumerator numbered after it would not be
// accepted in the data.
std::vector<std::string_view> LevelTypeNames() {
    std::vector<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(game::LevelConfig::LevelType::Warson); ++i)
        names.push_back(game::LevelConfig::LevelTypeName(static_cast<game::LevelConfig::LevelType>(i)));
    return names;
}

// Follows the same index-equals-value rule as LevelTypeNames, but is bounded by a count, so the
// last index is kPatternTypeCount - 1.
std::vector<std::string_view> PatternTypeNames() {
    std::vector<std::string_view> names;
    for (int i = 0; i < game::kPatternTypeCount; ++i)
        names.push_back(game::PatternTypeName(static_cast<game::PatternType>(i)));
    return names;
}

// Adds the quotes only and escapes nothing inside the text. It is meant for messages, not for
// writing JSON.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

// The reading of game_config.json and the checks across both files.
class GameDataLoader::Reading {
  public:
    // Keeps references to all three arguments, so they must outlive this object. Load declares the
    // reader and the result before it for that reason.
    Reading(const TemplateLibrary& templates, ConfigReader& reader, Result& result)
        : _templates(templates), _reader(reader), _result(result) {}

    // Fills the configuration in place. A root that is not an object ends the reading at once,
    // while a fault in a single field does not stop the fields after it from being read.
    void ReadGameConfig(const Json& root) {
        if (!_reader.AsObject(root, "", "an object with the game's configuration")) return;
        Object fields(_reader, root, "");
        game::GameConfig& config = _result.gameConfig;
        fields.Int("intTimer", config.intTimer, Need::Optional, {0});
        fields.Int("intStartLevel", config.intStartLevel, Need::Optional, {0});
        fields.Int("rewardedTimer", config.rewardedTimer, Need::Optional, {0});
        fields.Float("comboTime", config.comboTime, Need::Optional, {0.0f});
        // Palettes first: worlds and levels name them.
        ReadPalettes(fields);
        ReadRarities(fields);
        // An empty list of ducks is accepted here, whereas the worlds below must have at least one
        // entry. The ducks go to the result itself and not into the game configuration.
        fields.Array("ducks", Need::Required, "an array of ducks", false,
                     [&](const Json& e, const std::string& path, size_t) { ReadDuck(e, path); });
        fields.Array("worlds", Need::Required, "a non-empty array of worlds", true,
                     [&](const Json& e, const std::string& path, size_t) { ReadWorld(e, path); });
        fields.Finish();
    }

    // Checks that need the gem catalogue next to the configuration.
    void CheckGemsAgainstConfig(ConfigReader& gemsReader) {
        const game::GameConfig& config = _result.gameConfig;
        // Stops after one line. With no gems at all, the world check below would report every
        // world that lists allowed rarities, all for the same cause.
        if (_result.gems.empty()) {
            gemsReader.Fail("gems", "expected at least one gem");
            return;
        }
        for (size_t i = 0; i < _result.gems.size(); ++i) {
            const game::Gem& gem = _result.gems[i];
            const game::GemRarity* look = config.GetGemRarityConfig(gem.gemRarity);
            if (!look) continue;  // already reported as a missing rarity
            const std::string path = ConfigReader::Element("gems", i);
            const std::string rarity(game::Gem::RarityName(gem.gemRarity));
            // The size is cast to int because fMesh may be -1: compared as unsigned, -1 would
            // become a huge number and be reported. With 3 meshes, -1 to 2 pass and 3 is reported.
            // Only the upper bound is tested here.
            if (gem.fMesh >= static_cast<int>(look->gemMeshes.size()))
                gemsReader.Expected(ConfigReader::Member(path, "fMesh"),
                                    "-1 or an index below " + std::to_string(look->gemMeshes.size()) +
                                        " (the gem meshes of rarity " + rarity + ")",
                                    gem.fMesh);
            // Materials are a list of their own whose length may differ from that of the meshes,
            // so an index that is fine for fMesh says nothing about fMaterial.
            if (gem.fMaterial >= static_cast<int>(look->materials.size()))
                gemsReader.Expected(ConfigReader::Member(path, "fMaterial"),
                                    "-1 or an index below " + std::to_string(look->materials.size()) +
                                        " (the materials of rarity " + rarity + ")",
                                    gem.fMaterial);
        }
        // Each world that restricts its rarities needs at least one gem it can give out. If a
        // world allows two rarities and every gem in the catalogue has a third one, found stays
        // false and the world is reported. One matching gem is enough; the other allowed rarities
        // may have none.
        for (size_t w = 0; w < config.worlds.size(); ++w) {
            const auto& allowed = config.worlds[w].allowedRarities;
            bool found = allowed.empty();  // an empty list allows every gem
            for (const game::Gem& gem : _result.gems)
                for (game::Gem::GemRarity r : allowed) found = found || gem.gemRarity == r;
            // Reported through the configuration's reader and not the gems reader, because the
            // path in the message points into the worlds of that file.
            if (!found)
                _reader.Fail(ConfigReader::Member(ConfigReader::Element("worlds", w), "allowedRarities"),
                             "no gem of these rarities in " + std::string(kGemsFile));
        }
    }

  private:
    // --- references ---

    bool ReadTemplate(const Json& value, const std::string& path, engine::Template& out) {
        // Null is the way to write "no template", and it resets out. An empty string is refused
        // below, so there is only one spelling for none.
        if (value.is_null()) {
            out = engine::Template();
            return true;
        }
        // The type test must come first, since get_ref throws when the value is not a string. On a
        // fault out keeps what it held before.
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            _reader.Expected(path, kTemplateExpected, value);
            return false;
        }
        out = _templates.Get(value.get<std::string>());
        return true;
    }

    // A missing or faulty field leaves out untouched, so the default of the structure being filled
    // survives. Need::Required only demands that the key is written; its value may still be null.
    void TemplateField(Object& fields, std::string_view key, Need need, engine::Template& out) {
        if (const Json* v = fields.Field(key, need, kTemplateExpected))
            ReadTemplate(*v, fields.PathOf(key), out);
    }

    // True when the field was absent (and optional) or read without a fault.
    bool TemplateArray(Object& fields, std::string_view key, Need need, std::vector<engine::Template>& out) {
        // Entries are gathered in a local list first, so that an absent optional field does not
        // wipe the default already in out.
        std::vector<engine::Template> list;
        const bool ok = fields.Array(key, need, kTemplatesExpected, false,
                                     [&](const Json& e, const std::string& path, size_t) {
                                         engine::Template t;
                                         if (e.is_null()) {
                                             // ReadTemplate would accept null as an empty
                                             // template, but a list entry has to name something.
                                             // The null is therefore caught before that call and
                                             // does not enter the list.
                                             _reader.Expected(path, "a template name", e);
                                             return;
                                         }
                                         if (ReadTemplate(e, path, t)) list.push_back(t);
                                     });
        // A field that is present replaces the old list even when it is empty or partly faulty.
        // For example, ["a", null, "b"] reports the null and leaves the two named templates in
        // out.
        if (fields.Has(key)) out = std::move(list);
        return ok;
    }

    // Resolves a name against the palettes read so far, so ReadPalettes must have run. The palette
    // is shared and not copied: worlds and levels that use one name point to the same object. With
    // allowNone, null clears out; in the fault cases out is left as it was.
    bool ReadPaletteRef(const Json& value, const std::string& path,
                        std::shared_ptr<const game::ColorPalette>& out, bool allowNone) {
        if (allowNone && value.is_null()) {
            out.reset();
            return true;
        }
        if (!value.is_string()) {
            _reader.Expected(path, allowNone ? "a palette name or null" : "a palette name", value);
            return false;
        }
        const auto it = _palettes.find(value.get_ref<const std::string&>());
        if (it == _palettes.end()) {
            // dump writes the name as JSON, with quotes and escapes, so it needs no call to
            // Quoted.
            _reader.Fail(path, "unknown palette " + value.dump());
            return false;
        }
        out = it->second;
        return true;
    }

    // Appends to out without clearing it, so callers pass a list that starts empty. Entries that
    // cannot be resolved are reported and left out, which may make the list shorter than the one
    // in the file.
    bool PaletteArray(Object& fields, std::string_view key,
                      std::vector<std::shared_ptr<const game::ColorPalette>>& out) {
        return fields.Array(key, Need::Required, "an array of palette names", false,
                            [&](const Json& e, const std::string& path, size_t) {
                                std::shared_ptr<const game::ColorPalette> palette;
                                if (ReadPaletteRef(e, path, palette, false)) out.push_back(palette);
                            });
    }

    // --- palettes, rarities, ducks ---

    void ReadPalettes(Object& root) {
        const Json* palettes = root.Field("palettes", Need::Required, "an object of named palettes");
        if (!palettes) return;
        if (!_reader.AsObject(*palettes, "palettes", "an object of named palettes")) return;
        for (const auto& item : palettes->items()) {
            const std::string path = ConfigReader::Member("palettes", item.key());
            // This pointer and the map entry below share one object. The map sees it as const, but
            // colours pushed through this pointer later in the loop still appear in the registered
            // palette.
            auto palette = std::make_shared<game::ColorPalette>();
            palette->name = item.key();
            // A faulty palette is still defined, so the worlds that name it do not report it again.
            _palettes[item.key()] = palette;
            const Json& colors = item.value();
            static constexpr std::string_view kExpected = "an array of at least two distinct colours";
            // Counts the entries as written, before colours are read or compared. An array of two
            // equal colours passes this test and is caught by the comparison below.
            if (!colors.is_array() || colors.size() < 2) {
                _reader.Expected(path, kExpected, colors);
                continue;
            }
            for (size_t i = 0; i < colors.size(); ++i) {
                engine::Color c;
                const std::string colorPath = ConfigReader::Element(path, i);
                // A colour that cannot be read is skipped and the loop goes on, so one pass
                // reports the faults of all entries.
                if (!_reader.ReadColor(colors[i], colorPath, c)) continue;
                // Zones are grouped by colour equality: two equal entries would be one colour.
                bool repeated = false;
                // Compares only with colours already accepted. For red, blue, red the third entry
                // is reported under its index in the file, 2, and the palette keeps two colours.
                for (size_t j = 0; j < palette->colors.size() && !repeated; ++j) {
                    if (palette->colors[j] == c) {
                        _reader.Fail(colorPath, "the same colour as an earlier entry of the palette");
                        repeated = true;
                    }
                }
                if (!repeated) palette->colors.push_back(c);
            }
        }
    }

    // Builds the list of rarity descriptions, which must cover each rarity exactly once. The set
    // catches a second description during the reading and shows the gaps afterwards.
    void ReadRarities(Object& root) {
        auto& rarities = _result.gameConfig.gemRarities;
        const auto names = game::Gem::RarityNames();
        std::set<int> seen;
        const bool read = root.Array(
            "gemRarities", Need::Required, "an array with one description per gem rarity", true,
            [&](const Json& e, const std::string& path, size_t) {
                if (!_reader.AsObject(e, path, "a rarity description")) return;
                Object fields(_reader, e, path);
                game::GemRarity look;
                // Starts at -1, which is no valid index, so that a rarity that was not read can be
                // told apart from the first one in the list.
                int rarity = -1;
                fields.Enum("rarity", rarity, Need::Required, names);
                fields.Color("color", look.color, Need::Required);
                fields.Strings("materials", look.materials, Need::Required, true);
                fields.Strings("gemMeshes", look.gemMeshes, Need::Required, true);
                fields.Strings("cavityTextures", look.cavityTextures, Need::Required, true);
                // The two lists must be equally long: 3 meshes with 2 textures are reported as
                // expected 3, found 2. The comparison is skipped when either list is missing or
                // empty, because both are required to have entries and that fault has its own
                // line.
                if (fields.Has("cavityTextures") && fields.Has("gemMeshes") && !look.gemMeshes.empty() &&
                    !look.cavityTextures.empty() && look.cavityTextures.size() != look.gemMeshes.size())
                    _reader.Fail(fields.PathOf("cavityTextures"),
                                 "expected one texture per gem mesh (" +
                                     std::to_string(look.gemMeshes.size()) + "), found " +
                                     std::to_string(look.cavityTextures.size()));
                // Finish comes before the early returns below, so it also runs for an entry that
                // is then dropped.
                fields.Finish();
                if (rarity < 0) return;
                // insert gives false in second when the rarity is already in the set. The first
                // description stays and the later one is dropped.
                if (!seen.insert(rarity).second) {
                    _reader.Fail(fields.PathOf("rarity"),
                                 "a second description of rarity " + std::string(names[rarity]));
                    return;
                }
                look.rarity = static_cast<game::Gem::GemRarity>(rarity);
                rarities.push_back(std::move(look));
            });
        // Gaps are looked for only after a successful read. Otherwise an entry dropped for a fault
        // would be reported a second time as a missing rarity.
        if (!read) return;
        for (int r = 0; r < game::Gem::kRarityCount; ++r)
            if (seen.count(r) == 0)
                _reader.Fail("gemRarities", "no description of rarity " + std::string(names[r]));
    }

    void ReadDuck(const Json& value, const std::string& path) {
        if (!_reader.AsObject(value, path, "a duck object")) return;
        Object fields(_reader, value, path);
        game::DuckItem duck;
        fields.String("id", duck.id, Need::Required, true);
        fields.String("title", duck.title, Need::Optional);
        fields.Float("wearpInterval", duck.wearpInterval, Need::Optional, {0.0f});
        // Both templates must be mentioned for each duck, but either may be null.
        TemplateField(fields, "duckWaterTemplate", Need::Required, duck.duckWaterTemplate);
        TemplateField(fields, "duckTutorialGemCreatorTemplate", Need::Required,
                      duck.duckTutorialGemCreatorTemplate);
        fields.Finish();
        // An empty id has already failed the non-empty rule above. Leaving here keeps two ducks
        // without an id from also being reported as duplicates of each other.
        if (duck.id.empty()) return;
        // The new duck is not in the list yet, so it is compared with the earlier ones only. On a
        // repeated id the first duck stays.
        for (const game::DuckItem& other : _result.ducks) {
            if (other.id == duck.id) {
                _reader.Fail(fields.PathOf("id"), "the id " + Quoted(duck.id) + " is used twice");
                return;
            }
        }
        _result.ducks.push_back(std::move(duck));
    }

    // --- levels and worlds ---

    // A hand-made level. Every field has a default, so only what differs is written.
    std::shared_ptr<const game::LevelConfig> ReadLevel(const Json& value, const std::string& path) {
        // Gives nullptr only when the value is not an object. A level with faulty fields is still
        // returned, and the recorded problems then keep the whole result from being usable.
        if (!_reader.AsObject(value, path, "a level object or null")) return nullptr;
        Object fields(_reader, value, path);
        auto level = std::make_shared<game::LevelConfig>();
        // Enum fields are read through an int. Each int starts at the level's default, so an
        // absent field goes back into the level unchanged at the end.
        int levelType = static_cast<int>(level->levelType);
        int pattern = static_cast<int>(level->PatternType);
        fields.Enum("levelType", levelType, Need::Optional, LevelTypeNames());
        // Hand-made planets keep within the bounds of generated ones.
        fields.Int("layers", level->layers, Need::Optional, {1, game::LevelConfig::kMaxLayers});
        // The upper limit leaves room for at least one layer inside the outermost radius.
        fields.Int("startRadius", level->startRadius, Need::Optional,
                   {2, game::LevelConfig::kMaxOuterRadius - 1});
        // Each value can be within its own range while the sum is too large. With startRadius at
        // kMaxOuterRadius - 1, one layer just fits and two are reported. A field that is not
        // written takes part with its default.
        if (level->layers + level->startRadius > game::LevelConfig::kMaxOuterRadius)
            _reader.Fail(fields.PathOf("layers"), "startRadius + layers must stay at most " +
                                                      std::to_string(game::LevelConfig::kMaxOuterRadius) +
                                                      ", found " +
                                                      std::to_string(level->layers + level->startRadius));
        fields.Int("minSeeds", level->minSeeds, Need::Optional, {1});
        fields.Int("maxSeeds", level->maxSeeds, Need::Optional, {1});
        // Equal values are allowed and give a fixed number. Defaults count here too: a level that
        // writes only minSeeds, above the default of maxSeeds, is reported and must write both.
        if (level->maxSeeds < level->minSeeds)
            _reader.Fail(fields.PathOf("maxSeeds"), "expected at least minSeeds (" +
                                                        std::to_string(level->minSeeds) + "), found " +
                                                        std::to_string(level->maxSeeds));
        fields.Int("extraSeeds", level->extraSeeds, Need::Optional, {0});
        fields.Enum("PatternType", pattern, Need::Optional, PatternTypeNames());
        TemplateField(fields, "tutorialTemplate", Need::Optional, level->tutorialTemplate);
        TemplateField(fields, "menuTutorialTemplate", Need::Optional, level->menuTutorialTemplate);
        fields.Bool("noStar", level->noStar, Need::Optional);
        fields.Bool("noSwitch", level->noSwitch, Need::Optional);
        fields.Bool("noSpecialBallsBar", level->noSpecialBallsBar, Need::Optional);
        fields.Int("balls", level->balls, Need::Optional, {-1});
        // Leaving the field out and writing null differ in form: absence keeps the default, while
        // null resets the palette explicitly.
        if (const Json* v = fields.Field("colorPalette", Need::Optional, "a palette name or null"))
            ReadPaletteRef(*v, fields.PathOf("colorPalette"), level->colorPalette, true);
        TemplateField(fields, "rotationPattern", Need::Optional, level->rotationPattern);
        TemplateField(fields, "forceBallTemplate", Need::Optional, level->forceBallTemplate);
        // No range is given, so negative seeds are accepted as well.
        fields.Int("randomSeed", level->randomSeed, Need::Optional);
        TemplateField(fields, "shieldTemplate", Need::Optional, level->shieldTemplate);
        TemplateArray(fields, "startSatellites", Need::Optional, level->startSatellites);
        TemplateField(fields, "takeOverScreenBeforeLevelTemplate", Need::Optional,
                      level->takeOverScreenBeforeLevelTemplate);
        TemplateField(fields, "giftBeforeLevelTemplate", Need::Optional, level->giftBeforeLevelTemplate);
        fields.Float("propellerBubbleChance", level->propellerBubbleChance, Need::Optional, {0.0f, 1.0f});
        fields.Float("rockZoneChance", level->rockZoneChance, Need::Optional, {0.0f, 1.0f});
        fields.Int("satellitesInLevel", level->satellitesInLevel, Need::Optional, {0});
        TemplateField(fields, "streakItem", Need::Optional, level->streakItem);
        fields.Int("streakHit", level->streakHit, Need::Optional, {-1});
        fields.Finish();
        // The casts rely on the name lists being in enumerator order, as LevelTypeNames and
        // PatternTypeNames build them.
        level->levelType = static_cast<game::LevelConfig::LevelType>(levelType);
        level->PatternType = static_cast<game::PatternType>(pattern);
        return level;
    }

    // Reads one world and checks the fields that depend on each other. Each of those checks stands
    // after the reading of all the fields it uses, so moving a field below its check would make
    // the check see the default.
    void ReadWorld(const Json& value, const std::string& path) {
        if (!_reader.AsObject(value, path, "a world object")) return;
        Object fields(_reader, value, path);
        game::WorldConfig world;
        const game::ConfigReader::FloatRange chance{0.0f, 1.0f};

        // Unlocked gems store the world's id: two worlds with one id would share their gems.
        if (fields.String("worldId", world.worldId, Need::Required, true)) {
            for (const game::WorldConfig& other : _result.gameConfig.worlds)
                if (other.worldId == world.worldId)
                    _reader.Fail(fields.PathOf("worldId"),
                                 "the id " + Quoted(world.worldId) + " is used twice");
        }

        const bool palettesRead = PaletteArray(fields, "colorPalettes", world.colorPalettes);
        const bool autoPalettesRead = PaletteArray(fields, "autoColorPalettes", world.autoColorPalettes);
        // Both lists must have been read well before their emptiness means anything. A list that
        // is empty because its entries were faulty has been reported already.
        if (palettesRead && autoPalettesRead && world.colorPalettes.empty() &&
            world.autoColorPalettes.empty())
            _reader.Fail(fields.PathOf("colorPalettes"),
                         "expected at least one palette when autoColorPalettes is empty");
        fields.Int("autoColorPaletteMinColors", world.autoColorPaletteMinColors, Need::Optional, {2});
        fields.Int("autoColorPaletteMaxColors", world.autoColorPaletteMaxColors, Need::Optional, {2});
        // As with the seeds of a level, equal bounds are allowed and an unwritten bound is
        // compared by its default.
        if (world.autoColorPaletteMaxColors < world.autoColorPaletteMinColors)
            _reader.Fail(fields.PathOf("autoColorPaletteMaxColors"),
                         "expected at least autoColorPaletteMinColors (" +
                             std::to_string(world.autoColorPaletteMinColors) + "), found " +
                             std::to_string(world.autoColorPaletteMaxColors));

        fields.Array("overrideLevels", Need::Required, "an array of levels (null where a level is generated)",
                     false, [&](const Json& e, const std::string& levelPath, size_t) {
                         // One entry is pushed for each element, even when it is null or cannot be
                         // read, so later levels keep their position. In [null, {}] the level made
                         // of defaults stays at index 1.
                         world.overrideLevels.push_back(e.is_null() ? nullptr : ReadLevel(e, levelPath));
                     });
        fields.Ints("gemValues", world.gemValues, Need::Required, true, {1});
        fields.String("backgroundMaterialMenu", world.backgroundMaterialMenu, Need::Required, true);
        fields.String("backgroundMaterialSkybox", world.backgroundMaterialSkybox, Need::Required, true);
        TemplateField(fields, "decorTemplate", Need::Required, world.decorTemplate);
        fields.Float("satelliteChance", world.satelliteChance, Need::Required, chance);
        const bool satellitesRead =
            TemplateArray(fields, "satelliteTemplates", Need::Required, world.satelliteTemplates);
        // A chance of 0.2 with an empty list is reported, while a chance of 0 with an empty list
        // is fine. The chance may be read before or after its list, as the satellites and shields
        // show, as long as both come before this call.
        RequireTemplatesForChance(fields, "satelliteTemplates", satellitesRead, world.satelliteTemplates,
                                  "satelliteChance", world.satelliteChance);
        const bool shieldsRead =
            TemplateArray(fields, "shieldTemplates", Need::Required, world.shieldTemplates);
        fields.Float("shieldChance", world.shieldChance, Need::Required, chance);
        RequireTemplatesForChance(fields, "shieldTemplates", shieldsRead, world.shieldTemplates,
                                  "shieldChance", world.shieldChance);
        // Has no range, so the adjustment can be negative as well as positive.
        fields.Int("ballAdjustment", world.ballAdjustment, Need::Required);
        fields.Float("spiralPatternChance", world.spiralPatternChance, Need::Required, chance);
        fields.Float("stripePatternChance", world.stripePatternChance, Need::Required, chance);
        // Each chance is at most 1 by itself, but they share one total: 0.5 and 0.5 pass, while
        // 0.6 and 0.5 are reported.
        if (world.spiralPatternChance + world.stripePatternChance > 1.0f)
            _reader.Fail(fields.PathOf("stripePatternChance"),
                         "spiralPatternChance and stripePatternChance together must stay at most 1");
        fields.Float("rotationPatternChance", world.rotationPatternChance, Need::Required, chance);
        const bool rotationsRead =
            TemplateArray(fields, "rotationPatterns", Need::Required, world.rotationPatterns);
        RequireTemplatesForChance(fields, "rotationPatterns", rotationsRead, world.rotationPatterns,
                                  "rotationPatternChance", world.rotationPatternChance);
        fields.Float("propellerLevelChance", world.propellerLevelChance, Need::Required, chance);
        fields.Float("rockLevelChance", world.rockLevelChance, Need::Required, chance);
        TemplateArray(fields, "giftBoxTemplates", Need::Required, world.giftBoxTemplates);
        TemplateArray(fields, "giftTemplates", Need::Required, world.giftTemplates);
        fields.Int("continuePrice", world.continuePrice, Need::Optional, {0});
        TemplateField(fields, "planetTemplate", Need::Required, world.planetTemplate);
        // The key has to be present, so a world without a bonus level says so with null. In that
        // case bonusLevelConfig is not touched.
        if (const Json* v = fields.Field("bonusLevelConfig", Need::Required, "a level object or null"))
            if (!v->is_null()) world.bonusLevelConfig = ReadLevel(*v, fields.PathOf("bonusLevelConfig"));
        TemplateField(fields, "CutsceneNewWorldTemplate", Need::Required, world.CutsceneNewWorldTemplate);

        const auto rarityNames = game::Gem::RarityNames();
        // Leaving this field out gives an empty list, which CheckGemsAgainstConfig takes as every
        // rarity being allowed.
        fields.Array("allowedRarities", Need::Optional, "an array of gem rarities", false,
                     [&](const Json& e, const std::string& rarityPath, size_t) {
                         int r = 0;
                         if (!_reader.ReadEnum(e, rarityPath, rarityNames, r)) return;
                         world.allowedRarities.push_back(static_cast<game::Gem::GemRarity>(r));
                     });
        fields.Finish();
        // The world is added even when some of its fields were faulty. Only a value that is no
        // object is skipped, and that is recorded as a problem, so whenever CheckGemsAgainstConfig
        // runs, a world's index here equals its index in the file.
        _result.gameConfig.worlds.push_back(std::move(world));
    }

    // A chance above 0 with nothing to choose from is a promise the level cannot keep. Only checked when
    // the list itself was read without a fault, so one fault gives one line.
    void RequireTemplatesForChance(Object& fields, std::string_view listKey, bool listRead,
                                   const std::vector<engine::Template>& list, std::string_view chanceKey,
                                   float chance) {
        if (listRead && chance > 0.0f && list.empty())
            _reader.Fail(fields.PathOf(listKey),
                         "expected at least one template when " + std::string(chanceKey) + " is above 0");
    }

    // The references point to objects owned by the caller of the constructor. Only the palette map
    // belongs to this object.
    const TemplateLibrary& _templates;
    ConfigReader& _reader;
    Result& _result;
    // Needed only while names are being resolved. Worlds and levels hold shared pointers of their
    // own, so their palettes live on after this map is gone.
    std::map<std::string, std::shared_ptr<const game::ColorPalette>, std::less<>> _palettes;
};

GameDataLoader::GameDataLoader(const TemplateLibrary& templates) : _templates(templates) {}

namespace {

// The whole text of a file, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, without translating line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty string and not nullopt, so it goes on to the parser and is not
    // reported as unreadable.
    return text.str();
}

}  // namespace

// Does not stop at the first bad file: both are read and examined, so one run can show the faults
// of both. The result is returned even when it is not usable, and callers have to look at usable
// before relying on its content.
GameDataLoader::Result GameDataLoader::Load(const std::filesystem::path& dataDir) const {
    Result result;
    // Both readers keep the address of the problem list, so the result must be declared before
    // them and stay in place while they are used.
    ConfigReader configReader(std::string(kGameConfigFile), &result.problems);
    ConfigReader gemsReader(std::string(kGemsFile), &result.problems);
    Reading reading(_templates, configReader, result);

    const std::filesystem::path configPath = dataDir / kGameConfigFile;
    const std::filesystem::path gemsPath = dataDir / kGemsFile;
    const auto configText = ReadText(configPath);
    const auto gemsText = ReadText(gemsPath);

    // When the text cannot be read or parsed, the configuration keeps its defaults and the gems
    // are still read below.
    if (!configText) {
        configReader.Fail("", "cannot read " + configPath.string());
    } else if (const auto json = configReader.Parse(*configText)) {
        reading.ReadGameConfig(*json);
    }

    if (!gemsText)
        gemsReader.Fail("", "cannot read " + gemsPath.string());
    else
        result.gems = game::Gem::ParseCatalogue(*gemsText, kGemsFile, &result.problems);

    // The checks across the files would only repeat a fault already found in one of them.
    if (result.problems.empty()) reading.CheckGemsAgainstConfig(gemsReader);

    // Set after the check across the files, because that check can add problems too. One recorded
    // line is enough to make the result unusable.
    result.usable = result.problems.empty();
    for (const std::string& line : result.problems) engine::Log::Report(line);
    if (result.usable)
        engine::Log::Info(engine::Log::Cat("Loaded the game data from ", dataDir.string(), ": ",
                                           result.gameConfig.worlds.size(), " worlds, ", result.gems.size(),
                                           " gems, ", result.ducks.size(), " ducks"));
    return result;
}

// A non-empty environment variable wins, so the data can be swapped without a new build. One that
// is set but empty counts as not set. Next comes the folder fixed at build time, if there is one.
std::filesystem::path GameDataLoader::DefaultDataDir() {
    if (const char* env = std::getenv("PEARLFALL_DATA"); env && *env) return env;
#ifdef PEARLFALL_BUILD_DATA_DIR
    return PEARLFALL_BUILD_DATA_DIR;
#else
    // A relative path, so it depends on the working directory the program is started from.
    return "data";
#endif
}

}  // namespace content
