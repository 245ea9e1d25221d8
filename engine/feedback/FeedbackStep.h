#pragma once
// One step of a feedback sequence. The player (FeedbackPlayer) starts its steps in order; a step may
// finish at once (a sound, a call) or run for a while (a shake, a flash, a text reveal of the game's
// own).
//
// What a step can rely on: its owner player, the sequence's clock (its own time and frame time, on
// scaled or unscaled time and the sequence's time scale), Wait(seconds) for routines run on the owner,
// and whether the sequence is skipping to its end. A step type derives from FeedbackStepOf<itself>,
// which gives the type its own FeedbackTypeAuthorized switch (a step of an unauthorized type is
// passed over).
#include <string>

#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace engine {

class FeedbackPlayer;

class FeedbackStep {
  public:
    FeedbackStep() = default;
    virtual ~FeedbackStep() = default;
    FeedbackStep(const FeedbackStep&) = delete;
    FeedbackStep& operator=(const FeedbackStep&) = delete;

    // Inactive steps are passed over (the game switches some on, e.g. a holding pause).
    bool Active = true;
    std::string label;
    // Seconds of sequence time between reaching this step and playing it; later steps do not wait.
    float initialDelay = 0.0f;

    FeedbackPlayer* Owner() const { return _owner; }
    // The sequence's clock.
    float SequenceTime() const;
    float SequenceDeltaTime() const;
    bool SequenceUnscaled() const;
    float SequenceTimeScale() const;
    // For routines on the owner: resumes once `seconds` of sequence time have passed, or at once when
    // the sequence skips to its end.
    WaitUntil Wait(float seconds) const;

    virtual bool IsPlaying() const { return _isPlaying; }
    // The owner is skipping to its end: steps jump to their final state instead of animating.
    bool IsSkipping() const;
    virtual bool IsAuthorized() const { return true; }

    virtual void Play(const Vec3& position, float intensity) = 0;
    virtual void Stop() {}
    // Jump to the end state of what this step started.
    virtual void Skip() {}
    // Put back what this step changed.
    virtual void Restore() {}
    // Forget what this step holds from earlier plays (the player's Reset).
    virtual void Reset() {}
    virtual float Duration() const { return 0.0f; }
    virtual void SetDuration(float /*seconds*/) {}

    // Pauses hold back the steps after them.
    virtual bool IsPause() const { return false; }
    virtual bool HoldsForEarlierSteps() const { return false; }

  protected:
    // The diagnostic name of this step: its label, or "a step".
    std::string Describe() const;

    bool _isPlaying = false;

  private:
    friend class FeedbackPlayer;
    FeedbackPlayer* _owner = nullptr;
};

}  // namespace engine
