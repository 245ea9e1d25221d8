#pragma once
// A feedback step that shakes the main camera's rotation (degrees per axis). A shake played while
// the previous one still runs replaces it; stopping, skipping or restoring puts the camera back at
// rest.
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStepOf.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

namespace Kettlewick {

class CameraShakeFeedback : public engine::FeedbackStepOf<CameraShakeFeedback> {
  public:
    engine::Vec3 amount{1.0f};  // degrees per axis
    float time = 0.5f;
    int vibrato = 10;
    float randomness = 30.0f;
    bool fadeOut = true;

    void Play(const engine::Vec3& position, float intensity) override;
    void Stop() override { _tween.Complete(); }
    void Skip() override { _tween.Complete(); }
    void Restore() override { _tween.Complete(); }
    void Reset() override { _tween.Complete(); }
    bool IsPlaying() const override { return _tween.IsPlaying(); }
    float Duration() const override { return time; }
    void SetDuration(float seconds) override { time = seconds; }

  private:
    engine::Ref<engine::Camera> _targetCamera;
    engine::Tween _tween;
};

}  // namespace Kettlewick
