/*
 * Works out how many bubbles the current level will have and shows the one badge that fits. The
 * estimate takes either a hand-made configuration or a freshly generated one, after seeding the
 * shared random generator.
 */
#include "game/match/LevelInfoUI.h"

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/config/LevelConfig.h"
#include "game/config/WorldConfig.h"
#include "game/state/GameManager.h"

namespace game {

int LevelInfoUI::CurrentLevelTotalBubbles() {
    const GameManager* manager = GameManager::Instance();
    if (!manager || !manager->gameConfig) return 0;
    const int l = manager->LevelIndex;
    const int w = manager->WorldIndex;
    const WorldConfig& world = manager->GetWorld();
    // Level 7 of world 2 gives 207; a hand-made level uses this only when its own seed is not
    // above 0.
    const int seed = l + 100 * w;
    // A hand-made level is read as it is, with its own seed; any other is generated as the level
    // will generate it.
    if (l < static_cast<int>(world.overrideLevels.size()) &&
        world.overrideLevels[static_cast<std::size_t>(l)]) {
        const LevelConfig& config = *world.overrideLevels[static_cast<std::size_t>(l)];
        engine::Random::Seed(config.randomSeed > 0 ? config.randomSeed : seed);
        return config.CalculateTotalBubbles();
    }
    // Seeded before the parameters are generated, so the same level and world start from the same
    // random state.
    engine::Random::Seed(seed);
    LevelConfig config;
    config.GenerateLevelParameters(l, w, world);
    return config.CalculateTotalBubbles();
}

void LevelInfoUI::OnStart() {
    const Size size = SizeFor(CurrentLevelTotalBubbles());
    // The order must match the Size enum, whose value is used as the index below.
    const engine::Ref<engine::Object>* badges[] = {&small, &medium, &large, &extreme};
    for (const auto* badge : badges)
        if (engine::Object* o = badge->Get()) o->SetActive(false);
    if (engine::Object* shown = badges[static_cast<int>(size)]->Get()) shown->SetActive(true);
}

}  // namespace game
