/*
 * Smooths the input by closing part of the gap to it each sample; the high-pass is what smoothing
 * leaves over.
 */
#include "engine/audio/OnePoleFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

OnePoleFilter::OnePoleFilter(Mode mode, float cutoff, float sampleRate)
    : _mode(mode), _sampleRate(sampleRate > 1.0f ? sampleRate : 1.0f) {
    SetCutoff(cutoff);
}

void OnePoleFilter::SetCutoff(float cutoff) {
    const float hz = std::clamp(cutoff, 1.0f, _sampleRate * 0.49f);
    // For 1000 Hz at 44100 Hz this is about 0.133 per sample.
    _coefficient = 1.0f - std::exp(-6.2831853f * hz / _sampleRate);
}

float OnePoleFilter::Process(float input) {
    _state += _coefficient * (input - _state);
    return _mode == Mode::LowPass ? _state : input - _state;
}

}  // namespace engine
