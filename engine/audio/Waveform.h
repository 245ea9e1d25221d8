#pragma once
// The shapes an oscillator can make.
namespace engine {

enum class Waveform {
    Sine,
    Triangle,
    Square,  // band-limited; its pulse width is the oscillator's
    Saw,     // band-limited, rising
    Noise,   // white
};

}  // namespace engine
