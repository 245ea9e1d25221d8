/*
 * Builds a new tween for each play that has a target and keeps its handle, through which stopping
 * or skipping completes it.
 */
#include "engine/feedback/ShakeFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace engine {

void ShakeFeedback::Play(const Vec3&, float intensity) {
    if (IsSkipping()) return;
    Object* object = target.Get();
    if (!object) {
        Log::Info(Log::Cat("Feedback: shake ", Describe(), " has no target; nothing shaken"));
        return;
    }
    // Must come before the new tween is made, so that the new shake starts from the rest pose and
    // not from a displaced one.
    _shake.Complete();
    Transform& t = object->GetTransform();
    const Vec3 s = strength * intensity;
    _shake = mode == Mode::Position ? Tweens::ShakePosition(t, duration, s, vibrato, randomness, fadeOut)
                                    : Tweens::ShakeRotation(t, duration, s, vibrato, randomness, fadeOut);
    _shake.SetUpdate(SequenceUnscaled()).SetTimeScale(SequenceTimeScale());
}

}  // namespace engine
