#pragma once
// Holds back the steps after it until every step before it has finished (and at least its own
// duration has passed, 0 by default). Often authored switched off and turned on by the game
// (FindStep<HoldingPauseFeedback>("BonusPause")->Active = true).
#include "engine/feedback/FeedbackStepOf.h"

namespace engine {

class HoldingPauseFeedback : public FeedbackStepOf<HoldingPauseFeedback> {
  public:
    float pauseDuration = 0.0f;

    void Play(const Vec3&, float) override {}
    float Duration() const override { return pauseDuration; }
    void SetDuration(float seconds) override { pauseDuration = seconds; }
    bool IsPause() const override { return true; }
    bool HoldsForEarlierSteps() const override { return true; }
};

}  // namespace engine
