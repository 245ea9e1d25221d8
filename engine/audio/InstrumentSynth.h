#pragma once
// Renders one note of an instrument. Pitched instruments take the note's frequency; drums ignore it.
// `seconds` is how long the note is held (drums decay in their own time); `seed` varies the noise of
// drums so repeated hits do not sound machine-identical.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Instrument.h"

namespace engine {

class InstrumentSynth {
  public:
    static AudioClip Note(Instrument instrument, float frequency, float seconds, uint32_t seed,
                          int sampleRate = AudioClip::kDefaultSampleRate);
};

}  // namespace engine
