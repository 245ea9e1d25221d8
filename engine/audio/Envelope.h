#pragma once
// An attack-decay-sustain-release envelope as a pure function of time, so a sound can be rendered in
// any order and twice alike. The gate is how long the note is held; the release follows it.
namespace engine {

struct Envelope {
    float attack = 0.005f;  // seconds from silence to full level
    float decay = 0.1f;     // seconds from full level down to the sustain level
    float sustain = 0.0f;   // level held while the gate stays open, 0..1
    float release = 0.05f;  // seconds from the level at the gate's end down to silence

    // The level at time t for a note held `gate` seconds: 0..1, and exactly 0 from gate + release on.
    float Level(float t, float gate) const;
    // How long a note held `gate` seconds sounds.
    float Length(float gate) const { return gate + (release > 0.0f ? release : 0.0f); }

    // A struck sound: instant-ish attack, then a decay to silence over `decay` seconds.
    static Envelope Percussive(float attack, float decay);
};

}  // namespace engine
