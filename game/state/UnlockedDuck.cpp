/*
 * Converts a duck record to and from its stored form; reading passes a default-built duck's values
 * as fallbacks, so a record without a level gets level 1.
 */
#include "game/state/UnlockedDuck.h"

namespace game {

void UnlockedDuck::Write(JsonRecordWriter& out) const {
    out.Field("id", id);
    out.Field("unlockTime", unlockTime);
    out.Field("level", level);
}

UnlockedDuck UnlockedDuck::FromJson(const engine::OrderedJson& object) {
    namespace json = engine::json;
    UnlockedDuck d;
    d.id = json::GetString(object, "id", d.id);
    d.unlockTime = json::GetString(object, "unlockTime", d.unlockTime);
    d.level = json::GetInt(object, "level", d.level);
    return d;
}

}  // namespace game
