/*
 * Builds a note by describing its partials as Tone values, rendering each with Synth and mixing
 * them into one clip. Note is the way in: it picks a voice by instrument and passes on just the
 * arguments that voice uses. Usually the first partial rendered becomes the clip the others are
 * layered into; Pad and Snap start from an empty clip instead. The voices share no state, so notes
 * can be asked for in any order.
 */
#include "engine/audio/InstrumentSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

namespace engine {
namespace {

AudioClip ElectricPiano(float f, float seconds, int rate) {
    // The body: a 1:1 FM pair that starts with a bark and settles to an almost pure tone.
    Tone body;
    body.frequency = f;
    body.fmRatio = 1.0f;
    body.fmIndex = 1.6f;
    body.fmIndexEnd = 0.25f;
    body.fmDecay = 0.35f;
    body.duration = seconds;
    // With sustain at 0 the body keeps fading while the key is held. One second in, the decay has
    // u = 1 - 0.996 / 2.8 = 0.644, so the level is u cubed, about 0.27.
    body.envelope = {0.004f, 2.8f, 0.0f, 0.25f};
    body.lowPass = 5200.0f;
    AudioClip note = Synth::Render(body, rate);
    // The tine: a high, quickly fading partial that gives the strike its shine.
    Tone tine;
    tine.frequency = f;
    // A modulator at 14 times the carrier puts the first sidebands far above the body: for 440 Hz
    // they fall at 5720 and 6600 Hz. The tine's length is fixed, so a short note gets the same
    // strike as a long one.
    tine.fmRatio = 14.0f;
    tine.fmIndex = 0.9f;
    tine.fmDecay = 0.05f;
    tine.duration = 0.25f;
    tine.envelope = Envelope::Percussive(0.001f, 0.25f);
    tine.gain = 0.18f;
    Synth::Layer(note, Synth::Render(tine, rate), 0.0f);
    return note;
}

AudioClip Pad(float f, float seconds, int rate) {
    AudioClip note;
    // Three saws a few cents apart beat slowly against each other: the warmth of a pad.
    constexpr float kDetune[3] = {-0.09f, 0.0f, 0.08f};  // semitones
    for (int i = 0; i < 3; ++i) {
        Tone voice;
        voice.waveform = Waveform::Saw;
        // A semitone is a twelfth of an octave, hence the division. At 440 Hz the outer saws land
        // near 437.7 and 442.0 Hz, beating against the middle one about 2.3 and 2.0 times a
        // second; the uneven offsets keep the two beats from locking together.
        voice.frequency = f * std::exp2(kDetune[i] / 12.0f);
        // Start phases of 0, 0.31 and 0.62 of a cycle keep the three saws from jumping together at
        // the onset.
        voice.phase = 0.31f * static_cast<float>(i);
        voice.duration = seconds;
        voice.envelope = {0.45f, 0.6f, 0.75f, 0.7f};
        voice.lowPass = 1400.0f;
        voice.lowPassEnd = 900.0f;
        voice.lowPassPoles = 2;
        // Three voices at 0.33 add up to about the level of one at full gain.
        voice.gain = 0.33f;
        Synth::Layer(note, Synth::Render(voice, rate), 0.0f);
    }
    return note;
}

AudioClip Bell(float f, float seconds, int rate) {
    Tone bell;
    bell.frequency = f;
    // A ratio that is not whole puts sidebands between the harmonics, at 2.5 and 4.5 times f,
    // which gives the metallic colour. The index then falls to 0.1, leaving a nearly plain tone.
    bell.fmRatio = 3.5f;
    bell.fmIndex = 1.4f;
    bell.fmIndexEnd = 0.1f;
    bell.fmDecay = 0.3f;
    // The floor lets even a very short note speak like a bell.
    bell.duration = std::max(seconds, 0.1f);
    bell.envelope = {0.002f, 1.6f, 0.0f, 0.3f};
    AudioClip note = Synth::Render(bell, rate);
    Tone octave;
    octave.frequency = f * 2.0f;
    octave.duration = 0.6f;
    octave.envelope = Envelope::Percussive(0.002f, 0.6f);
    octave.gain = 0.15f;
    Synth::Layer(note, Synth::Render(octave, rate), 0.0f);
    return note;
}

AudioClip Marimba(float f, float seconds, int rate) {
    // A wooden bar: the fundamental plus a fast-dying fourth partial (the knock of the mallet).
    Tone bar;
    bar.frequency = f;
    // A struck bar decays by itself, so the held length only nudges the ring: 0.05 s becomes 0.15
    // s and 2 s becomes 0.7 s. The envelope below reads this value, so it has to be set first.
    bar.duration = std::min(std::max(seconds, 0.15f), 0.7f);
    bar.envelope = Envelope::Percussive(0.002f, bar.duration);
    AudioClip note = Synth::Render(bar, rate);
    Tone knock;
    knock.frequency = f * 3.93f;
    knock.duration = 0.08f;
    knock.envelope = Envelope::Percussive(0.001f, 0.08f);
    knock.gain = 0.35f;
    Synth::Layer(note, Synth::Render(knock, rate), 0.0f);
    Tone wood;
    // The highest partial of the note: a 1046.5 Hz note puts it at 10465 Hz, which needs a sample
    // rate above about 21 kHz.
    wood.frequency = f * 10.0f;
    wood.duration = 0.02f;
    wood.envelope = Envelope::Percussive(0.0005f, 0.02f);
    wood.gain = 0.1f;
    Synth::Layer(note, Synth::Render(wood, rate), 0.0f);
    return note;
}

AudioClip Bass(float f, float seconds, int rate) {
    Tone bass;
    bass.frequency = f;
    bass.duration = seconds;
    bass.envelope = {0.006f, 0.35f, 0.55f, 0.08f};
    bass.drive = 0.8f;
    bass.lowPass = 700.0f;
    AudioClip note = Synth::Render(bass, rate);
    Tone body;
    body.waveform = Waveform::Triangle;
    // The octave drops to 0.15 soon after the strike, so it marks the onset while the fundamental,
    // sustained at 0.55, carries the held note.
    body.frequency = f * 2.0f;
    body.duration = seconds;
    body.envelope = {0.004f, 0.15f, 0.15f, 0.06f};
    body.gain = 0.25f;
    body.lowPass = 1200.0f;
    Synth::Layer(note, Synth::Render(body, rate), 0.0f);
    return note;
}

AudioClip Kick(int rate) {
    Tone thump;
    thump.frequency = 140.0f;
    thump.endFrequency = 46.0f;
    // The pitch reaches 46 Hz well before the 0.38 s decay is over, so the rest of the kick rings
    // on the low note.
    thump.sweepTime = 0.12f;
    thump.sweepCurve = 0.45f;
    thump.duration = 0.38f;
    thump.envelope = Envelope::Percussive(0.002f, 0.38f);
    thump.drive = 0.6f;
    AudioClip kick = Synth::Render(thump, rate);
    Tone click;
    click.waveform = Waveform::Noise;
    click.duration = 0.012f;
    click.envelope = Envelope::Percussive(0.0005f, 0.012f);
    click.lowPass = 2500.0f;
    click.gain = 0.25f;
    Synth::Layer(kick, Synth::Render(click, rate), 0.0f);
    return kick;
}

AudioClip Snap(uint32_t seed, int rate) {
    // A light clap: three fast bursts of band-passed noise, then a short tail.
    AudioClip snap;
    constexpr float kBursts[3] = {0.0f, 0.011f, 0.02f};
    for (int i = 0; i < 3; ++i) {
        Tone burst;
        burst.waveform = Waveform::Noise;
        // Multiplying by three gives each hit its own run of seeds: hit 5 uses 15 to 17 and hit 6
        // uses 18 to 20, so neighbouring claps share no burst.
        burst.seed = seed * 3u + static_cast<uint32_t>(i);
        burst.duration = i == 2 ? 0.16f : 0.012f;
        burst.envelope = Envelope::Percussive(0.0008f, burst.duration);
        burst.highPass = 900.0f;
        burst.lowPass = 3200.0f;
        burst.lowPassPoles = 2;
        burst.gain = i == 2 ? 1.0f : 0.7f;
        Synth::Layer(snap, Synth::Render(burst, rate), kBursts[i]);
    }
    return snap;
}

AudioClip Noise(uint32_t seed, float attack, float decay, float highPass, float lowPass, int rate) {
    Tone noise;
    noise.waveform = Waveform::Noise;
    noise.seed = seed;
    // A percussive envelope reaches zero exactly at attack plus decay, so the noise ends without a
    // step.
    noise.duration = attack + decay;
    noise.envelope = Envelope::Percussive(attack, decay);
    noise.highPass = highPass;
    noise.lowPass = lowPass;
    AudioClip clip = Synth::Render(noise, rate);
    // A second pole: a hat with only 6 dB per octave keeps too much hiss in the middle.
    Synth::HighPass(clip, highPass);
    return clip;
}

}  // namespace

AudioClip InstrumentSynth::Note(Instrument instrument, float frequency, float seconds, uint32_t seed,
                                int sampleRate) {
    switch (instrument) {
        case Instrument::ElectricPiano:
            return ElectricPiano(frequency, seconds, sampleRate);
        case Instrument::Pad:
            return Pad(frequency, seconds, sampleRate);
        case Instrument::Pluck:
            // The string rings half as long again as it is held, within limits: 0.1 s gives 0.3 s,
            // 1 s gives 1.5 s and 2 s gives 2.5 s.
            return Synth::Pluck(frequency, std::clamp(seconds * 1.5f, 0.3f, 2.5f), 0.55f, seed, sampleRate);
        case Instrument::Bell:
            return Bell(frequency, seconds, sampleRate);
        case Instrument::Marimba:
            return Marimba(frequency, seconds, sampleRate);
        case Instrument::Bass:
            return Bass(frequency, seconds, sampleRate);
        case Instrument::Kick:
            return Kick(sampleRate);
        case Instrument::Snap:
            return Snap(seed, sampleRate);
        case Instrument::HiHat:
            return Noise(seed, 0.001f, 0.045f, 7000.0f, 0.0f, sampleRate);
        case Instrument::Shaker:
            return Noise(seed, 0.012f, 0.07f, 4500.0f, 10000.0f, sampleRate);
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return AudioClip();
}

}  // namespace engine
