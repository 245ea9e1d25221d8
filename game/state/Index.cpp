/*
 * Hands out the one kept registry; SetInstance can invalidate references obtained earlier.
 */
#include "game/state/Index.h"

namespace game {

Index& Index::instance() {
    if (!GetOrLoad(_instance)) _instance = std::make_shared<Index>();
    return *_instance;
}

}  // namespace game
