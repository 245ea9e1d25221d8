#include "engine/audio/Oscillator.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The correction that rounds off a unit step at phase 0 over one sample either side (dt = the phase
// advance per sample). Subtracted from a naive saw, added around each edge of a square.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double cycles) {
    return cycles - std::floor(cycles);
}

}  // namespace

float SineOfCycles(double cycles) {
    // Fold the phase onto a quarter wave around zero, where an odd polynomial (Taylor to the ninth
    // power) is within 4e-6 of the sine: far below hearing, and several times cheaper than sin().
    double x = Wrap(cycles + 0.5) - 0.5;  // [-0.5, 0.5)
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x;
    const double y = kTwoPi * x;
    const double y2 = y * y;
    return static_cast<float>(
        y * (1.0 + y2 * (-1.0 / 6.0 + y2 * (1.0 / 120.0 + y2 * (-1.0 / 5040.0 + y2 * (1.0 / 362880.0))))));
}

Oscillator::Oscillator(Waveform waveform, uint32_t seed, float phase)
    : _waveform(waveform), _phase(Wrap(phase)), _noise(seed) {}

float Oscillator::Next(float frequency, float sampleRate, float phaseOffset) {
    const double dt = std::clamp(static_cast<double>(frequency) / sampleRate, 0.0, 0.5);
    const double t = phaseOffset == 0.0f ? _phase : Wrap(_phase + phaseOffset);
    double out = 0.0;
    switch (_waveform) {
        case Waveform::Sine:
            out = SineOfCycles(t);
            break;
        // Triangle and saw are shifted to start at zero like the sine, so a note does not start
        // on a step.
        case Waveform::Triangle:
            out = 1.0 - 4.0 * std::fabs(Wrap(t + 0.25) - 0.5);
            break;
        case Waveform::Saw: {
            const double s = Wrap(t + 0.5);
            out = 2.0 * s - 1.0 - PolyBlep(s, dt);
            break;
        }
        case Waveform::Square: {
            const double width = std::clamp(static_cast<double>(pulseWidth), 0.02, 0.98);
            out = t < width ? 1.0 : -1.0;
            out += PolyBlep(t, dt);
            out -= PolyBlep(Wrap(t + 1.0 - width), dt);
            // A pulse that is not square has a DC offset; remove it so mixes stay centred.
            out -= 2.0 * width - 1.0;
            break;
        }
        case Waveform::Noise:
            out = _noise.Next();
            break;
    }
    _phase = Wrap(_phase + dt);
    return static_cast<float>(out);
}

}  // namespace engine
