#pragma once
// The description of one synthesised note: an oscillator, its pitch over time, its loudness over time
// and its colour. Fields are filled with defaults and changed where a sound needs it; Synth::Render
// turns a Tone into a clip.
#include <cstdint>

#include "engine/audio/Envelope.h"
#include "engine/audio/Waveform.h"

namespace engine {

struct Tone {
    Waveform waveform = Waveform::Sine;
    float pulseWidth = 0.5f;  // squares only

    // Pitch: starts at `frequency` and glides to `endFrequency` (0 = no glide) over `sweepTime` seconds
    // (0 = the whole note). The glide is even in pitch; `sweepCurve` below 1 makes it fast at first
    // and then settle (a drop, a chirp), above 1 slow at first.
    float frequency = 440.0f;
    float endFrequency = 0.0f;
    float sweepTime = 0.0f;
    float sweepCurve = 1.0f;

    // Vibrato in semitones at `vibratoRate` Hz, dying away with time constant `vibratoDecay` seconds
    // (0 = steady).
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    float vibratoDecay = 0.0f;

    // Frequency modulation by a sine at `fmRatio` times the pitch. The index (the depth, in radians)
    // starts at `fmIndex` and moves towards `fmIndexEnd` with time constant `fmDecay` seconds (0 =
    // stays at fmIndex). A struck FM tone is bright at first and mellows.
    float fmRatio = 0.0f;
    float fmIndex = 0.0f;
    float fmIndexEnd = 0.0f;
    float fmDecay = 0.0f;

    // Loudness: the note is held `duration` seconds, then released by the envelope.
    float duration = 0.25f;
    Envelope envelope;
    float gain = 1.0f;
    // Amplitude wobble: depth 0..1 at `tremoloRate` Hz.
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;

    // Colour: soft saturation (0 = clean; larger rounds the peaks and adds warmth), a low-pass whose
    // cutoff glides from `lowPass` to `lowPassEnd` over the note (0 = off; end 0 = no glide),
    // `lowPassPoles` of them in a row (1 or 2), and a high-pass (0 = off).
    float drive = 0.0f;
    float lowPass = 0.0f;
    float lowPassEnd = 0.0f;
    int lowPassPoles = 1;
    float highPass = 0.0f;

    uint32_t seed = 1;   // noise
    float phase = 0.0f;  // start phase in cycles
};

}  // namespace engine
