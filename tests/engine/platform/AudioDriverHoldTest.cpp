// SDL's audio driver under a hold: a mixer that opens and closes (or fails to open) does not shut it
// down; letting go of the hold does.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/platform/AudioDriverHold.h"

using namespace engine;

namespace {

TEST(AudioDriverHold, TheDriverOutlivesTheMixerUntilTheHoldGoes) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio before the test";
    {
        AudioDriverHold hold;
        if (!hold.Held()) GTEST_SKIP() << "SDL audio cannot start here: " << SDL_GetError();
        {
            AudioMixer mixer;
            mixer.Open();  // with or without an output device
        }
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the mixer let the driver go";
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the hold keeps the driver after it is gone";
}

}  // namespace
