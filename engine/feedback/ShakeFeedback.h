#pragma once
// Shakes a target object's local position or rotation (degrees) on the sequence's clock. The
// strength is scaled by the play's intensity. Playing again while a shake of this step still runs
// finishes that one first; stopping or skipping puts the target back at rest.
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStepOf.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

class ShakeFeedback : public FeedbackStepOf<ShakeFeedback> {
  public:
    enum class Mode { Position, Rotation };

    Ref<Object> target;
    Mode mode = Mode::Position;
    Vec3 strength{1.0f};
    float duration = 0.5f;
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;

    void Play(const Vec3& position, float intensity) override;
    void Stop() override { _shake.Complete(); }
    void Skip() override { _shake.Complete(); }
    void Restore() override { _shake.Complete(); }
    void Reset() override { _shake.Complete(); }
    bool IsPlaying() const override { return _shake.IsPlaying(); }
    float Duration() const override { return duration; }
    void SetDuration(float seconds) override { duration = seconds; }

  private:
    Tween _shake;
};

}  // namespace engine
