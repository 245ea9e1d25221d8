#pragma once
// Destroys a target object (at the end of the frame, as every destroy). Runs also while the sequence
// skips to its end.
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStepOf.h"

namespace engine {

class Object;

class DestroyFeedback : public FeedbackStepOf<DestroyFeedback> {
  public:
    Ref<Object> target;

    void Play(const Vec3& position, float intensity) override;
};

}  // namespace engine
