#pragma once
// The game's music loops: a few bars of chords, melody, bass and soft percussion each, arranged for
// the instruments of InstrumentSynth and rendered as seamless loops.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Song.h"

namespace engine {

class MusicRecipes {
  public:
    // Light and bouncy, 110 beats a minute, C major.
    static Song LevelSong();
    // Calm, 90 beats a minute, F major.
    static Song MenuSong();

    // The loops' peak: music sits under the effects.
    static constexpr float kPeak = 0.6f;
    static AudioClip LevelLoop(int rate) { return LevelSong().RenderLoop(kPeak, rate); }
    static AudioClip MenuLoop(int rate) { return MenuSong().RenderLoop(kPeak, rate); }
};

}  // namespace engine
