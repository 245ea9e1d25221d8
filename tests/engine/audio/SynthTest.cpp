/*
 * Renders short clips with Synth and Song and measures them instead of comparing them with stored
 * audio. Frequencies come from zero crossings or from the lag at which a signal matches itself,
 * levels from peak and RMS, and smooth loops from the steps between neighbouring frames. Most
 * expected numbers follow from the 48000 Hz rate, so 4800 frames are 0.1 s. Inputs that must be
 * refused are checked by their result and by the captured log.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AudioTestSupport.h"
#include "engine/audio/Envelope.h"
#include "engine/audio/OnePoleFilter.h"
#include "engine/audio/Oscillator.h"
#include "engine/audio/Song.h"
#include "engine/core/Log.h"

using engine::AudioClip;
using engine::Envelope;
using engine::Instrument;
using engine::OnePoleFilter;
using engine::Song;
using engine::Synth;
using engine::Tone;
using engine::Waveform;

namespace {

bool SameSamples(const AudioClip& a, const AudioClip& b) {
    return a.Channels() == b.Channels() && a.SampleRate() == b.SampleRate() &&
           a.Samples().size() == b.Samples().size() &&
           std::memcmp(a.Samples().data(), b.Samples().data(), a.Samples().size() * sizeof(float)) == 0;
}

// ---- determinism ----

TEST(SynthDeterminism, SameToneGivesTheSameSamples) {
    // The five tones between them switch on frequency modulation, a pitch sweep with a moving
    // low-pass, seeded noise, and vibrato with tremolo and drive, so hidden state in one of those
    // paths would show up as a difference between two renders.
    Tone plain;
    Tone fm;
    fm.fmRatio = 3.5f;
    fm.fmIndex = 2.0f;
    fm.fmDecay = 0.1f;
    Tone sweep;
    sweep.waveform = Waveform::Saw;
    sweep.endFrequency = 1500.0f;
    sweep.sweepCurve = 0.5f;
    sweep.lowPass = 3000.0f;
    sweep.lowPassEnd = 400.0f;
    sweep.lowPassPoles = 2;
    Tone noise;
    noise.waveform = Waveform::Noise;
    noise.seed = 42;
    noise.highPass = 2000.0f;
    Tone square;
    square.waveform = Waveform::Square;
    square.pulseWidth = 0.3f;
    square.vibratoRate = 6.0f;
    square.vibratoDepth = 0.5f;
    square.tremoloRate = 4.0f;
    square.tremoloDepth = 0.5f;
    square.drive = 2.0f;
    for (const Tone& tone : {plain, fm, sweep, noise, square}) {
        const AudioClip a = Synth::Render(tone);
        const AudioClip b = Synth::Render(tone);
        EXPECT_FALSE(a.Empty());
        EXPECT_TRUE(SameSamples(a, b));
    }
    EXPECT_TRUE(SameSamples(Synth::Pluck(220.0f, 0.5f, 0.6f, 3), Synth::Pluck(220.0f, 0.5f, 0.6f, 3)));
}

TEST(SynthDeterminism, NoiseSeedsGiveDifferentNoise) {
    Tone a;
    a.waveform = Waveform::Noise;
    a.seed = 1;
    // Copied from the first tone so that the seed is the only difference.
    Tone b = a;
    b.seed = 2;
    EXPECT_FALSE(SameSamples(Synth::Render(a), Synth::Render(b)));
    EXPECT_FALSE(SameSamples(Synth::Pluck(220.0f, 0.5f, 0.6f, 1), Synth::Pluck(220.0f, 0.5f, 0.6f, 2)));
}

// ---- oscillators and pitch ----

TEST(SynthPitch, EveryPitchedWaveformSoundsAtItsFrequency) {
    for (Waveform w : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
        Tone t;
        t.waveform = w;
        t.frequency = 440.0f;
        t.duration = 1.0f;
        // No attack, decay or release and full sustain: the level stays constant and the clip is
        // exactly its duration long, 48000 frames for one second.
        t.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
        const AudioClip clip = Synth::Render(t);
        ASSERT_EQ(clip.FrameCount(), 48000);
        // One second at 440 Hz has 440 cycles, each with one rising crossing. The tolerance of 2
        // covers the ends, where a crossing needs a negative sample before it to be counted.
        EXPECT_NEAR(audiotest::RisingCrossings(clip, 0, clip.FrameCount()), 440, 2) << static_cast<int>(w);
        EXPECT_LE(clip.Peak(), 1.1f) << static_cast<int>(w);
    }
}

TEST(SynthPitch, GlideEndsAtItsEndFrequencyAndHoldsIt) {
    Tone t;
    t.frequency = 200.0f;
    t.endFrequency = 800.0f;
    t.sweepTime = 0.5f;
    t.duration = 1.0f;
    t.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    const AudioClip clip = Synth::Render(t);
    // The first 100 ms are still low; the last half second is at 800 Hz.
    EXPECT_LT(audiotest::RisingCrossings(clip, 0, 4800), 30);
    // Starts at 0.5 s, where sweepTime ends. Half a second at 800 Hz is 400 crossings; a glide
    // that ran on or fell back would miss that.
    EXPECT_NEAR(audiotest::RisingCrossings(clip, 24000, 48000), 400, 3);
}

TEST(SynthPitch, NoteNumbersAreEqualTempered) {
    EXPECT_FLOAT_EQ(Synth::NoteFrequency(69.0f), 440.0f);
    // Nine semitones below 69: 440 * 2^(-9/12) = 261.626. Note 81 is twelve above, so it doubles
    // to 880.
    EXPECT_NEAR(Synth::NoteFrequency(60.0f), 261.626f, 0.01f);
    EXPECT_NEAR(Synth::NoteFrequency(81.0f), 880.0f, 0.01f);
}

TEST(SynthPitch, PluckIsInTune) {
    // Fractional delay keeps the string in tune between whole-sample lengths.
    // A period of 91.73 frames: whole-frame delays would be 92 or 91, 5 and 14 cents off.
    const AudioClip pluck = Synth::Pluck(523.25f, 1.0f, 0.3f, 5);
    // Measures after the first 0.1 s, searching lags on both sides of 91.73 but well short of two
    // periods, where the signal would match itself again. A tolerance of 0.08 frames is about 1.5
    // cents, tight enough to reject either whole-frame delay.
    EXPECT_NEAR(audiotest::Period(pluck, 4800, 4800, 80, 104), 48000.0 / 523.25, 0.08);
}

// ---- envelope ----

TEST(SynthEnvelope, MovesThroughItsStages) {
    const Envelope e{0.01f, 0.1f, 0.5f, 0.2f};
    struct Point {
        float t;
        float level;
    };
    // With the gate open for 0.5 s, the attack peaks at 0.01, the decay reaches the sustain level
    // at 0.01 + 0.1 = 0.11, and the release runs from 0.5 to 0.7. Times before the start and after
    // the end give 0.
    const Point points[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.005f, 0.5f}, {0.01f, 1.0f}, {0.11f, 0.5f},
                            {0.3f, 0.5f},  {0.5f, 0.5f}, {0.7f, 0.0f},   {5.0f, 0.0f}};
    for (const Point& p : points) EXPECT_NEAR(e.Level(p.t, 0.5f), p.level, 1e-5f) << "t=" << p.t;
    // Decays and releases only ever fall.
    for (float t = 0.011f; t < 0.7f; t += 0.001f)
        EXPECT_LE(e.Level(t + 0.001f, 0.5f), e.Level(t, 0.5f) + 1e-6f);
    // The length is the gate plus the release, 0.5 + 0.2; attack and decay happen within the gate.
    EXPECT_FLOAT_EQ(e.Length(0.5f), 0.7f);
}

TEST(SynthEnvelope, ReleaseStartsFromWhereAShortGateLeftIt) {
    const Envelope e{0.02f, 0.1f, 0.5f, 0.1f};
    // Let go halfway up the attack: the release falls from 0.5, not from full level.
    EXPECT_NEAR(e.Level(0.01f, 0.01f), 0.5f, 1e-5f);
    EXPECT_LT(e.Level(0.02f, 0.01f), 0.5f);
    // The release still takes its full 0.1 s from the lower level, ending at 0.01 + 0.1 = 0.11.
    EXPECT_EQ(e.Level(0.11f, 0.01f), 0.0f);
}

TEST(SynthEnvelope, RenderedToneFollowsTheEnvelope) {
    Tone t;
    t.duration = 0.2f;
    t.envelope = {0.0f, 0.0f, 1.0f, 0.05f};
    const AudioClip clip = Synth::Render(t);
    // The release is added after the duration: 0.2 + 0.05 = 0.25 s, or 12000 frames.
    EXPECT_EQ(clip.FrameCount(), static_cast<int>(std::ceil(0.25f * 48000.0f)));
    EXPECT_NEAR(clip.Peak(), 1.0f, 1e-3f);
    EXPECT_LT(std::fabs(clip.At(clip.FrameCount() - 1, 0)), 1e-3f);
}

// ---- filters ----

struct FilterCase {
    OnePoleFilter::Mode mode;
    float cutoff;
    float frequency;
    // The gain bounds are wide because a one-pole filter falls off gently. At ten times its cutoff
    // a low-pass still lets through about a tenth, so 5000 Hz against 500 Hz is allowed up to
    // 0.15.
    float minGain;
    float maxGain;
};

TEST(SynthFilter, PassesOneSideOfItsCutoffAndCutsTheOther) {
    const FilterCase cases[] = {
        {OnePoleFilter::Mode::LowPass, 500.0f, 50.0f, 0.95f, 1.01f},
        {OnePoleFilter::Mode::LowPass, 500.0f, 5000.0f, 0.0f, 0.15f},
        {OnePoleFilter::Mode::HighPass, 2000.0f, 100.0f, 0.0f, 0.1f},
        {OnePoleFilter::Mode::HighPass, 200.0f, 5000.0f, 0.95f, 1.01f},
    };
    for (const FilterCase& c : cases) {
        Tone t;
        t.frequency = c.frequency;
        t.duration = 0.5f;
        t.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
        AudioClip dry = Synth::Render(t);
        // A copy, because the filters work in place and the dry signal is needed for the ratio.
        AudioClip wet = dry;
        if (c.mode == OnePoleFilter::Mode::LowPass)
            Synth::LowPass(wet, c.cutoff);
        else
            Synth::HighPass(wet, c.cutoff);
        // Measured after the filter has settled.
        const float gain = audiotest::Rms(wet.Samples(), 4800) / audiotest::Rms(dry.Samples(), 4800);
        EXPECT_GE(gain, c.minGain) << c.cutoff << " Hz filter, " << c.frequency << " Hz tone";
        EXPECT_LE(gain, c.maxGain) << c.cutoff << " Hz filter, " << c.frequency << " Hz tone";
    }
}

// ---- layering and clip operations ----

TEST(SynthLayer, PansMonoIntoStereoAndGrowsTheTarget) {
    AudioClip target = AudioClip::Silence(2, 48000, 10);
    const AudioClip one(1, 48000, std::vector<float>(100, 0.5f));
    // 100 frames placed at frame 50 end at 150, so the 10-frame target has to grow, and frames 10
    // to 49 are filled with silence. A pan of -1 puts everything on the left.
    Synth::LayerAtFrame(target, one, 50, 1.0f, -1.0f);
    ASSERT_EQ(target.FrameCount(), 150);
    EXPECT_FLOAT_EQ(target.At(60, 0), 0.5f);
    EXPECT_FLOAT_EQ(target.At(60, 1), 0.0f);
    EXPECT_FLOAT_EQ(target.At(20, 0), 0.0f);
    // The centre keeps full level on both sides, and layers add.
    Synth::LayerAtFrame(target, one, 50, 2.0f, 0.0f);
    // The left had 0.5 and gains 0.5 * 2 = 1.0, giving 1.5; the right had nothing and gains the
    // same 1.0.
    EXPECT_FLOAT_EQ(target.At(60, 0), 1.5f);
    EXPECT_FLOAT_EQ(target.At(60, 1), 1.0f);
}

TEST(SynthLayer, FoldsStereoIntoMonoAndSkipsWhatFallsBeforeTheStart) {
    AudioClip target;
    std::vector<float> lr;
    for (int i = 0; i < 10; ++i) {
        lr.push_back(static_cast<float>(i));
        lr.push_back(1.0f);
    }
    const AudioClip stereo(2, 48000, lr);
    // At frame -4 the first four source frames are dropped, leaving six. Target frame 0 is
    // therefore source frame 4, whose sides 4 and 1 average to 2.5.
    Synth::LayerAtFrame(target, stereo, -4);
    ASSERT_EQ(target.FrameCount(), 6);
    EXPECT_FLOAT_EQ(target.At(0, 0), (4.0f + 1.0f) / 2.0f);
    EXPECT_FLOAT_EQ(target.At(5, 0), (9.0f + 1.0f) / 2.0f);
}

TEST(SynthLayer, RefusesClipsOfAnotherRate) {
    AudioClip target = AudioClip::Silence(1, 48000, 10);
    const AudioClip other(1, 44100, std::vector<float>(20, 1.0f));
    engine::LogCapture log;
    Synth::LayerAtFrame(target, other, 0);
    EXPECT_EQ(target.FrameCount(), 10);
    // The refused source is full of ones, so a peak of 0 shows that nothing was mixed in before
    // the refusal.
    EXPECT_EQ(target.Peak(), 0.0f);
    EXPECT_TRUE(log.Contains("44100"));
    // An empty target takes the source's rate instead.
    AudioClip empty;
    Synth::LayerAtFrame(empty, other, 0);
    EXPECT_EQ(empty.SampleRate(), 44100);
    EXPECT_EQ(empty.FrameCount(), 20);
}

TEST(SynthClip, NormalizeSetsThePeakAndLeavesSilenceSilent) {
    AudioClip clip(1, 48000, {0.1f, -0.4f, 0.2f});
    Synth::Normalize(clip, 0.8f);
    EXPECT_FLOAT_EQ(clip.Peak(), 0.8f);
    // The peak is taken by magnitude, here 0.4 from the negative sample, so everything is scaled
    // by 0.8 / 0.4 = 2.
    EXPECT_FLOAT_EQ(clip.Samples()[0], 0.2f);
    AudioClip silent = AudioClip::Silence(1, 48000, 100);
    // Silence has a peak of 0, and dividing by it would fill the clip with NaN.
    Synth::Normalize(silent, 0.8f);
    EXPECT_EQ(silent.Peak(), 0.0f);
    for (float s : silent.Samples()) EXPECT_FALSE(std::isnan(s));
}

TEST(SynthClip, BadShapesAreRefusedWithADiagnostic) {
    engine::LogCapture log;
    const AudioClip five(5, 48000, std::vector<float>(10, 1.0f));
    EXPECT_TRUE(five.Empty());
    const AudioClip norate(1, 0, std::vector<float>(10, 1.0f));
    EXPECT_TRUE(norate.Empty());
    // Half a stereo frame at the end is dropped rather than read past.
    const AudioClip odd(2, 48000, std::vector<float>(7, 1.0f));
    EXPECT_EQ(odd.FrameCount(), 3);
    EXPECT_EQ(odd.Samples().size(), 6u);
    EXPECT_TRUE(Synth::Pluck(-5.0f, 1.0f, 0.5f, 1).Empty());
    // Four bad inputs are given but three messages are expected in all, counted over both
    // prefixes.
    EXPECT_EQ(log.Count("Audio:") + log.Count("Synth:"), 3);
}

TEST(SynthEffects, EchoRepeatsAtItsDelayEachQuieter) {
    std::vector<float> impulse(10, 0.0f);
    impulse[0] = 1.0f;
    AudioClip clip(1, 48000, impulse);
    // A delay of 0.1 s is 4800 frames. The first repeat is 0.5 and the second 0.5 * 0.5 = 0.25,
    // and the clip has to grow well beyond its 10 frames to hold them.
    Synth::Echo(clip, 0.1f, 0.5f, 0.5f);
    ASSERT_GT(clip.FrameCount(), 3 * 4800);
    EXPECT_FLOAT_EQ(clip.At(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(clip.At(4800, 0), 0.5f);
    EXPECT_FLOAT_EQ(clip.At(9600, 0), 0.25f);
    // The repeat stays a single sample: the frame right after it is silent.
    EXPECT_FLOAT_EQ(clip.At(4801, 0), 0.0f);
}

TEST(SynthEffects, ReverbMakesAStereoTailThatDiesAway) {
    Tone t;
    t.duration = 0.1f;
    AudioClip clip = Synth::Render(t);
    const int dry = clip.FrameCount();
    Synth::Reverb(clip, 0.6f, 0.5f, 0.5f, 2.0f);
    ASSERT_EQ(clip.Channels(), 2);
    ASSERT_GT(clip.FrameCount(), dry + 4800);
    const auto& s = clip.Samples();
    // Sample positions are twice the frame positions because the clip is now stereo. This covers
    // the 0.1 s just after the dry sound ended, where only the room can be heard.
    EXPECT_GT(audiotest::Peak(s, static_cast<size_t>(dry) * 2, static_cast<size_t>(dry + 4800) * 2), 0.01f);
    EXPECT_LT(audiotest::Peak(s, s.size() - 200), 0.01f);
    // The sides differ: the room is wide.
    float difference = 0.0f;
    for (int i = dry; i < clip.FrameCount(); ++i) difference += std::fabs(clip.At(i, 0) - clip.At(i, 1));
    EXPECT_GT(difference, 1.0f);
}

// ---- songs ----

TEST(SongLoop, IsExactlyItsBarsLong) {
    Song song(90.0f, 4, 8);
    song.Note(Instrument::Bass, 0.0f, 1.0f, 41);
    // 8 bars of 4 beats are 32 beats; at 90 beats a minute that is 21.333 s, or exactly 1024000
    // frames at 48000 Hz.
    EXPECT_EQ(song.LoopFrames(48000), 1024000);
    const AudioClip loop = song.RenderLoop(0.6f);
    EXPECT_EQ(loop.FrameCount(), 1024000);
    EXPECT_EQ(loop.Channels(), 2);
    EXPECT_NEAR(loop.Peak(), 0.6f, 1e-5f);
}

TEST(SongLoop, NotesRingingOverTheEndCarryOnAtTheStart) {
    // Each instrument plays one note that starts a beat before the loop's end and lasts two beats,
    // with a room: where the loop comes round, the sound must continue as smoothly as anywhere else.
    for (Instrument instrument : {Instrument::ElectricPiano, Instrument::Pad, Instrument::Bell,
                                  Instrument::Bass, Instrument::Pluck, Instrument::Kick}) {
        Song song(120.0f, 4, 1);
        song.SetMix(instrument, 1.0f, 0.3f, 0.5f);
        // The loop is 4 beats long and the note runs from beat 3 to beat 5, so its second half has
        // to be folded back onto beats 0 to 1.
        song.Note(instrument, 3.0f, 2.0f, 57);
        const AudioClip loop = song.RenderLoop(0.8f);
        const int n = loop.FrameCount();
        for (int c = 0; c < 2; ++c) {
            const float seam = std::fabs(loop.At(0, c) - loop.At(n - 1, c));
            const float before = std::fabs(loop.At(n - 1, c) - loop.At(n - 2, c));
            const float after = std::fabs(loop.At(1, c) - loop.At(0, c));
            // Scaled by the steps on either side, because a bright sound moves more per frame than
            // a soft one. The small constant keeps an almost flat stretch from failing on tiny
            // differences.
            EXPECT_LE(seam, 3.0f * std::max(before, after) + 1e-4f)
                << "instrument " << static_cast<int>(instrument) << " channel " << c;
        }
        // And the note is really heard there.
        EXPECT_GT(audiotest::Peak(loop.Samples(), 0, 2000), 0.01f) << static_cast<int>(instrument);
    }
}

TEST(SongLoop, NotesOutsideTheLoopAreSkippedWithADiagnostic) {
    Song song(120.0f, 4, 2);
    engine::LogCapture log;
    // Two bars of 4 beats give start beats from 0 up to but not including 8, so 8 is already
    // outside. The other two fail for a negative start and for zero length.
    song.Note(Instrument::Bass, 8.0f, 1.0f, 40);
    song.Note(Instrument::Bass, -1.0f, 1.0f, 40);
    song.Note(Instrument::Bass, 2.0f, 0.0f, 40);
    EXPECT_EQ(song.NoteCount(), 0u);
    EXPECT_EQ(log.Count("Song:"), 3);
    // Only the start has to lie inside the loop; this note ends at 8.5 and is accepted.
    song.Note(Instrument::Bass, 7.5f, 1.0f, 40);
    EXPECT_EQ(song.NoteCount(), 1u);
}

}  // namespace
