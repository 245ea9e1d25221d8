#pragma once
// Invokes an authored callback list (the wiring of a sequence: show a screen, start a pour, ...). It
// runs also while the sequence skips to its end, since what it starts is part of the end state.
#include "engine/core/EventChannel.h"
#include "engine/feedback/FeedbackStepOf.h"

namespace engine {

class InvokeFeedback : public FeedbackStepOf<InvokeFeedback> {
  public:
    CallbackList callbacks;

    void Play(const Vec3&, float) override { callbacks.Invoke(); }
};

}  // namespace engine
