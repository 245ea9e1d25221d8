#pragma once
// A short arrangement rendered into a seamless loop: notes on a grid of beats for the instruments of
// InstrumentSynth, mixed to stereo with a shared room. The loop is rendered as the second of two
// passes, so the ringing of the last bar and the room's tail run on into the first bar exactly as they
// would when the loop comes round again.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Instrument.h"

namespace engine {

class Song {
  public:
    Song(float beatsPerMinute, int beatsPerBar, int bars);

    // A note `beats` long at `beat` (counted from 0 at the start of the loop), MIDI note number `note`
    // (drums ignore it), loudness `velocity` 0..1.
    void Note(Instrument instrument, float beat, float beats, int note, float velocity = 1.0f);
    void Chord(Instrument instrument, float beat, float beats, std::initializer_list<int> notes,
               float velocity = 1.0f);
    // How an instrument sits in the mix: its level, its place (-1 left .. 1 right) and how much of it
    // goes into the room.
    void SetMix(Instrument instrument, float gain, float pan, float reverbSend);
    // The room shared by every instrument (see Synth::Reverb).
    void SetRoom(float size, float damping);
    // Small deterministic variations in timing (seconds, always late) and loudness (0..1), so the
    // parts do not sound like a machine.
    void SetHumanize(float seconds, float velocity, uint32_t seed);

    float SecondsPerBeat() const { return 60.0f / _beatsPerMinute; }
    int Beats() const { return _beatsPerBar * _bars; }
    float LoopSeconds() const { return SecondsPerBeat() * static_cast<float>(Beats()); }
    // The frames of one loop at `sampleRate`.
    long LoopFrames(int sampleRate) const;
    size_t NoteCount() const { return _notes.size(); }

    // One loop, stereo, exactly LoopFrames long, normalised to `peak`.
    AudioClip RenderLoop(float peak, int sampleRate = AudioClip::kDefaultSampleRate) const;

  private:
    struct NoteEvent {
        Instrument instrument;
        float beat;
        float beats;
        int note;
        float velocity;
    };
    struct Mix {
        float gain = 1.0f;
        float pan = 0.0f;
        float send = 0.2f;
    };

    float _beatsPerMinute;
    int _beatsPerBar;
    int _bars;
    std::vector<NoteEvent> _notes;
    std::map<Instrument, Mix> _mix;
    float _roomSize = 0.5f;
    float _roomDamping = 0.5f;
    float _humanizeSeconds = 0.0f;
    float _humanizeVelocity = 0.0f;
    uint32_t _seed = 1;
};

}  // namespace engine
