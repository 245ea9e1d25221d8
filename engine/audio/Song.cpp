#include "engine/audio/Song.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/audio/InstrumentSynth.h"
#include "engine/audio/NoiseSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kRoomPrerollSeconds = 4.0f;

bool IsDrum(Instrument instrument) {
    return instrument == Instrument::Kick || instrument == Instrument::Snap ||
           instrument == Instrument::HiHat || instrument == Instrument::Shaker;
}

}  // namespace

Song::Song(float beatsPerMinute, int beatsPerBar, int bars)
    : _beatsPerMinute(std::clamp(beatsPerMinute, 20.0f, 400.0f)),
      _beatsPerBar(std::max(beatsPerBar, 1)),
      _bars(std::max(bars, 1)) {}

void Song::Note(Instrument instrument, float beat, float beats, int note, float velocity) {
    if (beat < 0.0f || beat >= static_cast<float>(Beats()) || beats <= 0.0f) {
        Log::Warning(Log::Cat("Song: a note at beat ", beat, " for ", beats, " beats is outside the ",
                              Beats(), "-beat loop; skipped."));
        return;
    }
    _notes.push_back({instrument, beat, beats, note, std::clamp(velocity, 0.0f, 1.0f)});
}

void Song::Chord(Instrument instrument, float beat, float beats, std::initializer_list<int> notes,
                 float velocity) {
    for (int note : notes) Note(instrument, beat, beats, note, velocity);
}

void Song::SetMix(Instrument instrument, float gain, float pan, float reverbSend) {
    _mix[instrument] = {gain, std::clamp(pan, -1.0f, 1.0f), std::max(reverbSend, 0.0f)};
}

void Song::SetRoom(float size, float damping) {
    _roomSize = size;
    _roomDamping = damping;
}

void Song::SetHumanize(float seconds, float velocity, uint32_t seed) {
    _humanizeSeconds = std::max(seconds, 0.0f);
    _humanizeVelocity = std::clamp(velocity, 0.0f, 1.0f);
    _seed = seed;
}

long Song::LoopFrames(int sampleRate) const {
    return std::lround(static_cast<double>(LoopSeconds()) * sampleRate);
}

AudioClip Song::RenderLoop(float peak, int sampleRate) const {
    const long loop = LoopFrames(sampleRate);
    if (loop <= 0) return AudioClip();
    // Two passes of the loop: the second is the result, the first supplies what rings on into it.
    // Only the part of the first pass the room can still hear is kept.
    const long roomStart = std::max(0L, loop - std::lround(kRoomPrerollSeconds * sampleRate));
    const long span = 2 * loop - roomStart;  // frames from roomStart to the end of the second pass

    // Timing and loudness variations are drawn in note order, so they do not depend on grouping.
    struct Placed {
        const NoteEvent* note;
        uint32_t seed;
        long start;  // frame within one pass
        float velocity;
    };
    std::vector<Placed> placed;
    placed.reserve(_notes.size());
    NoiseSource variation(_seed);
    const float spb = SecondsPerBeat();
    for (const NoteEvent& n : _notes) {
        const uint32_t seed = IsDrum(n.instrument) ? variation.NextUInt() % 4u + 1u : 1u;
        const float late = _humanizeSeconds * variation.Unit();
        const float velocity = n.velocity * (1.0f - _humanizeVelocity * variation.Unit());
        placed.push_back(
            {&n, seed, std::lround((static_cast<double>(n.beat) * spb + late) * sampleRate), velocity});
    }

    AudioClip dry = AudioClip::Silence(2, sampleRate, static_cast<int>(span));
    AudioClip send = AudioClip::Silence(2, sampleRate, static_cast<int>(span));
    AudioClip bus = AudioClip::Silence(1, sampleRate, static_cast<int>(span));
    // Each instrument is gathered on a mono bus, then placed in the stereo mix and the room at once.
    // Notes that sound alike are rendered once: drums by their seed variant, pitched notes by pitch
    // and length.
    std::set<Instrument> instruments;
    for (const NoteEvent& n : _notes) instruments.insert(n.instrument);
    for (const Instrument instrument : instruments) {
        const auto mixFound = _mix.find(instrument);
        const Mix mix = mixFound == _mix.end() ? Mix{} : mixFound->second;
        std::fill(bus.Samples().begin(), bus.Samples().end(), 0.0f);
        std::map<std::tuple<int, long, uint32_t>, AudioClip> rendered;
        bool any = false;
        for (const Placed& p : placed) {
            if (p.note->instrument != instrument) continue;
            const bool drum = IsDrum(instrument);
            const auto key = std::make_tuple(drum ? 0 : p.note->note,
                                             drum ? 0L : std::lround(p.note->beats * 1000.0f), p.seed);
            auto found = rendered.find(key);
            if (found == rendered.end()) {
                const float frequency = Synth::NoteFrequency(static_cast<float>(p.note->note));
                found = rendered
                            .emplace(key, InstrumentSynth::Note(instrument, frequency, p.note->beats * spb,
                                                                p.seed, sampleRate))
                            .first;
            }
            const AudioClip& sound = found->second;
            for (int pass = 0; pass < 2; ++pass) {
                const long at = p.start + pass * loop - roomStart;
                if (at + sound.FrameCount() <= 0 || at >= span) continue;
                Synth::LayerAtFrame(bus, sound, at, p.velocity);
                any = true;
            }
        }
        if (!any) continue;
        bus.Samples().resize(static_cast<size_t>(span));  // a last note's tail may have grown it
        Synth::LayerAtFrame(dry, bus, 0, mix.gain, mix.pan);
        if (mix.send > 0.0f) Synth::LayerAtFrame(send, bus, 0, mix.gain * mix.send, mix.pan);
    }
    // The room starts early enough for the largest one to ring out, so the second pass hears it as
    // it is in a loop that never stops.
    Synth::Reverb(send, _roomSize, _roomDamping, 1.0f, 0.0f, 0.0f);
    send.Samples().resize(static_cast<size_t>(span) * 2);
    Synth::LayerAtFrame(dry, send, 0, 1.0f);

    const auto first = dry.Samples().begin() + (loop - roomStart) * 2;
    AudioClip result(2, sampleRate, std::vector<float>(first, first + loop * 2));
    Synth::Normalize(result, peak);
    return result;
}

}  // namespace engine
