#pragma once
// One duck the player unlocked, as it is stored: the fields are written in this order under these
// names. The unlock time drives the duck's pearl income, so it is kept from the first unlock on.
#include <string>

#include "engine/store/Json.h"
#include "game/state/JsonRecordWriter.h"

namespace game {

struct UnlockedDuck {
    std::string id;          // the DuckItem's id
    std::string unlockTime;  // UTC, ISO 8601 with seven fractional digits and a Z
    int level = 1;

    UnlockedDuck() = default;
    UnlockedDuck(std::string id_, std::string unlockTime_, int level_)
        : id(std::move(id_)), unlockTime(std::move(unlockTime_)), level(level_) {}

    void Write(JsonRecordWriter& out) const;
    // Fields that are missing or of another type keep their defaults.
    static UnlockedDuck FromJson(const engine::OrderedJson& object);
};

}  // namespace game
