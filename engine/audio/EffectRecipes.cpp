/*
 * Builds short sound effects from numbers alone. A recipe describes its parts as Tone values,
 * renders them with Synth::Render at the caller's sample rate and mixes them into one clip with
 * Synth::Layer at chosen start times. Echo, reverb and whole-clip filters run once the layers are
 * in place, and Synth::Normalize comes last with a level between 0.5 and 0.95 chosen per effect,
 * so the gains inside a recipe mainly set the balance between its layers. The helpers at the top
 * supply the recurring shapes, and nothing is kept between calls: noise sources are locals, seeded
 * inside the recipe.
 */
#include "engine/audio/EffectRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/NoiseSource.h"
#include "engine/audio/OnePoleFilter.h"
#include "engine/audio/Synth.h"

namespace engine {
namespace {

// A struck tone: starts at once and dies away over `decay` seconds.
Tone Struck(Waveform waveform, float frequency, float decay, float gain) {
    Tone t;
    t.waveform = waveform;
    t.frequency = frequency;
    // The length and the envelope's decay come from the same value, so the tone ends as its
    // envelope does. Callers that change one of them afterwards have to think of the other.
    t.duration = decay;
    t.envelope = Envelope::Percussive(0.001f, decay);
    t.gain = gain;
    return t;
}

// A burst of noise, band-limited between `highPass` and `lowPass` (0 = open).
Tone NoiseBurst(uint32_t seed, float attack, float decay, float highPass, float lowPass, float gain) {
    Tone t;
    t.waveform = Waveform::Noise;
    t.seed = seed;
    // The length covers attack and decay together: the blast in Boom, with 0.002 and 0.6, lasts
    // 0.602 seconds. Recipes that swap in another envelope, such as CoreReveal and Whirr, set the
    // duration beside it.
    t.duration = attack + decay;
    t.envelope = Envelope::Percussive(attack, decay);
    t.highPass = highPass;
    t.lowPass = lowPass;
    t.gain = gain;
    return t;
}

// A brass-like note: detuned saws through a low-pass that opens as the note speaks.
AudioClip Brass(float frequency, float seconds, float gain, float vibrato, int rate) {
    AudioClip note;
    // The detune is in semitones, a twelfth of an octave each. For a 440 Hz note the two saws land
    // near 438.5 and 441.5 Hz, so they drift in and out of phase about three times a second, which
    // thickens the tone.
    for (float detune : {-0.06f, 0.06f}) {
        Tone voice;
        voice.waveform = Waveform::Saw;
        voice.frequency = frequency * std::exp2(detune / 12.0f);
        voice.duration = seconds;
        voice.envelope = {0.025f, 0.25f, 0.7f, 0.18f};
        voice.lowPass = 700.0f;
        voice.lowPassEnd = 3200.0f;
        voice.lowPassPoles = 2;
        voice.vibratoRate = 5.5f;
        voice.vibratoDepth = vibrato;
        voice.drive = 0.6f;
        // Two voices are summed, so each takes half the gain and the pair stays near the level
        // asked for.
        voice.gain = gain * 0.5f;
        Synth::Layer(note, Synth::Render(voice, rate), 0.0f);
    }
    return note;
}

// A small chime: a sine with the inharmonic second mode of a bar, and a touch of FM for the strike.
AudioClip Chime(float frequency, float decay, float gain, int rate) {
    Tone body = Struck(Waveform::Sine, frequency, decay, gain);
    // A ratio of 1 keeps the modulator at the tone's own frequency, so the FM brightens the strike
    // without adding a second pitch. Its 0.03 second decay confines that to the onset.
    body.fmRatio = 1.0f;
    body.fmIndex = 0.8f;
    body.fmDecay = 0.03f;
    AudioClip chime = Synth::Render(body, rate);
    // The second mode is higher, shorter and quieter than the body: a 1000 Hz chime with decay 0.5
    // and gain 0.4 gets a 2760 Hz partial with decay 0.2 and gain 0.12. The ring therefore starts
    // bright and ends as a plain sine.
    Synth::Layer(chime,
                 Synth::Render(Struck(Waveform::Sine, frequency * 2.76f, decay * 0.4f, gain * 0.3f), rate),
                 0.0f);
    return chime;
}

// Note numbers follow MIDI: 12 steps make an octave and note 69 is A4 at 440 Hz, so 83 is B5, near
// 988 Hz.
float Pitch(float midiNote) {
    return Synth::NoteFrequency(midiNote);
}

}  // namespace

AudioClip EffectRecipes::Pop(int variant, int rate) {
    // One factor per variant, scaling the body and the top together. The array is sized by
    // kPopVariants, so raising that constant without adding a value here leaves a factor of 0 and
    // a pop without pitch.
    constexpr std::array<float, kPopVariants> kPitch{1.0f, 0.89f, 1.12f, 0.8f, 1.26f};
    // A variant outside the range takes the nearest end instead of reading past the array. With
    // variant 1 the factor is 0.89, so the body sweeps from about 463 to 1335 Hz.
    const float p = kPitch[static_cast<size_t>(std::clamp(variant, 0, kPopVariants - 1))];
    // The bloop: a sine that leaps up in pitch as the bubble closes.
    Tone body = Struck(Waveform::Sine, 520.0f * p, 0.075f, 1.0f);
    body.endFrequency = 1500.0f * p;
    body.sweepTime = 0.04f;
    body.sweepCurve = 0.6f;
    body.drive = 0.3f;
    AudioClip pop = Synth::Render(body, rate);
    // Its bright top, and the click of the film breaking.
    Tone top = Struck(Waveform::Sine, 2600.0f * p, 0.03f, 0.22f);
    top.endFrequency = 3400.0f * p;
    Synth::Layer(pop, Synth::Render(top, rate), 0.002f);
    // The noise seed moves with the variant, so the click differs between variants as well as the
    // pitch. It uses the variant as passed in, not the clamped one; the unsigned sum simply wraps
    // for negative values.
    Synth::Layer(
        pop,
        Synth::Render(NoiseBurst(7u + static_cast<uint32_t>(variant), 0.0003f, 0.004f, 2000.0f, 0.0f, 0.4f),
                      rate),
        0.0f);
    Synth::Normalize(pop, 0.8f);
    return pop;
}

AudioClip EffectRecipes::Bounce(int rate) {
    // A spring: the pitch wobbles fast and settles while it sags a little.
    Tone boing;
    boing.frequency = 320.0f;
    boing.endFrequency = 240.0f;
    boing.sweepCurve = 0.7f;
    boing.vibratoRate = 14.0f;
    boing.vibratoDepth = 1.6f;
    // The wobble dies out in about half of the clip's 0.42 seconds, leaving the downward sweep to
    // finish on its own.
    boing.vibratoDecay = 0.22f;
    boing.fmRatio = 1.0f;
    boing.fmIndex = 0.9f;
    boing.fmIndexEnd = 0.1f;
    boing.fmDecay = 0.12f;
    boing.duration = 0.42f;
    boing.envelope = Envelope::Percussive(0.004f, 0.42f);
    boing.lowPass = 2400.0f;
    AudioClip bounce = Synth::Render(boing, rate);
    // The same spring an octave up, quietly: small phone speakers hardly play the fundamental.
    Tone overtone = boing;
    // The copy keeps the spring's vibrato, sweep curve, envelope and low-pass, so both layers
    // wobble in step. Changes to the spring made above the copy reach this layer too.
    overtone.waveform = Waveform::Triangle;
    overtone.frequency *= 2.0f;
    // Start and end are doubled alike, giving 640 to 480 Hz, so the overtone stays exactly an
    // octave above through the whole sweep.
    overtone.endFrequency *= 2.0f;
    // Both ends of the FM index have to be cleared, since the copy brought over 0.9 and 0.1. The
    // triangle brings harmonics of its own.
    overtone.fmIndex = 0.0f;
    overtone.fmIndexEnd = 0.0f;
    overtone.gain = 0.22f;
    Synth::Layer(bounce, Synth::Render(overtone, rate), 0.0f);
    // The rubber meeting the surface.
    Tone contact = Struck(Waveform::Sine, 130.0f, 0.08f, 0.5f);
    contact.endFrequency = 70.0f;
    Synth::Layer(bounce, Synth::Render(contact, rate), 0.0f);
    Synth::Normalize(bounce, 0.75f);
    return bounce;
}

AudioClip EffectRecipes::Miss(int rate) {
    Tone thud = Struck(Waveform::Sine, 130.0f, 0.26f, 1.0f);
    thud.endFrequency = 50.0f;
    thud.sweepTime = 0.15f;
    thud.sweepCurve = 0.5f;
    thud.drive = 1.0f;
    AudioClip miss = Synth::Render(thud, rate);
    Tone body = NoiseBurst(11u, 0.002f, 0.06f, 0.0f, 600.0f, 0.6f);
    body.lowPassPoles = 2;
    Synth::Layer(miss, Synth::Render(body, rate), 0.0f);
    // Filters the finished mix, so thud and noise are dulled together. It runs before Normalize
    // because filtering lowers the level, which Normalize then makes up.
    Synth::LowPass(miss, 1200.0f);
    Synth::Normalize(miss, 0.8f);
    return miss;
}

AudioClip EffectRecipes::Shoot(int rate) {
    // Air rushing past: noise through a band that sweeps up fast and falls back as it dies away.
    const float sr = static_cast<float>(rate);
    const float seconds = 0.32f;
    // The frame count follows the rate, so the effect lasts the same time at any rate: at 44100 Hz
    // it is 14112 frames.
    const long frames = std::lround(seconds * sr);
    std::vector<float> air(static_cast<size_t>(frames), 0.0f);
    NoiseSource noise(21u);
    // Two low-pass stages in series cut the top more steeply than one would. Their starting cutoff
    // hardly matters, as the loop sets all three filters before it processes the first sample.
    OnePoleFilter lowA(OnePoleFilter::Mode::LowPass, 400.0f, sr),
        lowB(OnePoleFilter::Mode::LowPass, 400.0f, sr);
    OnePoleFilter high(OnePoleFilter::Mode::HighPass, 200.0f, sr);
    for (long i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / sr;
        // The centre climbs three octaves, from 400 to 3200 Hz, in the first 0.1 seconds, then
        // falls to about 1120 Hz at 0.32. Both branches give 3200 at the joint, so the sweep does
        // not jump; a change to 400, 8 or 3200 has to keep them equal.
        const float centre =
            t < 0.1f ? 400.0f * std::pow(8.0f, t / 0.1f) : 3200.0f * std::pow(0.35f, (t - 0.1f) / 0.22f);
        // The band's edges follow the centre by fixed ratios, so its width in octaves stays the
        // same. At 3200 Hz it runs from 1600 to 5120 Hz.
        lowA.SetCutoff(centre * 1.6f);
        lowB.SetCutoff(centre * 1.6f);
        high.SetCutoff(centre * 0.5f);
        // A linear rise over 0.06 seconds, then a squared fall that reaches zero at the end of the
        // clip, so the buffer does not stop with a click. Halfway down, at 0.19 seconds, the level
        // is 0.25.
        const float amp = t < 0.06f ? t / 0.06f : std::pow(1.0f - (t - 0.06f) / (seconds - 0.06f), 2.0f);
        air[static_cast<size_t>(i)] = high.Process(lowB.Process(lowA.Process(noise.Next()))) * amp;
    }
    AudioClip shoot(1, rate, std::move(air));
    // Filtered noise comes out at a level that is hard to predict. Bringing it to 1 here gives the
    // thwip's gain of 0.45 a fixed meaning against it; the second Normalize sets the final level
    // of the mix.
    Synth::Normalize(shoot, 1.0f);
    // The launcher's thwip.
    Tone thwip = Struck(Waveform::Sine, 300.0f, 0.08f, 0.45f);
    thwip.endFrequency = 900.0f;
    thwip.sweepTime = 0.06f;
    Synth::Layer(shoot, Synth::Render(thwip, rate), 0.0f);
    Synth::Normalize(shoot, 0.7f);
    return shoot;
}

AudioClip EffectRecipes::Coin(int rate) {
    AudioClip coin;
    Tone first;
    first.waveform = Waveform::Square;
    first.frequency = Pitch(83);  // B5
    first.duration = 0.07f;
    first.envelope = {0.001f, 0.07f, 0.6f, 0.01f};
    first.lowPass = 6000.0f;
    first.gain = 0.4f;
    Synth::Layer(coin, Synth::Render(first, rate), 0.0f);
    // Copied so that waveform, low-pass and gain match the first note. Only pitch, length and
    // envelope change, which makes the pair sound like one instrument.
    Tone second = first;
    second.frequency = Pitch(88);  // E6
    second.duration = 0.45f;
    second.envelope = Envelope::Percussive(0.001f, 0.45f);
    Synth::Layer(coin, Synth::Render(second, rate), 0.075f);
    // Note 100 is an octave above note 88 and starts with it, adding a quiet glint to the second
    // note.
    Synth::Layer(coin, Synth::Render(Struck(Waveform::Sine, Pitch(100), 0.3f, 0.15f), rate), 0.075f);
    Synth::Echo(coin, 0.09f, 0.25f, 0.25f, 5000.0f);
    Synth::Normalize(coin, 0.7f);
    return coin;
}

AudioClip EffectRecipes::Combo(int rate) {
    AudioClip combo;
    constexpr std::array<int, 4> kNotes{84, 88, 91, 96};  // C6 E6 G6 C7
    // Notes start 0.06 seconds apart but ring for 0.7, so the run piles up into a chord. Gains
    // climb from 0.6 through 0.73 and 0.86 to 0.99, putting the weight on the top note.
    for (size_t i = 0; i < kNotes.size(); ++i)
        Synth::Layer(
            combo,
            Chime(Pitch(static_cast<float>(kNotes[i])), 0.7f, 0.6f + 0.13f * static_cast<float>(i), rate),
            0.06f * static_cast<float>(i));
    Synth::Echo(combo, 0.11f, 0.3f, 0.3f, 5000.0f);
    Synth::Normalize(combo, 0.75f);
    return combo;
}

AudioClip EffectRecipes::CoreReveal(int rate) {
    // Starts as a two-channel clip with no frames, so that the layers have a left and a right to
    // be placed in.
    AudioClip reveal = AudioClip::Silence(2, rate, 0);
    // A glissando of chimes up a pentatonic scale, spreading from left to right.
    constexpr std::array<int, 10> kRun{79, 81, 84, 86, 88, 91, 93, 96, 98, 100};
    for (size_t i = 0; i < kRun.size(); ++i) {
        // Runs from 0 on the first note to 1 on the last, so the run needs at least two notes. For
        // the fourth note it is a third: gain 0.45, pan -0.2, start 0.27 seconds.
        const float k = static_cast<float>(i) / static_cast<float>(kRun.size() - 1);
        Synth::Layer(reveal, Chime(Pitch(static_cast<float>(kRun[i])), 0.45f, 0.5f - 0.15f * k, rate),
                     0.09f * static_cast<float>(i), 1.0f, -0.6f + 1.2f * k);
    }
    // A trembling chord that swells underneath.
    for (int note : {84, 91, 96}) {
        Tone shimmer;
        shimmer.frequency = Pitch(static_cast<float>(note));
        shimmer.duration = 0.9f;
        shimmer.envelope = {0.5f, 0.3f, 0.8f, 0.6f};
        shimmer.tremoloRate = 9.0f;
        shimmer.tremoloDepth = 0.5f;
        shimmer.gain = 0.2f;
        Synth::Layer(reveal, Synth::Render(shimmer, rate), 0.1f);
    }
    Tone air = NoiseBurst(31u, 0.6f, 0.0f, 6000.0f, 0.0f, 0.12f);
    air.duration = 0.6f;
    // Replaces the percussive shape from NoiseBurst, whose decay was given as 0, with one that
    // swells for the full 0.6 seconds.
    air.envelope = {0.6f, 0.0f, 1.0f, 0.5f};
    Synth::Layer(reveal, Synth::Render(air, rate), 0.1f);
    Synth::Reverb(reveal, 0.7f, 0.4f, 0.5f, 1.2f);
    Synth::Normalize(reveal, 0.75f);
    return reveal;
}

AudioClip EffectRecipes::CoreHit(int rate) {
    AudioClip hit = AudioClip::Silence(2, rate, 0);
    Tone boom = Struck(Waveform::Sine, 110.0f, 0.7f, 1.0f);
    boom.endFrequency = 38.0f;
    boom.sweepCurve = 0.4f;
    boom.drive = 1.5f;
    Synth::Layer(hit, Synth::Render(boom, rate), 0.0f);
    Synth::Layer(hit, Synth::Render(NoiseBurst(41u, 0.001f, 0.25f, 1500.0f, 0.0f, 0.6f), rate), 0.0f);
    // A bright major chord rings out of the blast.
    constexpr std::array<int, 4> kChord{72, 76, 79, 84};
    // Each bell enters 5 milliseconds after the one before, too close to hear as separate notes
    // but enough to soften the joint attack. Pans step evenly through -0.45, -0.15, 0.15 and 0.45.
    for (size_t i = 0; i < kChord.size(); ++i) {
        Tone bell = Struck(Waveform::Sine, Pitch(static_cast<float>(kChord[i])), 1.2f, 0.35f);
        bell.fmRatio = 3.0f;
        bell.fmIndex = 2.0f;
        bell.fmIndexEnd = 0.1f;
        bell.fmDecay = 0.15f;
        Synth::Layer(hit, Synth::Render(bell, rate), 0.005f * static_cast<float>(i), 1.0f,
                     -0.45f + 0.3f * static_cast<float>(i));
    }
    // Sparks crackling away.
    Tone sparks = NoiseBurst(43u, 0.01f, 0.8f, 8000.0f, 0.0f, 0.18f);
    sparks.tremoloRate = 25.0f;
    sparks.tremoloDepth = 0.8f;
    Synth::Layer(hit, Synth::Render(sparks, rate), 0.02f);
    Synth::Reverb(hit, 0.6f, 0.4f, 0.35f, 1.0f);
    Synth::Normalize(hit, 0.95f);
    return hit;
}

AudioClip EffectRecipes::RockHit(int rate) {
    AudioClip rock;
    Synth::Layer(rock, Synth::Render(NoiseBurst(51u, 0.0005f, 0.05f, 1200.0f, 4000.0f, 1.0f), rate), 0.0f);
    Tone thunk = Struck(Waveform::Sine, 180.0f, 0.14f, 0.8f);
    thunk.endFrequency = 90.0f;
    thunk.sweepTime = 0.1f;
    thunk.drive = 2.0f;
    Synth::Layer(rock, Synth::Render(thunk, rate), 0.0f);
    // Grit: a few chips flying off, each quieter than the last.
    NoiseSource scatter(53u);
    for (int i = 0; i < 6; ++i) {
        // Start times are drawn at random within the window, independent of the index that sets
        // the gain.
        const float at = scatter.Range(0.02f, 0.15f);
        // Gains fall in equal steps from 0.45 to about 0.13. Dividing by 7 rather than 6 would
        // still leave a seventh chip at a seventh of full gain.
        const float gain = 0.45f * (1.0f - static_cast<float>(i) / 7.0f);
        Synth::Layer(
            rock,
            Synth::Render(NoiseBurst(60u + static_cast<uint32_t>(i), 0.0003f, 0.008f, 2000.0f, 6000.0f, gain),
                          rate),
            at);
    }
    Synth::Normalize(rock, 0.8f);
    return rock;
}

AudioClip EffectRecipes::Button(int rate) {
    Tone tock = Struck(Waveform::Sine, 880.0f, 0.06f, 1.0f);
    tock.fmRatio = 1.5f;
    tock.fmIndex = 1.2f;
    tock.fmDecay = 0.01f;
    AudioClip button = Synth::Render(tock, rate);
    Synth::Layer(button, Synth::Render(Struck(Waveform::Triangle, 3000.0f, 0.01f, 0.2f), rate), 0.0f);
    Synth::LowPass(button, 8000.0f);
    Synth::Normalize(button, 0.55f);
    return button;
}

AudioClip EffectRecipes::Win(int rate) {
    AudioClip win = AudioClip::Silence(2, rate, 0);
    // Ta-da-da-daaa: three quick notes up the chord, the top note held over the full chord.
    constexpr std::array<int, 3> kPickup{72, 76, 79};  // C5 E5 G5
    for (size_t i = 0; i < kPickup.size(); ++i) {
        const float at = 0.12f * static_cast<float>(i);
        Synth::Layer(win, Brass(Pitch(static_cast<float>(kPickup[i])), 0.1f, 0.8f, 0.0f, rate), at, 1.0f,
                     -0.2f);
        // A quiet chime an octave above each brass note, panned to the other side, gives the short
        // notes a clear edge.
        Synth::Layer(win, Chime(Pitch(static_cast<float>(kPickup[i] + 12)), 0.3f, 0.25f, rate), at, 1.0f,
                     0.3f);
    }
    // The next beat after the pickup: three notes at 0.12 spacing start at 0, 0.12 and 0.24, so
    // the chord falls on 0.36. Change it along with the spacing or the number of notes.
    const float hold = 0.36f;
    Synth::Layer(win, Brass(Pitch(84), 0.9f, 1.0f, 0.12f, rate), hold, 1.0f, 0.0f);  // C6
    for (int note : {60, 64, 67})
        Synth::Layer(win, Brass(Pitch(static_cast<float>(note)), 0.9f, 0.45f, 0.08f, rate), hold, 1.0f,
                     note == 64 ? -0.4f : 0.4f);
    // Sparkles over the held chord.
    constexpr std::array<int, 5> kSparkle{96, 100, 103, 108, 103};
    // The sparkles start at 0.44 seconds, once the chord has spoken, and follow every 0.07
    // seconds, alternating right and left from the right.
    for (size_t i = 0; i < kSparkle.size(); ++i)
        Synth::Layer(win, Chime(Pitch(static_cast<float>(kSparkle[i])), 0.35f, 0.18f, rate),
                     hold + 0.08f + 0.07f * static_cast<float>(i), 1.0f, i % 2 == 0 ? 0.5f : -0.5f);
    Synth::Reverb(win, 0.5f, 0.4f, 0.3f, 0.9f);
    Synth::Normalize(win, 0.85f);
    return win;
}

AudioClip EffectRecipes::Lose(int rate) {
    AudioClip lose = AudioClip::Silence(2, rate, 0);
    // Four falling semitones on a muted horn; the last one sags and wavers.
    constexpr std::array<int, 4> kFall{67, 66, 65, 64};  // G4 F#4 F4 E4
    for (size_t i = 0; i < kFall.size(); ++i) {
        const bool last = i + 1 == kFall.size();
        Tone horn;
        horn.waveform = Waveform::Square;
        horn.pulseWidth = 0.35f;
        horn.frequency = Pitch(static_cast<float>(kFall[i]));
        // A drop of 3 percent is about half a semitone: E4 sags from roughly 330 to 320 Hz. The
        // other notes leave the end frequency at its default.
        if (last) horn.endFrequency = horn.frequency * 0.97f;
        horn.duration = last ? 0.8f : 0.26f;
        horn.envelope = {0.03f, 0.2f, 0.7f, last ? 0.35f : 0.08f};
        horn.lowPass = 1800.0f;
        horn.lowPassEnd = 450.0f;
        horn.lowPassPoles = 2;
        horn.vibratoRate = last ? 6.0f : 0.0f;
        horn.vibratoDepth = last ? 0.35f : 0.0f;
        horn.gain = 0.6f;
        // Notes are 0.34 seconds apart, longer than the 0.26 of the short ones, so the last begins
        // at 1.02 seconds and has room for its 0.8.
        Synth::Layer(lose, Synth::Render(horn, rate), 0.34f * static_cast<float>(i));
    }
    Synth::Reverb(lose, 0.35f, 0.6f, 0.2f, 0.6f);
    Synth::Normalize(lose, 0.75f);
    return lose;
}

AudioClip EffectRecipes::Pearl(int variant, int rate) {
    // Sized by kPearlVariants, so a larger constant needs more notes here; a missing entry would
    // be note 0, far below the others. Out-of-range variants are clamped to the first or last
    // note.
    constexpr std::array<int, kPearlVariants> kNotes{96, 98, 100, 103};  // C7 D7 E7 G7
    const float f =
        Pitch(static_cast<float>(kNotes[static_cast<size_t>(std::clamp(variant, 0, kPearlVariants - 1))]));
    Tone plink = Struck(Waveform::Sine, f, 0.08f, 1.0f);
    // Shortens just the attack; the decay set by Struck stays in step with the duration.
    plink.envelope.attack = 0.0008f;
    plink.fmRatio = 1.0f;
    plink.fmIndex = 0.6f;
    plink.fmDecay = 0.01f;
    AudioClip pearl = Synth::Render(plink, rate);
    Synth::Layer(pearl, Synth::Render(Struck(Waveform::Sine, f * 2.76f, 0.03f, 0.25f), rate), 0.0f);
    Synth::Normalize(pearl, 0.5f);
    return pearl;
}

AudioClip EffectRecipes::GlassBreak(int rate) {
    AudioClip glass = AudioClip::Silence(2, rate, 0);
    Synth::Layer(glass, Synth::Render(NoiseBurst(71u, 0.0005f, 0.03f, 3000.0f, 0.0f, 1.0f), rate), 0.0f);
    // Shards: short inharmonic pings, most of them early, scattered across the stereo field.
    NoiseSource shards(73u);
    for (int i = 0; i < 24; ++i) {
        const float u = shards.Unit();
        // Squaring the random value crowds the shards toward the start: a draw of 0.5 gives 0.0875
        // seconds, so even draws would put half the shards in the first quarter of the 0.35 second
        // window.
        const float at = 0.35f * u * u;
        const float f = shards.Range(2500.0f, 7500.0f);
        const float decay = shards.Range(0.04f, 0.15f);
        // Later shards are quieter. The factor is 1 at the start and 0.3 at the latest possible
        // time of 0.35, so it never reaches zero. The draws are held in locals, which fixes their
        // order; adding or moving one changes the shards after it.
        const float gain = shards.Range(0.15f, 0.5f) * (1.0f - at / 0.5f);
        AudioClip ping = Synth::Render(Struck(Waveform::Sine, f, decay, gain), rate);
        // The second partial goes into the ping before the ping goes into the mix, so both share
        // one start time and one place in the stereo field.
        Synth::Layer(ping, Synth::Render(Struck(Waveform::Sine, f * 1.51f, decay * 0.5f, gain * 0.4f), rate),
                     0.0f);
        Synth::Layer(glass, ping, at, 1.0f, shards.Range(-0.8f, 0.8f));
    }
    Synth::Layer(glass, Synth::Render(NoiseBurst(79u, 0.005f, 0.4f, 5000.0f, 0.0f, 0.2f), rate), 0.01f);
    Synth::Normalize(glass, 0.8f);
    return glass;
}

AudioClip EffectRecipes::MetalHit(int rate) {
    AudioClip metal;
    // The modes of a struck plate: inharmonic, the higher ones dying sooner.
    constexpr std::array<float, 7> kModes{1.0f, 1.58f, 2.24f, 2.92f, 3.6f, 4.2f, 5.4f};
    for (size_t i = 0; i < kModes.size(); ++i) {
        const float k = static_cast<float>(i);
        // The seventh mode, with k at 6, is about 2052 Hz with a decay of 0.42 seconds and a gain
        // of a seventh. The decay formula turns negative at k of 10, so the list can hold ten
        // modes at most.
        Tone mode = Struck(Waveform::Sine, 380.0f * kModes[i], 1.2f - 0.13f * k, 1.0f / (1.0f + k));
        if (i == 0) {
            mode.fmRatio = 1.41f;
            mode.fmIndex = 1.5f;
            mode.fmDecay = 0.04f;
        }
        Synth::Layer(metal, Synth::Render(mode, rate), 0.0f);
    }
    Synth::Layer(metal, Synth::Render(NoiseBurst(81u, 0.0003f, 0.01f, 2000.0f, 0.0f, 0.5f), rate), 0.0f);
    Synth::Reverb(metal, 0.3f, 0.5f, 0.2f, 0.6f);
    Synth::Normalize(metal, 0.8f);
    return metal;
}

AudioClip EffectRecipes::KaChing(int rate) {
    AudioClip till = AudioClip::Silence(2, rate, 0);
    // "Ka": the drawer's latch, a dry clack of wood and metal.
    Tone clack = NoiseBurst(91u, 0.0004f, 0.035f, 900.0f, 5200.0f, 0.9f);
    clack.lowPassPoles = 2;
    Synth::Layer(till, Synth::Render(clack, rate), 0.0f);
    Synth::Layer(till, Synth::Render(Struck(Waveform::Triangle, 620.0f, 0.05f, 0.5f), rate), 0.0f);
    // "Ching": a bell struck twice in quick succession, with coins jingling under it.
    const float at = 0.09f;
    for (float f : {Pitch(100), Pitch(107)}) {  // E7, B7
        Tone bell = Struck(Waveform::Sine, f, 0.7f, 0.6f);
        bell.fmRatio = 3.5f;
        bell.fmIndex = 1.6f;
        bell.fmDecay = 0.05f;
        Synth::Layer(till, Synth::Render(bell, rate), at, 1.0f, f > 4000.0f ? 0.3f : -0.3f);
    }
    Synth::Layer(till, Chime(Pitch(96), 0.5f, 0.35f, rate), at + 0.015f, 1.0f, 0.0f);  // C7
    NoiseSource jingle(93u);
    // The coins start after the bell, from 0.11 to 0.32 seconds in steps of 0.035, each with its
    // own pitch and loudness.
    for (int i = 0; i < 7; ++i) {
        const float f = jingle.Range(3800.0f, 6500.0f);
        Synth::Layer(till, Synth::Render(Struck(Waveform::Sine, f, 0.06f, jingle.Range(0.12f, 0.25f)), rate),
                     at + 0.02f + 0.035f * static_cast<float>(i), 1.0f, jingle.Range(-0.6f, 0.6f));
    }
    Synth::Reverb(till, 0.25f, 0.5f, 0.2f, 0.5f);
    Synth::Normalize(till, 0.8f);
    return till;
}

AudioClip EffectRecipes::StarChime(int rate) {
    AudioClip star = AudioClip::Silence(2, rate, 0);
    // A quick run up a major pentatonic, each note a little louder, to a held chord of chimes.
    constexpr std::array<int, 6> kRun{79, 81, 83, 86, 88, 91};  // G5 A5 B5 D6 E6 G6
    for (size_t i = 0; i < kRun.size(); ++i) {
        const float k = static_cast<float>(i);
        Synth::Layer(star, Chime(Pitch(static_cast<float>(kRun[i])), 0.35f, 0.35f + 0.06f * k, rate),
                     0.045f * k, 1.0f, -0.5f + 0.2f * k);
    }
    // Taken from the length of the run, so the chord lands one step after the last note: six notes
    // at 0.045 give 0.27 seconds.
    const float hold = 0.045f * static_cast<float>(kRun.size());
    for (int note : {91, 95, 98, 103}) {  // G6 B6 D7 G7
        Tone shimmer = Struck(Waveform::Sine, Pitch(static_cast<float>(note)), 1.1f, 0.45f);
        shimmer.fmRatio = 2.0f;
        shimmer.fmIndex = 0.7f;
        shimmer.fmDecay = 0.08f;
        shimmer.tremoloRate = 7.0f;
        shimmer.tremoloDepth = 0.3f;
        Synth::Layer(star, Synth::Render(shimmer, rate), hold, 1.0f, note % 2 == 0 ? 0.35f : -0.35f);
    }
    Synth::Echo(star, 0.12f, 0.3f, 0.25f, 6000.0f);
    Synth::Reverb(star, 0.5f, 0.35f, 0.3f, 0.9f);
    Synth::Normalize(star, 0.8f);
    return star;
}

AudioClip EffectRecipes::Tick(int rate) {
    // A small rounded knock: a woody mid tone with the faintest click on top.
    Tone knock = Struck(Waveform::Sine, 1400.0f, 0.05f, 1.0f);
    knock.endFrequency = 1000.0f;
    knock.sweepTime = 0.03f;
    knock.fmRatio = 2.0f;
    knock.fmIndex = 0.5f;
    knock.fmDecay = 0.01f;
    AudioClip tick = Synth::Render(knock, rate);
    Synth::Layer(tick, Synth::Render(NoiseBurst(97u, 0.0003f, 0.006f, 2500.0f, 7000.0f, 0.25f), rate), 0.0f);
    // Takes the edge off knock and click together, before Normalize restores the level.
    Synth::LowPass(tick, 6000.0f);
    Synth::Normalize(tick, 0.55f);
    return tick;
}

AudioClip EffectRecipes::Boom(int rate) {
    AudioClip boom = AudioClip::Silence(2, rate, 0);
    // The blast: a thump that drops an octave and a half, under a wide burst of noise.
    Tone thump = Struck(Waveform::Sine, 90.0f, 0.9f, 1.0f);
    thump.endFrequency = 32.0f;
    thump.sweepCurve = 0.5f;
    thump.drive = 2.5f;
    Synth::Layer(boom, Synth::Render(thump, rate), 0.0f);
    Tone blast = NoiseBurst(101u, 0.002f, 0.6f, 60.0f, 2200.0f, 0.9f);
    // The noise darkens from 2200 to 300 Hz as it fades, leaving the low thump to carry the tail.
    blast.lowPassEnd = 300.0f;
    blast.lowPassPoles = 2;
    Synth::Layer(boom, Synth::Render(blast, rate), 0.0f);
    // Debris crackling down after it, spread across the stereo field.
    NoiseSource debris(103u);
    for (int i = 0; i < 14; ++i) {
        // The fixed 0.08 keeps the first debris clear of the blast's onset; chips start between
        // 0.08 and 0.78 seconds.
        const float at = 0.08f + debris.Range(0.0f, 0.7f);
        Tone chip = NoiseBurst(105u + static_cast<uint32_t>(i), 0.0005f, debris.Range(0.01f, 0.04f),
                               debris.Range(800.0f, 2500.0f), 6000.0f, debris.Range(0.1f, 0.3f));
        Synth::Layer(boom, Synth::Render(chip, rate), at, 1.0f, debris.Range(-0.9f, 0.9f));
    }
    Synth::Reverb(boom, 0.7f, 0.5f, 0.3f, 1.2f);
    Synth::Normalize(boom, 0.95f);
    return boom;
}

AudioClip EffectRecipes::Zap(int rate) {
    AudioClip zap = AudioClip::Silence(2, rate, 0);
    // A buzzing square that climbs and stutters, then a snap.
    Tone buzz;
    buzz.waveform = Waveform::Square;
    buzz.pulseWidth = 0.2f;
    buzz.frequency = 180.0f;
    buzz.endFrequency = 520.0f;
    buzz.sweepCurve = 0.6f;
    buzz.duration = 0.32f;
    buzz.envelope = {0.004f, 0.1f, 0.6f, 0.08f};
    buzz.tremoloRate = 38.0f;
    buzz.tremoloDepth = 0.85f;
    buzz.lowPass = 4200.0f;
    buzz.gain = 0.45f;
    Synth::Layer(zap, Synth::Render(buzz, rate), 0.0f);
    Tone hiss = NoiseBurst(111u, 0.002f, 0.3f, 3500.0f, 0.0f, 0.35f);
    // A different rate from the buzz's 38, so the two stutters do not line up and the texture
    // stays ragged.
    hiss.tremoloRate = 55.0f;
    hiss.tremoloDepth = 0.9f;
    Synth::Layer(zap, Synth::Render(hiss, rate), 0.0f, 1.0f, -0.3f);
    // The snap starts at 0.3 seconds, just before the 0.32 second buzz ends, so no gap opens
    // between them.
    Synth::Layer(zap, Synth::Render(NoiseBurst(113u, 0.0003f, 0.02f, 1500.0f, 0.0f, 1.0f), rate), 0.3f, 1.0f,
                 0.3f);
    Synth::Echo(zap, 0.07f, 0.3f, 0.3f, 3000.0f);
    Synth::Normalize(zap, 0.8f);
    return zap;
}

AudioClip EffectRecipes::Whirr(int rate) {
    // Blades chopping the air ever faster: noise pulsed at a rate that climbs, over a rising hum.
    Tone blades = NoiseBurst(121u, 0.05f, 0.45f, 400.0f, 3000.0f, 0.8f);
    blades.duration = 0.5f;
    blades.envelope = {0.06f, 0.2f, 0.7f, 0.15f};
    blades.tremoloRate = 28.0f;
    blades.tremoloDepth = 0.9f;
    AudioClip whirr = Synth::Render(blades, rate);
    Tone hum;
    hum.waveform = Waveform::Triangle;
    hum.frequency = 160.0f;
    hum.endFrequency = 420.0f;
    hum.duration = 0.45f;
    hum.envelope = {0.08f, 0.2f, 0.6f, 0.15f};
    // The same 28 as the tremolo on the blades, so the hum flutters at the pace of the chopping.
    hum.vibratoRate = 28.0f;
    hum.vibratoDepth = 0.4f;
    hum.gain = 0.35f;
    Synth::Layer(whirr, Synth::Render(hum, rate), 0.0f);
    Synth::Normalize(whirr, 0.6f);
    return whirr;
}

AudioClip EffectRecipes::Whoosh(int rate) {
    // Air rushing past: a band of noise that swells, its colour sweeping down.
    Tone air = NoiseBurst(131u, 0.35f, 0.3f, 200.0f, 5000.0f, 1.0f);
    air.lowPassEnd = 700.0f;
    air.lowPassPoles = 2;
    AudioClip whoosh = AudioClip::Silence(2, rate, 0);
    Synth::Layer(whoosh, Synth::Render(air, rate), 0.0f, 1.0f, -0.4f);
    Tone air2 = air;
    // With the same seed both sides would carry identical noise 0.03 seconds apart and sound like
    // an echo. Another seed makes them independent, which is heard as width.
    air2.seed = 133u;
    Synth::Layer(whoosh, Synth::Render(air2, rate), 0.03f, 0.8f, 0.4f);
    Synth::Normalize(whoosh, 0.6f);
    return whoosh;
}

AudioClip EffectRecipes::Fizzle(int rate) {
    AudioClip fizzle;
    Tone hiss = NoiseBurst(141u, 0.01f, 0.35f, 2500.0f, 9000.0f, 0.6f);
    // The high-pass stays at 2500 Hz while the low-pass falls from 9000 to 3000, so the band
    // narrows to a thin hiss.
    hiss.lowPassEnd = 3000.0f;
    hiss.tremoloRate = 18.0f;
    hiss.tremoloDepth = 0.5f;
    Synth::Layer(fizzle, Synth::Render(hiss, rate), 0.0f);
    Tone blip = Struck(Waveform::Sine, 900.0f, 0.06f, 0.5f);
    blip.endFrequency = 500.0f;
    // The blip enters while the 0.36 second hiss is still fading, so it closes the sound without a
    // gap.
    Synth::Layer(fizzle, Synth::Render(blip, rate), 0.3f);
    Synth::Normalize(fizzle, 0.55f);
    return fizzle;
}

}  // namespace engine
