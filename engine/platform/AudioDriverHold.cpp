/*
 * Pairs one successful SDL audio start with one quit, using SDL's per-subsystem reference count.
 */
#include "engine/platform/AudioDriverHold.h"

#include <SDL2/SDL.h>

namespace engine {

AudioDriverHold::AudioDriverHold() : _held(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}

AudioDriverHold::~AudioDriverHold() {
    if (_held) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
