#pragma once
// A phase-accumulating oscillator. Square and saw are band-limited with polynomial corrections at
// their steps, so high notes and fast sweeps do not alias into harsh whistles.
#include <cstdint>

#include "engine/audio/NoiseSource.h"
#include "engine/audio/Waveform.h"

namespace engine {

class Oscillator {
  public:
    explicit Oscillator(Waveform waveform = Waveform::Sine, uint32_t seed = 1, float phase = 0.0f);

    // The next sample at `frequency` Hz. `phaseOffset` (in cycles) shifts the read position without
    // changing the running phase: phase modulation for FM.
    float Next(float frequency, float sampleRate, float phaseOffset = 0.0f);

    // The share of a cycle the square spends high (0.5 = square, smaller = thinner and brighter).
    float pulseWidth = 0.5f;

    Waveform GetWaveform() const { return _waveform; }
    // The running phase in cycles, [0, 1).
    double Phase() const { return _phase; }

  private:
    Waveform _waveform;
    double _phase = 0.0;
    NoiseSource _noise;
};

// sin(2π·cycles), the one sine every generator here uses.
float SineOfCycles(double cycles);

}  // namespace engine
