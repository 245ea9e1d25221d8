#pragma once
// Where feedback sound steps send their clips. The sound service only switches tracks; playing a clip
// belongs to the mixer, which installs itself here when it exists. Until then (and in tests that do
// not install a fake) sounds go to a silent player.
#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "engine/services/ISound.h"

namespace engine {

class FeedbackAudio {
  public:
    struct Request {
        std::string clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        ISound::Track track = ISound::Track::Effects;
        bool loop = false;
        Vec3 position{0.0f};
    };

    virtual ~FeedbackAudio() = default;
    // Starts a clip; returns the voice playing it (0 = none).
    virtual uint64_t Play(const Request& request) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual bool IsPlaying(uint64_t /*voice*/) const { return false; }

    // The installed player, or the silent one.
    static FeedbackAudio& Player();
    // Not owned: it must stay alive while installed. nullptr goes back to the silent player.
    static void SetPlayer(FeedbackAudio* player);
    static FeedbackAudio* Installed();
};

}  // namespace engine
