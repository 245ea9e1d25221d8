#pragma once
// A feedback sequence: an ordered list of steps played as one (sounds, haptics, shakes, flashes,
// switches, calls and pauses).
//
// Play walks the steps in order on the sequence's own clock. A step plays when it is reached (after
// its own initial delay, which holds back only itself); a pause holds back the steps after it for its
// duration; a holding pause also waits until every step before it has finished. The steps that can be
// played at once are played inside Play itself. The sequence is playing until every step has been
// played and has finished; then onComplete runs.
//
// The clock runs on game time or unscaled time (timeMode) times the sequence's own timeScale, so an
// unscaled sequence plays while the game's time scale is 0. Playing a sequence whose object is
// inactive writes a diagnostic line and does nothing; deactivating it stops it. Play while playing
// starts over from the first step (steps already running go on).
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/feedback/FeedbackStep.h"
#include "engine/math/Math.h"

namespace engine {

enum class FeedbackTimeMode { Scaled, Unscaled };

class FeedbackPlayer : public Component {
  public:
    FeedbackTimeMode timeMode = FeedbackTimeMode::Scaled;
    float timeScale = 1.0f;
    bool playOnStart = false;
    // Runs when a play has gone through every step and all of them have finished (also after a skip
    // to the end; not after Stop).
    CallbackList onComplete;

    template <class S, class... A>
    S* AddStep(A&&... args) {
        static_assert(std::is_base_of_v<FeedbackStep, S>);
        auto step = std::make_unique<S>(std::forward<A>(args)...);
        S* raw = step.get();
        AddStep(std::move(step));
        return raw;
    }
    FeedbackStep* AddStep(std::unique_ptr<FeedbackStep> step);
    const std::vector<std::unique_ptr<FeedbackStep>>& Steps() const { return _steps; }

    // The first step of type S (with that label, when one is given), or null.
    template <class S>
    S* FindStep(std::string_view label = {}) const {
        for (const auto& step : _steps)
            if (auto* s = dynamic_cast<S*>(step.get()); s && (label.empty() || s->label == label)) return s;
        return nullptr;
    }

    void Play(const Vec3& position = Vec3(0.0f), float intensity = 1.0f);
    // Halts the sequence: later steps do not play; running steps are told to stop.
    void Stop();
    // Stops, and lets every step forget what it kept from earlier plays.
    void Reset();
    // Puts back what the steps changed, last step first.
    void RestoreInitialValues();
    // Finishes the running play at once: running steps jump to their end, the steps not reached yet
    // play straight to their end state (sounds and haptics stay silent), pauses are passed.
    void SkipToEnd();

    bool IsPlaying() const { return _playing; }
    bool IsSkipping() const { return _skipping; }
    // The sequence's own clock: seconds since the player was created, scaled as the sequence says.
    float Time() const { return static_cast<float>(_time); }
    float DeltaTime() const { return _delta; }
    const Vec3& PlayPosition() const { return _position; }
    float Intensity() const { return _intensity; }
    // Delays, pauses and step durations along the sequence (the longest path through it).
    float TotalDuration() const;

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Pending {
        FeedbackStep* step;
        double due;
    };

    void Advance();
    void PlayStep(FeedbackStep& step);
    bool Plays(const FeedbackStep& step) const { return step.Active && step.IsAuthorized(); }
    bool EarlierStepsBusy(std::size_t index) const;
    bool AnyStepBusy() const;
    void Finish();

    std::vector<std::unique_ptr<FeedbackStep>> _steps;
    uint64_t _run = 0;  // moves on with every Play and Stop
    double _time = 0;
    float _delta = 0;
    bool _playing = false;
    bool _skipping = false;
    std::size_t _cursor = 0;
    double _pauseUntil = -1;
    bool _holding = false;
    std::size_t _holdIndex = 0;
    std::vector<Pending> _pending;
    Vec3 _position{0.0f};
    float _intensity = 1.0f;
};

}  // namespace engine
