/*
 * Converts gem rarities to names and back through one table, and reads the gem catalogue from JSON
 * text. The catalogue reader walks the array entry by entry, reports problems through one shared
 * ConfigReader and keeps an entry only when its fields are sound and its id has not been seen
 * before.
 */
#include "game/config/Gem.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "game/config/ConfigReader.h"

namespace game {
namespace {

// Indexed by the enum's number, so the order here must follow GemRarity.
constexpr std::array<std::string_view, Gem::kRarityCount> kRarityNames = {"Common", "Rare", "Epic",
                                                                          "Legendary", "Mythic"};

}  // namespace

std::string_view Gem::RarityName(GemRarity rarity) {
    const int i = static_cast<int>(rarity);
    // An enum can hold a number outside its named values, so the range is checked before it
    // becomes an index.
    if (i < 0 || i >= kRarityCount) return "Unknown";
    return kRarityNames[i];
}

std::optional<Gem::GemRarity> Gem::ParseRarity(std::string_view name) {
    for (int i = 0; i < kRarityCount; ++i)
        if (kRarityNames[i] == name) return static_cast<GemRarity>(i);
    return std::nullopt;
}

std::vector<std::string_view> Gem::RarityNames() {
    // The views point at string literals, so they stay valid for the whole run.
    return {kRarityNames.begin(), kRarityNames.end()};
}

std::vector<Gem> Gem::ParseCatalogue(std::string_view text, std::string_view sourceName,
                                     std::vector<std::string>* problems) {
    using Need = ConfigReader::Need;
    ConfigReader reader{std::string(sourceName), problems};
    const auto json = reader.Parse(text);
    if (!json) return {};
    if (!reader.AsObject(*json, "", "an object with the array \"gems\"")) return {};

    std::vector<Gem> gems;
    std::unordered_set<std::string> ids;
    ConfigReader::Object root(reader, *json, "");
    root.Array("gems", Need::Required, "an array of gems", false,
               [&](const ConfigReader::Json& entry, const std::string& path, size_t) {
                   if (!reader.AsObject(entry, path, "a gem object")) return;
                   // The count before the field reads is compared with the count after them, so
                   // one faulty field is enough to drop the entry.
                   const int before = reader.ProblemCount();
                   ConfigReader::Object fields(reader, entry, path);
                   Gem gem;
                   int rarity = 0;
                   fields.String("id", gem.id, Need::Required, true);
                   fields.String("gemName", gem.gemName, Need::Required, true);
                   // The bounds 0 to 4 are what makes the later cast to GemRarity valid.
                   fields.Int("gemRarity", rarity, Need::Required, {0, kRarityCount - 1});
                   fields.Int("fMesh", gem.fMesh, Need::Optional, {-1});
                   fields.Int("fMaterial", gem.fMaterial, Need::Optional, {-1});
                   const bool faulty = reader.ProblemCount() != before;
                   // A misspelt extra field is reported but does not cost the gem.
                   fields.Finish();
                   // Leaving before the id is recorded keeps a faulty entry from claiming it: a
                   // later sound entry with the same id still loads.
                   if (faulty) return;
                   gem.gemRarity = static_cast<GemRarity>(rarity);
                   // Gems are looked up by id, so a second entry with the same id could never be found:
                   // the first one stays.
                   if (!ids.insert(gem.id).second) {
                       reader.Fail(ConfigReader::Member(path, "id"),
                                   "the id \"" + gem.id + "\" is used twice");
                       return;
                   }
                   gems.push_back(std::move(gem));
               });
    root.Finish();
    return gems;
}

}  // namespace game
