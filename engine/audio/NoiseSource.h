#pragma once
// White noise from a small seeded generator (xorshift32), so a sound made twice with the same seed is
// the same sound, sample for sample.
#include <cstdint>

namespace engine {

class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed = 1) { Seed(seed); }

    void Seed(uint32_t seed) {
        // Zero is the one state xorshift never leaves; spread small seeds over the word.
        _state = seed * 2654435761u + 0x9E3779B9u;
        if (_state == 0) _state = 0x6D2B79F5u;
    }
    uint32_t NextUInt() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // Uniform in [-1, 1).
    float Next() { return static_cast<float>(NextUInt() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [a, b).
    float Range(float a, float b) { return a + (b - a) * Unit(); }

  private:
    uint32_t _state = 1;
};

}  // namespace engine
