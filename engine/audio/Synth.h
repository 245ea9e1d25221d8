#pragma once
// The toolkit the game's sounds are made with: render notes (Tone), pluck strings, layer clips at
// times with gain and pan, filter, echo, reverberate, fade and normalise. Every function is
// deterministic: the same arguments give the same samples.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Tone.h"

namespace engine {

class Synth {
  public:
    static constexpr int kRate = AudioClip::kDefaultSampleRate;

    // One note, mono, as long as its envelope sounds.
    static AudioClip Render(const Tone& tone, int sampleRate = kRate);

    // A plucked string (a noise burst in a damped delay loop). `brightness` 0..1 sets how much treble
    // the pluck has and keeps; `seconds` is its length, with a short fade at the end.
    static AudioClip Pluck(float frequency, float seconds, float brightness, uint32_t seed,
                           int sampleRate = kRate);

    // A mono or stereo clip of silence.
    static AudioClip Silence(float seconds, int channels = 1, int sampleRate = kRate);

    // Adds `source` into `target` starting `atSeconds` in, scaled by `gain`. Into a stereo target the
    // source is panned (-1 left .. 1 right; the far side is turned down, the centre keeps full level);
    // stereo into mono is folded. The target grows to fit; an empty target takes the source's rate.
    // Clips of different rates are refused with a diagnostic.
    static void Layer(AudioClip& target, const AudioClip& source, float atSeconds, float gain = 1.0f,
                      float pan = 0.0f);
    // The same, placing by frame instead of by time.
    static void LayerAtFrame(AudioClip& target, const AudioClip& source, long frame, float gain = 1.0f,
                             float pan = 0.0f);

    static void Gain(AudioClip& clip, float gain);
    // Scales the clip so its peak is `peak` (a silent clip stays silent).
    static void Normalize(AudioClip& clip, float peak);
    static void LowPass(AudioClip& clip, float cutoff, int poles = 1);
    static void HighPass(AudioClip& clip, float cutoff, int poles = 1);
    // Rounds peaks off: tanh(drive·x), rescaled so full scale stays full scale.
    static void Saturate(AudioClip& clip, float drive);
    static void FadeIn(AudioClip& clip, float seconds);
    static void FadeOut(AudioClip& clip, float seconds);
    // Drops the quiet end (below `threshold` of full scale), keeping a short fade so it ends softly.
    static void TrimTail(AudioClip& clip, float threshold = 0.0005f);

    // Repeats of the sound every `delaySeconds`, each `feedback` times the last and a little darker
    // (`damping`: low-pass cutoff in Hz on the repeats, 0 = none); `mix` of them is added to the dry
    // sound. A stereo clip's repeats alternate sides. The clip grows by the audible tail.
    static void Echo(AudioClip& clip, float delaySeconds, float feedback, float mix, float damping = 0.0f);

    // A room: `size` 0..1 (a small room to a hall), `damping` 0..1 (bright to dark walls), `mix` of
    // the wet sound added to `dry` of the original (0 leaves only the room: a send's return). The
    // result is stereo and grows by `tailSeconds`.
    static void Reverb(AudioClip& clip, float size, float damping, float mix, float tailSeconds = 1.5f,
                       float dry = 1.0f);

    // The frequency of a MIDI note number (69 = A4 = 440 Hz).
    static float NoteFrequency(float midiNote);
};

}  // namespace engine
