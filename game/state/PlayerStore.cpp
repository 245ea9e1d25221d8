/*
 * Hands out the installed store or, when there is none, a shared in-memory one that is opened on
 * first use.
 */
#include "game/state/PlayerStore.h"

namespace game {
namespace {

engine::KeyValueStore& MemoryStore() {
    static engine::KeyValueStore store;
    if (!store.IsOpen()) store.Open(":memory:");
    return store;
}

// Returns a reference to the pointer, so that SetPlayerStore can assign through it.
engine::KeyValueStore*& Installed() {
    static engine::KeyValueStore* store = nullptr;
    return store;
}

}  // namespace

engine::KeyValueStore& PlayerStore() {
    engine::KeyValueStore* store = Installed();
    return store ? *store : MemoryStore();
}

void SetPlayerStore(engine::KeyValueStore* store) {
    Installed() = store;
}

}  // namespace game
