#pragma once
// Holds back the steps after it for its duration of sequence time (plus its initial delay).
#include "engine/feedback/FeedbackStepOf.h"

namespace engine {

class PauseFeedback : public FeedbackStepOf<PauseFeedback> {
  public:
    float pauseDuration = 1.0f;

    void Play(const Vec3&, float) override {}
    float Duration() const override { return pauseDuration; }
    void SetDuration(float seconds) override { pauseDuration = seconds; }
    bool IsPause() const override { return true; }
};

}  // namespace engine
