#pragma once
// The voices the music loops are arranged for.
namespace engine {

enum class Instrument {
    ElectricPiano,  // FM tine piano: the chords
    Pad,            // slow, warm detuned saws under the chords
    Pluck,          // plucked string: arpeggios
    Bell,           // soft FM bell: a calm melody
    Marimba,        // wooden bar: a bouncy melody
    Bass,           // round sine bass
    Kick,           // soft kick drum
    Snap,           // finger snap / light clap
    HiHat,          // closed hat
    Shaker,         // shaker
};

}  // namespace engine
