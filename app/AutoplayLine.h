#pragma once
// The fields every autoplay JSON line starts with: the level, how it ended, and the bot's tally of it.
#include <nlohmann/json.hpp>

namespace game {
class AutoplayBot;
}  // namespace game

namespace app {

// Without a bot the tally's fields are zero.
nlohmann::ordered_json AutoplayLine(int world, int level, const char* result, const game::AutoplayBot* bot,
                                    int pearls, int frames);

}  // namespace app
