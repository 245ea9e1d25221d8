#pragma once
// What feedback sound steps play through once the game has a mixer: the step's clip name is looked up
// in the sound bank and played on the mixer. A name with variants plays a different variant from the
// one before (a run of pops does not repeat one pitch). Looping music goes through the mixer's music
// crossfade.
#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NoiseSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/feedback/FeedbackAudio.h"

namespace engine {

class SoundBankPlayer final : public FeedbackAudio {
  public:
    // Neither is owned; both must outlive the player.
    SoundBankPlayer(AudioMixer& mixer, SoundBank& bank);
    ~SoundBankPlayer() override;
    SoundBankPlayer(const SoundBankPlayer&) = delete;
    SoundBankPlayer& operator=(const SoundBankPlayer&) = delete;

    // Becomes (and stops being) the player feedback steps use. Uninstalling puts back whatever was
    // installed before.
    void Install();
    void Uninstall();

    uint64_t Play(const Request& request) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;

    // Before an advertisement: every sound stops and every made clip is dropped.
    void StopAndFreeAll();

  private:
    AudioMixer& _mixer;
    SoundBank& _bank;
    NoiseSource _variation{97u};
    std::map<std::string, int, std::less<>> _lastVariant;
    bool _installed = false;
    FeedbackAudio* _previous = nullptr;
};

}  // namespace engine
