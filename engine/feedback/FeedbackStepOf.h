#pragma once
// The base of every concrete step type: gives the type its own authorized switch.
//   class SoundFeedback : public FeedbackStepOf<SoundFeedback> { ... };
//   SoundFeedback::FeedbackTypeAuthorized = false;   // every sound step is passed over
#include "engine/feedback/FeedbackStep.h"

namespace engine {

template <class Derived>
class FeedbackStepOf : public FeedbackStep {
  public:
    static inline bool FeedbackTypeAuthorized = true;
    bool IsAuthorized() const override { return FeedbackTypeAuthorized; }
};

}  // namespace engine
