/*
 * Turns one run's numbers and the bot's tally into the JSON object that autoplay prints. An
 * ordered_json keeps its keys in insertion order, so the order of the assignments is the order of
 * the fields in the line.
 */
#include "app/AutoplayLine.h"

#include "app/GiveOption.h"
#include "game/config/BallType.h"
#include "game/debug/AutoplayBot.h"
#include "game/shooting/PropellerMissile.h"

namespace app {

nlohmann::ordered_json AutoplayLine(int world, int level, const char* result, const game::AutoplayBot* bot,
                                    int pearls, int frames) {
    const game::AutoplayBot::Tally tally = bot ? bot->tally() : game::AutoplayBot::Tally{};
    nlohmann::ordered_json line;
    line["world"] = world;
    line["level"] = level;
    line["result"] = result;
    line["shots"] = tally.shots;
    line["zonesHit"] = tally.zonesHit;
    line["zonesFallen"] = tally.zonesFallen;
    line["bounces"] = tally.bounces;
    line["misses"] = tally.misses;
    line["glassBroken"] = tally.glassBroken;
    line["coreHits"] = tally.coreHits;
    line["pearls"] = pearls;
    line["frames"] = frames;
    line["maxBubblesInAir"] = tally.maxBubblesInAir;
    nlohmann::ordered_json specialShots;
    // Each of the three kinds gets its key, with 0 for a kind that has no entry in the bot's map,
    // so the set of fields does not depend on what was shot.
    for (game::BallType type : {game::BallType::Rainbow, game::BallType::Bomb, game::BallType::Propeller}) {
        int count = 0;
        if (bot) {
            const auto& shots = bot->specials().specialShots;
            const auto it = shots.find(type);
            if (it != shots.end()) count = it->second;
        }
        specialShots[GiveOption::Name(type)] = count;
    }
    line["specialShots"] = specialShots;
    // This count does not come from the bot: it is read as it stands, even without a bot, and
    // nothing here resets it.
    line["missiles"] = game::PropellerMissile::launched;
    return line;
}

}  // namespace app
