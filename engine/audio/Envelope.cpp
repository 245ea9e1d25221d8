#include "engine/audio/Envelope.h"

#include <algorithm>

namespace engine {
namespace {

// The level before any release: attack, then decay towards sustain. Decays follow (1 - u)^3, which
// falls fast and then lingers like a natural ring, and still lands exactly on the sustain level.
float HeldLevel(const Envelope& e, float t) {
    if (t < 0.0f) return 0.0f;
    if (e.attack > 0.0f && t < e.attack) return t / e.attack;
    const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    const float d = t - std::max(e.attack, 0.0f);
    if (e.decay <= 0.0f || d >= e.decay) return sustain;
    const float u = 1.0f - d / e.decay;
    return sustain + (1.0f - sustain) * u * u * u;
}

}  // namespace

float Envelope::Level(float t, float gate) const {
    if (t < 0.0f) return 0.0f;
    const float held = std::max(gate, 0.0f);
    if (t < held) return HeldLevel(*this, t);
    if (release <= 0.0f) return 0.0f;
    const float r = t - held;
    if (r >= release) return 0.0f;
    const float u = 1.0f - r / release;
    return HeldLevel(*this, held) * u * u;
}

Envelope Envelope::Percussive(float attack, float decay) {
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    e.sustain = 0.0f;
    e.release = 0.0f;
    return e;
}

}  // namespace engine
