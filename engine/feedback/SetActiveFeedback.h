#pragma once
// Activates or deactivates a target object. Restore gives the target the activity it had before the
// first play since the last restore.
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStepOf.h"

namespace engine {

class Object;

class SetActiveFeedback : public FeedbackStepOf<SetActiveFeedback> {
  public:
    Ref<Object> target;
    bool state = true;

    void Play(const Vec3& position, float intensity) override;
    void Restore() override;

  private:
    bool _initial = false;
    bool _captured = false;
};

}  // namespace engine
