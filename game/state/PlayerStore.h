#pragma once
// The player's persistent store as the game reaches it. The application opens save.db in the
// player's data folder and installs it; until then (and in tests that install none) an in-memory
// store serves, so nothing ever writes to a file the game was not told about.
#include "engine/store/KeyValueStore.h"

namespace game {

engine::KeyValueStore& PlayerStore();
// Installs a store that must stay alive while installed; nullptr goes back to the in-memory one.
void SetPlayerStore(engine::KeyValueStore* store);

}  // namespace game
