#pragma once
// `--give Rainbow:N,Bomb:N,Propeller:N`: special balls a run starts with in its stock. Each kind at
// most once, each count a whole number from 0 to kMaxCount.
#include <map>
#include <string>
#include <string_view>

#include "game/config/BallType.h"

namespace app {

struct GiveOption {
    static constexpr int kMaxCount = 999;

    std::map<game::BallType, int> counts;  // by kind, only the kinds given
    std::string error;                     // empty when the text was understood

    // Parses the option's value; on a fault `error` says what and where, and counts is empty.
    static GiveOption Parse(std::string_view text);
    // The kind's name as the option and the JSON lines write it ("Rainbow", "Bomb", "Propeller").
    static const char* Name(game::BallType type);
};

}  // namespace app
