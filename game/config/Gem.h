#pragma once
// One entry of the gem catalogue (the text resource "gems"). The catalogue's order is each gem's
// number in the collection, so it is kept exactly as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct UnlockedGem;

struct Gem {
    // The numbers are persisted in every unlocked gem, so they never change.
    enum class GemRarity { Common = 0, Rare = 1, Epic = 2, Legendary = 3, Mythic = 4 };
    static constexpr int kRarityCount = 5;

    std::string id;
    std::string gemName;
    GemRarity gemRarity = GemRarity::Common;
    int fMesh = -1;      // fixed mesh index within its rarity's meshes; -1: none fixed
    int fMaterial = -1;  // fixed material index within its rarity's materials; -1: none fixed

    // Rebuilds a gem from a persisted record, taking the fixed mesh and material from the catalogue.
    static Gem FromUnlockedGem(const UnlockedGem& unlockedGem, const std::vector<Gem>& catalogue);

    // "Common", "Rare", ...
    static std::string_view RarityName(GemRarity rarity);
    static std::optional<GemRarity> ParseRarity(std::string_view name);
    static std::vector<std::string_view> RarityNames();

    // Parses the catalogue text: a JSON object with the array "gems" of objects with "id", "gemName",
    // "gemRarity" (0..4) and the optional "fMesh" and "fMaterial" (default -1). Order is kept. Text
    // that is not such an object gives one diagnostic and an empty list; a faulty entry or a repeated
    // id gives one diagnostic and is left out, so the rest of the catalogue still loads. Problems go to
    // `problems` when given, otherwise to the diagnostic log.
    static std::vector<Gem> ParseCatalogue(std::string_view text, std::string_view sourceName = "gems",
                                           std::vector<std::string>* problems = nullptr);
};

}  // namespace game
