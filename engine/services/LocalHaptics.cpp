/*
 * Counts and remembers played patterns, leaving both untouched while disabled.
 */
#include "engine/services/LocalHaptics.h"

namespace engine {

void LocalHaptics::Play(Kind kind) {
    if (!_enabled) return;
    ++_played;
    _last = kind;
}

}  // namespace engine
