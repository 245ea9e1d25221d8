/*
 * Writes two eight-bar loops in four-four as notes in a Song. Each recipe sets the room,
 * humanizing and mix, then walks the bars adding accompaniment from its chord and root tables, and
 * lastly lays the tune on top through AddMelody. Positions are in beats from the start of the
 * loop, so a bar begins at bar * 4. The chord, root and tune tables are all indexed by bar and
 * have to stay in step. No audio is rendered here; that happens when RenderLoop is called on the
 * returned Song.
 */
#include "engine/audio/MusicRecipes.h"

#include <array>
#include <vector>

namespace engine {
namespace {

// A melody note: start beat within its bar, length in beats, MIDI note.
struct Step {
    float beat;
    float beats;
    int note;
};

using Chord = std::array<int, 4>;

// The cast drops the fraction, so beat 2 passes the test while 1.5 becomes 1 and fails. The exact
// comparison works because halves have an exact float form. With a velocity of 0.9, an off-beat
// step plays at 0.738.
void AddMelody(Song& song, Instrument instrument, int bar, const std::vector<Step>& steps, float velocity) {
    for (const Step& s : steps) {
        // Notes on the beat are leaned on a little; the ones between are lighter.
        const bool onBeat = s.beat == static_cast<float>(static_cast<int>(s.beat));
        // Beat 2.5 of bar 3 lands at 14.5 beats into the song.
        song.Note(instrument, static_cast<float>(bar * 4) + s.beat, s.beats, s.note,
                  velocity * (onBeat ? 1.0f : 0.82f));
    }
}

}  // namespace

Song MusicRecipes::LevelSong() {
    Song song(110.0f, 4, 8);
    song.SetRoom(0.5f, 0.5f);
    song.SetHumanize(0.006f, 0.12f, 110u);
    song.SetMix(Instrument::Pluck, 0.34f, -0.35f, 0.3f);
    song.SetMix(Instrument::Pad, 0.12f, 0.0f, 0.5f);
    song.SetMix(Instrument::Marimba, 0.55f, 0.2f, 0.3f);
    song.SetMix(Instrument::Bass, 0.6f, 0.0f, 0.03f);
    song.SetMix(Instrument::Kick, 0.65f, 0.0f, 0.03f);
    song.SetMix(Instrument::Snap, 0.3f, 0.05f, 0.25f);
    song.SetMix(Instrument::HiHat, 0.16f, 0.3f, 0.1f);
    song.SetMix(Instrument::Shaker, 0.09f, -0.3f, 0.1f);

    // C | G | Am | F | C | G | F | G
    const Chord c{60, 64, 67, 72}, g{59, 62, 67, 71}, am{57, 60, 64, 69}, f{57, 60, 65, 69};
    // The chords are voiced so that no voice moves more than four semitones from bar to bar, the
    // return to bar 0 included: C to G is 60, 64, 67, 72 to 59, 62, 67, 71.
    const std::array<Chord, 8> chords{c, g, am, f, c, g, f, g};
    // Roots have their own table because a chord's lowest note need not be its root: g starts on
    // 59, a B, while its bass is 43, a G.
    const std::array<int, 8> roots{36, 43, 45, 41, 36, 43, 41, 43};
    // Indices into the chord's four notes, one per half beat. Over C they play 60, 64, 67, 72, 67,
    // 64, 67, 72.
    constexpr std::array<int, 8> kArpeggio{0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 8; ++bar) {
        const float b = static_cast<float>(bar * 4);
        const Chord& chord = chords[static_cast<size_t>(bar)];
        for (int i = 0; i < 8; ++i)
            song.Note(Instrument::Pluck, b + 0.5f * static_cast<float>(i), 0.5f,
                      chord[static_cast<size_t>(kArpeggio[static_cast<size_t>(i)])],
                      i % 2 == 0 ? 0.75f : 0.55f);
        // The fourth note of each of these chords doubles the first an octave up, so the pad loses
        // no harmony by leaving it out.
        song.Chord(Instrument::Pad, b, 4.0f, {chord[0], chord[1], chord[2]}, 0.8f);
        // A bouncing bass: root, pick-up, fifth, octave, fifth.
        const int root = roots[static_cast<size_t>(bar)];
        // In a C bar the line is 36, 36, 43, 48, 43. The first note stops at beat 1, leaving half
        // a beat of rest before the pick-up.
        song.Note(Instrument::Bass, b, 1.0f, root, 0.9f);
        song.Note(Instrument::Bass, b + 1.5f, 0.5f, root, 0.6f);
        song.Note(Instrument::Bass, b + 2.0f, 1.0f, root + 7, 0.8f);
        song.Note(Instrument::Bass, b + 3.0f, 0.5f, root + 12, 0.65f);
        song.Note(Instrument::Bass, b + 3.5f, 0.5f, root + 7, 0.6f);
        // Kick on beats 0 and 2, snap on 1 and 3, hat halfway between. The note numbers given to
        // drums do not change their sound, since InstrumentSynth ignores a drum's frequency.
        for (int beat = 0; beat < 4; ++beat) {
            const float at = b + static_cast<float>(beat);
            if (beat % 2 == 0)
                song.Note(Instrument::Kick, at, 0.5f, 36, 0.85f);
            else
                song.Note(Instrument::Snap, at, 0.5f, 38, 0.7f);
            song.Note(Instrument::HiHat, at + 0.5f, 0.25f, 42, 0.6f);
            for (int q = 0; q < 4; ++q)
                song.Note(Instrument::Shaker, at + 0.25f * static_cast<float>(q), 0.25f, 70,
                          q % 2 == 1 ? 0.7f : 0.4f);
        }
    }
    // The tune, on the marimba.
    const std::array<std::vector<Step>, 8> tune{{
        {{0, .5f, 76}, {.5f, .5f, 79}, {1, .5f, 81}, {1.5f, .5f, 79}, {2, 1, 76}, {3, 1, 72}},
        {{0, 1, 74}, {1, .5f, 71}, {1.5f, .5f, 74}, {2, 2, 79}},
        {{0, .5f, 72}, {.5f, .5f, 76}, {1, 1, 81}, {2, .5f, 79}, {2.5f, .5f, 76}, {3, 1, 72}},
        {{0, 1, 69}, {1, 1, 72}, {2, 1, 77}, {3, 1, 76}},
        {{0, .5f, 76}, {.5f, .5f, 79}, {1, 1, 84}, {2, .5f, 83}, {2.5f, .5f, 79}, {3, 1, 76}},
        {{0, 1, 74}, {1, .5f, 79}, {1.5f, .5f, 77}, {2, 1, 74}, {3, 1, 71}},
        {{0, .5f, 72}, {.5f, .5f, 77}, {1, 1, 81}, {2, .5f, 79}, {2.5f, .5f, 77}, {3, 1, 76}},
        {{0, 1.5f, 74}, {1.5f, .5f, 76}, {2, 1, 74}, {3, .5f, 71}, {3.5f, .5f, 67}},
    }};
    // The last bar outlines G, the dominant, so the tune leads back to the C chord of bar 0 when
    // the loop repeats.
    for (int bar = 0; bar < 8; ++bar)
        AddMelody(song, Instrument::Marimba, bar, tune[static_cast<size_t>(bar)], 0.9f);
    return song;
}

Song MusicRecipes::MenuSong() {
    Song song(90.0f, 4, 8);
    song.SetRoom(0.72f, 0.5f);
    song.SetHumanize(0.009f, 0.15f, 90u);
    song.SetMix(Instrument::ElectricPiano, 0.5f, -0.15f, 0.3f);
    song.SetMix(Instrument::Pad, 0.2f, 0.0f, 0.5f);
    song.SetMix(Instrument::Bell, 0.42f, 0.2f, 0.45f);
    song.SetMix(Instrument::Bass, 0.55f, 0.0f, 0.04f);
    song.SetMix(Instrument::Kick, 0.45f, 0.0f, 0.04f);
    song.SetMix(Instrument::Snap, 0.22f, 0.1f, 0.35f);
    song.SetMix(Instrument::Shaker, 0.11f, 0.35f, 0.15f);

    // Fmaj7 | Am7 | Bbmaj7 | Csus4 C | Fmaj7 | Dm7 | Gm7 | Csus4 C
    const Chord fmaj7{53, 57, 60, 64}, am7{57, 60, 64, 67}, bbmaj7{58, 62, 65, 69}, dm7{53, 57, 60, 62},
        gm7{55, 58, 62, 65};
    // These differ in one voice: 65 falls to 64, which is the whole resolution.
    const Chord csus{55, 60, 65, 67}, cmaj{55, 60, 64, 67};
    const std::array<Chord, 8> chords{fmaj7, am7, bbmaj7, csus, fmaj7, dm7, gm7, csus};
    const std::array<int, 8> roots{41, 45, 46, 48, 41, 38, 43, 48};
    for (int bar = 0; bar < 8; ++bar) {
        const float b = static_cast<float>(bar * 4);
        const Chord& chord = chords[static_cast<size_t>(bar)];
        // These bars must match the places of csus in the chords table. If a suspended chord moves
        // there without this test, its second strike will not resolve.
        const bool suspended = bar == 3 || bar == 7;
        // The piano strikes on one and again, softer, on the "and" of three; a suspended bar
        // resolves on that second strike.
        song.Chord(Instrument::ElectricPiano, b, 2.5f, {chord[0], chord[1], chord[2], chord[3]}, 0.7f);
        const Chord& second = suspended ? cmaj : chord;
        // The first strike lasts 2.5 beats and this one 1.5, so together they fill the bar without
        // overlapping.
        song.Chord(Instrument::ElectricPiano, b + 2.5f, 1.5f, {second[0], second[1], second[2], second[3]},
                   0.5f);
        // The pad leaves out the lowest voice, which the piano still plays.
        song.Chord(Instrument::Pad, b, 4.0f, {chord[1], chord[2], chord[3]}, 0.8f);
        const int root = roots[static_cast<size_t>(bar)];
        song.Note(Instrument::Bass, b, 1.5f, root, 0.9f);
        song.Note(Instrument::Bass, b + 1.5f, 0.5f, root, 0.55f);
        song.Note(Instrument::Bass, b + 2.0f, 2.0f, root + 7, 0.75f);
        song.Note(Instrument::Kick, b, 0.5f, 36, 0.7f);
        song.Note(Instrument::Kick, b + 2.0f, 0.5f, 36, 0.45f);
        song.Note(Instrument::Snap, b + 3.0f, 0.5f, 38, 0.6f);
        // The accent falls on the odd half beats, between the main beats, so the shaker pushes
        // against the kick and snap.
        for (int e = 0; e < 8; ++e)
            song.Note(Instrument::Shaker, b + 0.5f * static_cast<float>(e), 0.5f, 70,
                      e % 2 == 1 ? 0.7f : 0.4f);
    }
    // The tune, on a soft bell.
    const std::array<std::vector<Step>, 8> tune{{
        {{0, 1, 69}, {1, 1, 72}, {2, 1.5f, 74}, {3.5f, .5f, 72}},
        {{0, 2, 76}, {2, 1, 72}, {3, 1, 69}},
        {{0, 1, 74}, {1, .5f, 72}, {1.5f, .5f, 69}, {2, 2, 77}},
        {{0, 1, 67}, {1, 1, 69}, {2, 2, 72}},
        {{0, 1, 69}, {1, 1, 72}, {2, 1, 77}, {3, 1, 76}},
        {{0, 2, 74}, {2, 1, 69}, {3, 1, 72}},
        {{0, 1.5f, 74}, {1.5f, .5f, 72}, {2, 1, 69}, {3, 1, 67}},
        {{0, 3, 67}, {3.5f, .5f, 72}},
    }};
    // The closing 72 at beat 3.5 is a pick-up into the 69 that opens bar 0 on the next pass.
    for (int bar = 0; bar < 8; ++bar)
        AddMelody(song, Instrument::Bell, bar, tune[static_cast<size_t>(bar)], 0.8f);
    return song;
}

}  // namespace engine
