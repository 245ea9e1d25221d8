/*
 * Keeps one global player pointer and falls back to a player that does nothing, so callers can use
 * Player() without a null check. The fallback answers with voice 0, the value for no voice.
 */
#include "engine/feedback/FeedbackAudio.h"

namespace engine {

namespace {

class SilentAudio final : public FeedbackAudio {
  public:
    uint64_t Play(const Request&) override { return 0; }
    void Stop(uint64_t) override {}
};

FeedbackAudio* g_installed = nullptr;

}  // namespace

FeedbackAudio& FeedbackAudio::Player() {
    static SilentAudio silent;
    return g_installed ? *g_installed : silent;
}

void FeedbackAudio::SetPlayer(FeedbackAudio* player) {
    g_installed = player;
}

FeedbackAudio* FeedbackAudio::Installed() {
    return g_installed;
}

}  // namespace engine
