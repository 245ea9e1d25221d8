/*
 * Answers a step's questions about its sequence by asking the owner, which AddStep sets. A step
 * without an owner sees time 0, time scale 1, scaled time and no skipping, and its waits end at
 * once.
 */
#include "engine/feedback/FeedbackStep.h"

#include "engine/feedback/FeedbackPlayer.h"

namespace engine {

float FeedbackStep::SequenceTime() const {
    return _owner ? _owner->Time() : 0.0f;
}

float FeedbackStep::SequenceDeltaTime() const {
    return _owner ? _owner->DeltaTime() : 0.0f;
}

bool FeedbackStep::SequenceUnscaled() const {
    return _owner && _owner->timeMode == FeedbackTimeMode::Unscaled;
}

float FeedbackStep::SequenceTimeScale() const {
    return _owner ? _owner->timeScale : 1.0f;
}

bool FeedbackStep::IsSkipping() const {
    return _owner && _owner->IsSkipping();
}

WaitUntil FeedbackStep::Wait(float seconds) const {
    FeedbackPlayer* owner = _owner;
    if (!owner) return WaitUntil([] { return true; });
    // Counted from the call to Wait: at sequence time 3.0, Wait(0.5) resumes once the clock
    // reaches 3.5.
    const float until = owner->Time() + seconds;
    // The routine runs on the owner, so it cannot outlive it.
    return WaitUntil([owner, until] { return owner->IsSkipping() || owner->Time() >= until; });
}

std::string FeedbackStep::Describe() const {
    return label.empty() ? std::string("a step") : "step '" + label + "'";
}

}  // namespace engine
