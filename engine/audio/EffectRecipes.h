#pragma once
// How each of the game's sound effects is made. Every recipe is deterministic (fixed seeds), so the
// bank makes the same sounds on every machine and every run.
#include "engine/audio/AudioClip.h"

namespace engine {

class EffectRecipes {
  public:
    // A bright bubble pop; variants 0..kPopVariants-1 step through pitches that sound well together.
    static constexpr int kPopVariants = 5;
    static AudioClip Pop(int variant, int rate);
    static AudioClip Bounce(int rate);      // a soft, rubbery boing
    static AudioClip Miss(int rate);        // a dull thud
    static AudioClip Shoot(int rate);       // a whoosh with a small launch pop
    static AudioClip Coin(int rate);        // a two-note coin
    static AudioClip Combo(int rate);       // a rising chime
    static AudioClip CoreReveal(int rate);  // a shimmer that rises
    static AudioClip CoreHit(int rate);     // a big, bright burst
    static AudioClip RockHit(int rate);     // a stony crack
    static AudioClip Button(int rate);      // a soft click
    static AudioClip Win(int rate);         // a short fanfare
    static AudioClip Lose(int rate);        // a falling, muted figure
    // A tiny plink; variants are the notes of a pentatonic scale so a stream of them is a melody.
    static constexpr int kPearlVariants = 4;
    static AudioClip Pearl(int variant, int rate);
    static AudioClip GlassBreak(int rate);  // a crack and a shower of shards
    static AudioClip MetalHit(int rate);    // a metallic clang
    static AudioClip KaChing(int rate);     // a till's ka-ching: a latch clack, then a bright bell
    static AudioClip StarChime(int rate);   // a sparkling run up to a held, shimmering chime
    static AudioClip Tick(int rate);        // a soft, short tick (play it at varied pitches)
    static AudioClip Boom(int rate);        // a deep blast with a crackling tail (the bomb)
    static AudioClip Zap(int rate);         // an electric buzz that snaps (the colour bomb's lines)
    static AudioClip Whirr(int rate);       // a small propeller spinning up
    static AudioClip Whoosh(int rate);      // a falling rush of air (a dive)
    static AudioClip Fizzle(int rate);      // a soft hiss that dies out with a tiny pop
};

}  // namespace engine
