#pragma once
// The simplest useful filter: one pole, 6 dB per octave. Cheap enough to sweep every sample, which is
// what whooshes and filter-opening brass need.
namespace engine {

class OnePoleFilter {
  public:
    enum class Mode { LowPass, HighPass };

    OnePoleFilter(Mode mode, float cutoff, float sampleRate);

    // Cutoffs are kept between 1 Hz and just under half the sample rate.
    void SetCutoff(float cutoff);
    float Process(float input);
    void Reset() { _state = 0.0f; }

  private:
    Mode _mode;
    float _sampleRate;
    float _coefficient = 1.0f;
    float _state = 0.0f;
};

}  // namespace engine
