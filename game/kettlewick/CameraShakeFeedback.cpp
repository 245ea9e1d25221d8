#include "game/kettlewick/CameraShakeFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace Kettlewick {

void CameraShakeFeedback::Play(const engine::Vec3&, float) {
    if (IsSkipping()) return;
    _targetCamera = engine::Camera::Main();
    engine::Camera* camera = _targetCamera.Get();
    if (!camera) {
        engine::Log::Info(
            engine::Log::Cat("Feedback: camera shake ", Describe(), " found no main camera; nothing shaken"));
        return;
    }
    // The running shake ends first, so its offset does not become the new shake's rest rotation.
    _tween.Complete();
    _tween =
        engine::Tweens::ShakeRotation(camera->GetTransform(), time, amount, vibrato, randomness, fadeOut);
    _tween.SetUpdate(SequenceUnscaled()).SetTimeScale(SequenceTimeScale());
}

}  // namespace Kettlewick
