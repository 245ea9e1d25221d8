#pragma once
// Plays a clip on the effects or the music track (through FeedbackAudio). The volume is scaled by the
// play's intensity. Silent while the sequence skips to its end; Stop stops the clip it started.
#include <cstdint>
#include <string>

#include "engine/feedback/FeedbackAudio.h"
#include "engine/feedback/FeedbackStepOf.h"

namespace engine {

class SoundFeedback : public FeedbackStepOf<SoundFeedback> {
  public:
    std::string clip;  // the game may swap it before playing (the level music)
    float volume = 1.0f;
    float pitch = 1.0f;
    ISound::Track track = ISound::Track::Effects;
    bool loop = false;

    void Play(const Vec3& position, float intensity) override;
    void Stop() override;
    void Reset() override { Stop(); }
    // A looping clip never holds the sequence back.
    bool IsPlaying() const override;

  private:
    uint64_t _voice = 0;
};

}  // namespace engine
