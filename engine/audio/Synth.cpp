/*
 * Makes clips from a tone description or a plucked string, and reshapes or mixes existing clips in
 * place. Samples are interleaved, so the code counts in frames and multiplies by the channel count
 * to find a sample. Filter, echo and reverb state lasts for one call, which means a clip has to be
 * processed whole: doing it in pieces would cut the ringing at each join. LayerAtFrame and Echo
 * can lengthen a clip, and Reverb replaces it with a stereo one. Echo and Reverb finish with
 * TrimTail, so their final length depends on how the sound dies away.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/NoiseSource.h"
#include "engine/audio/OnePoleFilter.h"
#include "engine/audio/Oscillator.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Frame 3, channel 1 of a stereo clip is sample 3 * 2 + 1 = 7.
size_t Index(long frame, int channels, int channel) {
    return static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
}

// Grows a clip to at least `frames` frames of silence at the end.
void GrowTo(AudioClip& clip, long frames) {
    const size_t wanted = static_cast<size_t>(frames) * static_cast<size_t>(clip.Channels());
    // A longer clip is left alone. Resizing may move the samples, so pointers into them must be
    // taken after this call.
    if (clip.Samples().size() < wanted) clip.Samples().resize(wanted, 0.0f);
}

// Runs the one-pole filter `poles` times in a row, limited to 1 to 4, each pass making the slope
// steeper.
void Filter(AudioClip& clip, OnePoleFilter::Mode mode, float cutoff, int poles) {
    const int channels = clip.Channels();
    const long frames = clip.FrameCount();
    auto& s = clip.Samples();
    for (int pass = 0; pass < std::clamp(poles, 1, 4); ++pass) {
        for (int c = 0; c < channels; ++c) {
            // A new filter for each channel and pass, so no state leaks from one channel into the
            // other.
            OnePoleFilter f(mode, cutoff, static_cast<float>(clip.SampleRate()));
            for (long i = 0; i < frames; ++i) s[Index(i, channels, c)] = f.Process(s[Index(i, channels, c)]);
        }
    }
}

// A feedback comb with a low-pass in its loop (walls that swallow treble), and a Schroeder all-pass:
// the two halves of the room.
class DampedComb {
  public:
    DampedComb(int length, float feedback, float damping)
        : _buffer(static_cast<size_t>(std::max(length, 1)), 0.0f), _feedback(feedback), _damping(damping) {}
    // The slot is read before it is overwritten, which makes the delay exactly the buffer's
    // length. _store is the low-pass in the loop: with damping 0 it equals the delayed sample, and
    // higher values keep more of its past, so treble fades faster than bass with each trip.
    float Process(float input) {
        const float out = _buffer[_index];
        _store = out * (1.0f - _damping) + _store * _damping;
        _buffer[_index] = input + _store * _feedback;
        if (++_index == _buffer.size()) _index = 0;
        return out;
    }

  private:
    std::vector<float> _buffer;
    float _feedback;
    float _damping;
    float _store = 0.0f;
    size_t _index = 0;
};

class AllPass {
  public:
    AllPass(int length, float gain) : _buffer(static_cast<size_t>(std::max(length, 1)), 0.0f), _gain(gain) {}
    // Spreads a click into a train of echoes without favouring any frequency. With gain 0.5 an
    // input of 1 gives -0.5 at once, 0.75 one buffer length later and 0.375 after two.
    float Process(float input) {
        const float delayed = _buffer[_index];
        const float w = input + _gain * delayed;
        _buffer[_index] = w;
        if (++_index == _buffer.size()) _index = 0;
        return delayed - _gain * w;
    }

  private:
    std::vector<float> _buffer;
    float _gain;
    size_t _index = 0;
};

}  // namespace

// Each sample passes from pitch to FM, carrier, drive, low-pass, high-pass and finally the
// envelope. Because the envelope comes after the drive, a fading note gets quieter without its
// distortion changing.
AudioClip Synth::Render(const Tone& tone, int sampleRate) {
    if (sampleRate < 1) {
        Log::Warning(Log::Cat("Synth: sample rate ", sampleRate, " is not valid; the tone is silent."));
        return AudioClip();
    }
    const float sr = static_cast<float>(sampleRate);
    const float gate = std::max(tone.duration, 0.0f);
    const float length = tone.envelope.Length(gate);
    const long frames = static_cast<long>(std::ceil(length * sr));
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0L)), 0.0f);

    Oscillator carrier(tone.waveform, tone.seed, tone.phase);
    carrier.pulseWidth = tone.pulseWidth;
    Oscillator modulator(Waveform::Sine);
    OnePoleFilter lowPassA(OnePoleFilter::Mode::LowPass, tone.lowPass, sr);
    OnePoleFilter lowPassB(OnePoleFilter::Mode::LowPass, tone.lowPass, sr);
    OnePoleFilter highPass(OnePoleFilter::Mode::HighPass, tone.highPass, sr);

    // Both frequencies must be positive, since their ratio is divided out and raised to a power.
    const bool glide = tone.endFrequency > 0.0f && tone.frequency > 0.0f;
    const float glideRatio = glide ? tone.endFrequency / tone.frequency : 1.0f;
    // Without a sweep time the glide lasts the whole sound; the small floor keeps the divisor
    // above zero.
    const float sweepTime = tone.sweepTime > 0.0f ? tone.sweepTime : std::max(length, 1e-4f);
    const bool fm = tone.fmRatio > 0.0f && (tone.fmIndex != 0.0f || tone.fmIndexEnd != 0.0f);
    const bool lowPassOn = tone.lowPass > 0.0f;
    const bool lowPassGlide = lowPassOn && tone.lowPassEnd > 0.0f;
    const float lowPassRatio = lowPassGlide ? tone.lowPassEnd / tone.lowPass : 1.0f;
    const float driveK = 1.0f + std::max(tone.drive, 0.0f);
    // Scales the curve so that a full-scale sample stays at 1: drive 1 gives driveK 2, and tanh(2)
    // = 0.964 is multiplied by 1.037.
    const float driveNorm = 1.0f / std::tanh(driveK);

    // Glides that are even in pitch and the FM index's decay move by a constant factor per sample;
    // the filter's cutoff follows every few samples. Cheaper than a power per sample, and the same.
    const bool evenGlide = glide && (tone.sweepCurve == 1.0f || tone.sweepCurve <= 0.0f);
    const long sweepFrames = static_cast<long>(sweepTime * sr);
    // An octave up over 1000 frames gives a factor of 2^(1/1000), so frame 500 is at 1.414 times
    // the start and frame 1000 at 2. Kept in double, because the rounding error of thousands of
    // multiplications would otherwise add up.
    const double glideStep =
        evenGlide ? std::pow(static_cast<double>(glideRatio), 1.0 / std::max(sweepFrames, 1L)) : 1.0;
    double glideLevel = 1.0;
    // After fmDecay seconds the distance has shrunk to 1/e, about 37 percent.
    const float fmFall = tone.fmDecay > 0.0f ? std::exp(-1.0f / (tone.fmDecay * sr)) : 1.0f;
    float fmDistance = tone.fmIndex - tone.fmIndexEnd;  // how far the index still is from its end
    constexpr long kCutoffEvery = 16;
    const double cutoffStep =
        lowPassGlide ? std::pow(static_cast<double>(lowPassRatio), 1.0 / std::max(frames, 1L)) : 1.0;
    // Sixteen single steps in one, matching how seldom the cutoff is updated.
    const double cutoffJump = std::pow(cutoffStep, static_cast<double>(kCutoffEvery));
    double cutoff = tone.lowPass;

    for (long i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / sr;
        float f = tone.frequency;
        if (evenGlide) {
            f = static_cast<float>(tone.frequency * glideLevel);
            // The level stops moving when the sweep is over, so the rest of the sound holds the
            // end frequency.
            if (i < sweepFrames) glideLevel *= glideStep;
        } else if (glide) {
            // The curve bends the glide in time: with curve 2, half way through u is 0.25, so an
            // octave glide has reached only 2^0.25 = 1.19 times the start. The cap at 1 holds the
            // end frequency afterwards.
            const float u = std::pow(std::min(t / sweepTime, 1.0f), tone.sweepCurve);
            f *= std::pow(glideRatio, u);
        }
        if (tone.vibratoDepth != 0.0f && tone.vibratoRate > 0.0f) {
            float depth = tone.vibratoDepth;
            if (tone.vibratoDecay > 0.0f) depth *= std::exp(-t / tone.vibratoDecay);
            // Depth is in semitones: a depth of 1 raises the pitch by 2^(1/12) = 1.059 at the peak
            // and lowers it by the same ratio at the trough.
            f *= std::exp2(depth / 12.0f * std::sin(kTwoPi * tone.vibratoRate * t));
        }
        float offset = 0.0f;
        if (fm) {
            // Without a decay the index stays at fmIndex and fmIndexEnd has no effect on it.
            const float index = tone.fmDecay > 0.0f ? tone.fmIndexEnd + fmDistance : tone.fmIndex;
            fmDistance *= fmFall;
            // The index is in radians while the carrier's offset is in cycles, hence the division.
            // The modulator follows f, so glide and vibrato keep the ratio between the two.
            offset = index * modulator.Next(f * tone.fmRatio, sr) / kTwoPi;
        }
        float x = carrier.Next(f, sr, offset);
        if (tone.drive > 0.0f) x = std::tanh(driveK * x) * driveNorm;
        if (lowPassOn) {
            // The cutoff is set before it is advanced, so frame 0 uses lowPass itself and frame 16
            // the value sixteen steps on.
            if (lowPassGlide && i % kCutoffEvery == 0) {
                lowPassA.SetCutoff(static_cast<float>(cutoff));
                lowPassB.SetCutoff(static_cast<float>(cutoff));
                cutoff *= cutoffJump;
            }
            x = lowPassA.Process(x);
            if (tone.lowPassPoles >= 2) x = lowPassB.Process(x);
        }
        if (tone.highPass > 0.0f) x = highPass.Process(x);
        float amp = tone.envelope.Level(t, gate) * tone.gain;
        // The cosine term runs from 0 to 2, so the level swings between full and 1 - tremoloDepth,
        // starting at full.
        if (tone.tremoloDepth > 0.0f && tone.tremoloRate > 0.0f)
            amp *= 1.0f - tone.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * tone.tremoloRate * t));
        out[static_cast<size_t>(i)] = x * amp;
    }
    return AudioClip(1, sampleRate, std::move(out));
}

// A burst of noise circulates in a delay line one period long, and an average in the loop removes
// treble on each trip, as in Karplus-Strong synthesis. The result is mono and peaks at 1.
AudioClip Synth::Pluck(float frequency, float seconds, float brightness, uint32_t seed, int sampleRate) {
    if (sampleRate < 1 || frequency <= 0.0f || seconds <= 0.0f) {
        Log::Warning(Log::Cat("Synth: a pluck needs a positive rate, frequency and length (", sampleRate,
                              ", ", frequency, ", ", seconds, "); it is silent."));
        return AudioClip();
    }
    const float sr = static_cast<float>(sampleRate);
    const float bright = std::clamp(brightness, 0.0f, 1.0f);
    // The loop's two-tap average delays by `tap` samples; the rest of the period is the delay line.
    const float tap = 0.5f - 0.4f * bright;
    // At 44100 Hz, a 441 Hz note of brightness 0.5 has a period of 100 and a tap of 0.3, so the
    // delay is 99.7: 99 whole samples and a fraction of 0.7. Rounding to whole samples would put
    // high notes audibly out of tune.
    const float delay = std::max(sr / std::min(frequency, sr / 4.0f) - tap, 2.0f);
    const int whole = static_cast<int>(delay);
    const float fraction = delay - static_cast<float>(whole);
    // Each trip round the loop loses this much, so the string has faded by 60 dB at the end.
    const float loss = std::pow(0.001f, 1.0f / (frequency * seconds));

    // Holds both read points, which lie `whole` and `whole` + 1 samples behind the write position.
    std::vector<float> line(static_cast<size_t>(whole + 2), 0.0f);
    NoiseSource noise(seed);
    OnePoleFilter excite(OnePoleFilter::Mode::LowPass, 600.0f + 9000.0f * bright * bright, sr);
    double mean = 0.0;
    for (float& s : line) {
        s = excite.Process(noise.Next());
        mean += s;
    }
    mean /= static_cast<double>(line.size());
    // The loop's average passes a constant offset unchanged, so one left in the noise would linger
    // under the note and push it off centre.
    for (float& s : line) s -= static_cast<float>(mean);

    const long frames = static_cast<long>(std::ceil(seconds * sr));
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    const size_t n = line.size();
    size_t write = 0;
    float previous = 0.0f;
    for (long i = 0; i < frames; ++i) {
        // Read `delay` samples behind the write position, between two stored samples.
        const size_t a = (write + n - static_cast<size_t>(whole)) % n;
        // Adding n before subtracting keeps the unsigned index from wrapping below zero.
        const size_t b = (a + n - 1) % n;
        const float current = line[a] * (1.0f - fraction) + line[b] * fraction;
        // Brightness 0 weighs the two samples equally and dulls the string fastest; brightness 1
        // gives the older one just a tenth.
        const float next = loss * ((1.0f - tap) * current + tap * previous);
        previous = current;
        line[write] = next;
        write = (write + 1) % n;
        out[static_cast<size_t>(i)] = current;
    }
    AudioClip clip(1, sampleRate, std::move(out));
    // At most half the sound is faded, so a very short pluck keeps its attack. Normalizing comes
    // after, so the fade cannot leave the peak below 1.
    FadeOut(clip, std::min(0.02f, seconds * 0.5f));
    Normalize(clip, 1.0f);
    return clip;
}

AudioClip Synth::Silence(float seconds, int channels, int sampleRate) {
    return AudioClip::Silence(
        channels, sampleRate,
        static_cast<int>(std::ceil(std::max(seconds, 0.0f) * static_cast<float>(sampleRate))));
}

void Synth::Layer(AudioClip& target, const AudioClip& source, float atSeconds, float gain, float pan) {
    // Uses the source's rate, which the target must share or, when empty, takes over.
    const long frame = std::lround(static_cast<double>(atSeconds) * source.SampleRate());
    LayerAtFrame(target, source, frame, gain, pan);
}

// Adds the source to what the target already holds, without limiting the sum. A negative frame
// cuts off the source's beginning, and a source that runs past the end makes the target longer.
void Synth::LayerAtFrame(AudioClip& target, const AudioClip& source, long frame, float gain, float pan) {
    if (source.Empty()) return;
    // An empty target has no sound to clash with, so it adopts the source's rate and keeps its
    // channel count.
    if (target.Empty() && target.SampleRate() != source.SampleRate())
        target = AudioClip::Silence(target.Channels(), source.SampleRate(), 0);
    if (target.SampleRate() != source.SampleRate()) {
        Log::Warning(Log::Cat("Synth: cannot layer a ", source.SampleRate(), " Hz clip into a ",
                              target.SampleRate(), " Hz one; skipped."));
        return;
    }
    // At frame -100 the first 100 source frames are skipped and the rest starts at target frame 0.
    const long first = std::max(0L, -frame);  // the part of the source that falls before the target
    const long count = source.FrameCount() - first;
    if (count <= 0) return;
    const long start = std::max(frame, 0L);
    // Must come before the data pointers are taken below, since growing can move the samples.
    GrowTo(target, start + count);
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // The centre leaves both sides at full gain and panning only lowers the far side: pan 0.5
    // gives left 0.5 and right 1.
    const float left = gain * std::min(1.0f, 1.0f - p);
    const float right = gain * std::min(1.0f, 1.0f + p);
    float* out =
        target.Samples().data() + static_cast<size_t>(start) * static_cast<size_t>(target.Channels());
    const float* in =
        source.Samples().data() + static_cast<size_t>(first) * static_cast<size_t>(source.Channels());
    const int tc = target.Channels();
    const int sc = source.Channels();
    // A mono target ignores pan; a stereo source is averaged into it, so equal sides keep their
    // level.
    if (tc == 1 && sc == 1) {
        for (long i = 0; i < count; ++i) out[i] += gain * in[i];
    } else if (tc == 1) {
        for (long i = 0; i < count; ++i) out[i] += 0.5f * gain * (in[2 * i] + in[2 * i + 1]);
    } else if (sc == 1) {
        for (long i = 0; i < count; ++i) {
            out[2 * i] += left * in[i];
            out[2 * i + 1] += right * in[i];
        }
    } else {
        for (long i = 0; i < count; ++i) {
            out[2 * i] += left * in[2 * i];
            out[2 * i + 1] += right * in[2 * i + 1];
        }
    }
}

void Synth::Gain(AudioClip& clip, float gain) {
    for (float& s : clip.Samples()) s *= gain;
}

void Synth::Normalize(AudioClip& clip, float peak) {
    const float current = clip.Peak();
    // A silent clip is left as it is: dividing by a peak near zero would blow it up.
    if (current <= 1e-9f) return;
    Gain(clip, peak / current);
}

void Synth::LowPass(AudioClip& clip, float cutoff, int poles) {
    Filter(clip, OnePoleFilter::Mode::LowPass, cutoff, poles);
}

void Synth::HighPass(AudioClip& clip, float cutoff, int poles) {
    Filter(clip, OnePoleFilter::Mode::HighPass, cutoff, poles);
}

// Full scale stays at full scale while quieter samples rise: with drive 2, a sample of 0.5 becomes
// about 0.79.
void Synth::Saturate(AudioClip& clip, float drive) {
    if (drive <= 0.0f) return;
    const float norm = 1.0f / std::tanh(drive);
    for (float& s : clip.Samples()) s = std::tanh(drive * s) * norm;
}

void Synth::FadeIn(AudioClip& clip, float seconds) {
    const long frames = std::min<long>(clip.FrameCount(), std::lround(seconds * clip.SampleRate()));
    const int c = clip.Channels();
    for (long i = 0; i < frames; ++i) {
        // Over 4 frames the gains are 0, 0.25, 0.5 and 0.75, and the next frame is untouched. A
        // fade of zero frames skips the loop, so there is no division by zero.
        const float g = static_cast<float>(i) / static_cast<float>(frames);
        for (int ch = 0; ch < c; ++ch) clip.Samples()[Index(i, c, ch)] *= g;
    }
}

void Synth::FadeOut(AudioClip& clip, float seconds) {
    const long total = clip.FrameCount();
    const long frames = std::min<long>(total, std::lround(seconds * clip.SampleRate()));
    const int c = clip.Channels();
    for (long i = 0; i < frames; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(frames);
        // The ramp is counted back from the end, which makes the very last frame zero.
        for (int ch = 0; ch < c; ++ch) clip.Samples()[Index(total - 1 - i, c, ch)] *= g;
    }
}

void Synth::TrimTail(AudioClip& clip, float threshold) {
    auto& s = clip.Samples();
    size_t last = s.size();
    while (last > 0 && std::fabs(s[last - 1]) < threshold) --last;
    const int c = clip.Channels();
    // Rounds the last loud sample up to a whole frame, so 7 stereo samples keep 4 frames, then
    // adds 10 ms. The fade below covers that added stretch and leaves the audible part alone.
    const long keep = std::min<long>(
        clip.FrameCount(), static_cast<long>((last + static_cast<size_t>(c) - 1) / static_cast<size_t>(c)) +
                               clip.SampleRate() / 100);
    if (keep >= clip.FrameCount()) return;  // nothing quiet to drop: the end stays as it is
    s.resize(static_cast<size_t>(keep) * static_cast<size_t>(c));
    FadeOut(clip, 0.01f);
}

void Synth::Echo(AudioClip& clip, float delaySeconds, float feedback, float mix, float damping) {
    const long delay = std::lround(static_cast<double>(delaySeconds) * clip.SampleRate());
    if (delay < 1 || mix <= 0.0f || clip.Empty()) return;
    // Kept below 1 so that the repeats die away.
    const float fb = std::clamp(feedback, 0.0f, 0.95f);
    // Enough repeats to fall below -60 dB, at most 40.
    int repeats = 1;
    // With mix 0.5 and feedback 0.5, log(0.002) / log(0.5) is 8.97, which rounds up to 9 and gives
    // 10 repeats.
    if (fb > 0.0f)
        repeats = std::clamp(static_cast<int>(std::ceil(std::log(0.001f / mix) / std::log(fb))) + 1, 1, 40);
    // Taken before the clip grows: later frames feed silence into the lines, leaving just the
    // repeats.
    const long dryFrames = clip.FrameCount();
    GrowTo(clip, dryFrames + delay * repeats);
    const int c = clip.Channels();
    const float sr = static_cast<float>(clip.SampleRate());
    std::vector<float> lineL(static_cast<size_t>(delay), 0.0f), lineR(static_cast<size_t>(delay), 0.0f);
    OnePoleFilter darkL(OnePoleFilter::Mode::LowPass, damping > 0.0f ? damping : sr, sr);
    OnePoleFilter darkR(OnePoleFilter::Mode::LowPass, damping > 0.0f ? damping : sr, sr);
    auto& s = clip.Samples();
    const long frames = clip.FrameCount();
    size_t at = 0;
    for (long i = 0; i < frames; ++i) {
        const bool dry = i < dryFrames;
        // Both inputs are copied before the output overwrites them in place, so the lines receive
        // the dry sound and not the mix. For mono, c - 1 is channel 0 again.
        const float xl = dry ? s[Index(i, c, 0)] : 0.0f;
        const float xr = dry ? s[Index(i, c, c - 1)] : 0.0f;
        const float el = lineL[at];
        const float er = lineR[at];
        if (c == 1) {
            s[Index(i, 1, 0)] = xl + mix * el;
            lineL[at] = damping > 0.0f ? darkL.Process(xl + fb * el) : xl + fb * el;
        } else {
            // Ping-pong: the first repeat on the left, the next on the right, and so on.
            s[Index(i, 2, 0)] = xl + mix * el;
            s[Index(i, 2, 1)] = xr + mix * er;
            // The lines feed each other: a click is heard on the left after one delay, on the
            // right after two at fb times the level, then on the left after three at fb squared.
            const float toLeft = 0.5f * (xl + xr) + fb * er;
            const float toRight = fb * el;
            lineL[at] = damping > 0.0f ? darkL.Process(toLeft) : toLeft;
            lineR[at] = damping > 0.0f ? darkR.Process(toRight) : toRight;
        }
        if (++at == lineL.size()) at = 0;
    }
    TrimTail(clip);
}

// The input is summed to mono and sent through six parallel combs and then four all-passes in
// series for each side. `dry` scales the original sound and `mix` the room, so dry 0 leaves only
// the room.
void Synth::Reverb(AudioClip& clip, float size, float damping, float mix, float tailSeconds, float dry) {
    if (clip.Empty()) return;
    const int rate = clip.SampleRate();
    const float sr = static_cast<float>(rate);
    const long dryFrames = clip.FrameCount();
    const int c = clip.Channels();
    const long frames = dryFrames + std::lround(std::max(tailSeconds, 0.0f) * sr);
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);

    const float roomSize = std::clamp(size, 0.0f, 1.0f);
    // Ranges from 0.70 to 0.97, so even the largest room has a loop gain below 1 and dies out.
    const float feedback = 0.70f + 0.27f * roomSize;
    const float dampen = 0.05f + 0.65f * std::clamp(damping, 0.0f, 1.0f);
    // Comb and all-pass lengths in milliseconds: spread so their echoes rarely coincide. The right
    // side's are a little longer, which is what makes the room wide.
    constexpr std::array<float, 6> kCombMs{29.7f, 33.1f, 36.2f, 39.4f, 42.3f, 45.1f};
    constexpr std::array<float, 4> kAllPassMs{12.1f, 9.3f, 6.8f, 4.4f};
    constexpr float kSpreadMs = 0.53f;
    std::vector<DampedComb> combs[2];
    std::vector<AllPass> passes[2];
    for (int side = 0; side < 2; ++side) {
        // At 44100 Hz the first comb is 1309 samples long on the left and 1333 on the right.
        const float spread = side == 0 ? 0.0f : kSpreadMs;
        for (float ms : kCombMs)
            combs[side].emplace_back(static_cast<int>((ms + spread) * sr / 1000.0f), feedback, dampen);
        for (float ms : kAllPassMs)
            passes[side].emplace_back(static_cast<int>((ms + spread) * sr / 1000.0f), 0.5f);
    }
    // The combs' loop gain is 1/(1 - feedback) at its highest; scaled back so `mix` 1 is about as
    // loud as the dry sound.
    const float wetScale = (1.0f - feedback) * 1.2f;
    const auto& in = clip.Samples();
    for (long i = 0; i < frames; ++i) {
        // Past the end of the dry sound the room is fed zeros, which lets its tail ring for
        // tailSeconds.
        float l = 0.0f, r = 0.0f;
        if (i < dryFrames) {
            l = in[Index(i, c, 0)];
            r = in[Index(i, c, c - 1)];
        }
        const float input = 0.5f * (l + r);
        for (int side = 0; side < 2; ++side) {
            float wet = 0.0f;
            for (auto& comb : combs[side]) wet += comb.Process(input);
            for (auto& pass : passes[side]) wet = pass.Process(wet);
            out[Index(i, 2, side)] = dry * (side == 0 ? l : r) + mix * wetScale * wet;
        }
    }
    // Replaced only after the loop, because `in` refers to the old clip's samples.
    clip = AudioClip(2, rate, std::move(out));
    TrimTail(clip);
}

// Twelve semitones double the frequency: note 69 is 440 Hz, 81 is 880 and 57 is 220. Fractions
// give pitches between the keys.
float Synth::NoteFrequency(float midiNote) {
    return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

}  // namespace engine
