/*
 * Fills a request from the step's settings and hands it to the current audio player, keeping the
 * returned voice so that Stop and IsPlaying can refer to it.
 */
#include "engine/feedback/SoundFeedback.h"

#include "engine/core/Log.h"

namespace engine {

void SoundFeedback::Play(const Vec3& position, float intensity) {
    if (IsSkipping()) return;
    if (clip.empty()) {
        Log::Info(Log::Cat("Feedback: sound ", Describe(), " has no clip; nothing played"));
        return;
    }
    FeedbackAudio::Request request;
    request.clip = clip;
    request.volume = volume * intensity;
    request.pitch = pitch;
    request.track = track;
    request.loop = loop;
    request.position = position;
    _voice = FeedbackAudio::Player().Play(request);
}

void SoundFeedback::Stop() {
    if (_voice == 0) return;
    FeedbackAudio::Player().Stop(_voice);
    // Cleared so that a second Stop does not send an old voice to the player.
    _voice = 0;
}

bool SoundFeedback::IsPlaying() const {
    // Without the loop test, a looping clip that reports playing would keep the sequence from
    // completing.
    return !loop && _voice != 0 && FeedbackAudio::Player().IsPlaying(_voice);
}

}  // namespace engine
