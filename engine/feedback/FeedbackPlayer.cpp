/*
 * Runs a list of steps as a small state machine driven by the update. Play resets the state and
 * calls Advance, which OnUpdate calls again after moving the clock, until the cursor is past the
 * last step, nothing is pending and no step is busy. Delayed steps leave the cursor's path and
 * wait in a pending list. Because a step may call back into this player, the walks compare a saved
 * run number after playing a step and give up when it has changed.
 */
#include "engine/feedback/FeedbackPlayer.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Runs a step's hook; a step that throws is reported and the sequence goes on.
template <class F>
void Guarded(const FeedbackPlayer& player, std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(Log::Cat("Feedback '", player.GetObject().name, "': ", what, " failed: ", e.what()));
    } catch (...) {
        Log::Error(Log::Cat("Feedback '", player.GetObject().name, "': ", what, " failed"));
    }
}

}  // namespace

FeedbackStep* FeedbackPlayer::AddStep(std::unique_ptr<FeedbackStep> step) {
    if (!step) return nullptr;
    step->_owner = this;
    _steps.push_back(std::move(step));
    return _steps.back().get();
}

void FeedbackPlayer::Play(const Vec3& position, float intensity) {
    if (!IsActiveAndEnabled()) {
        Log::Info(Log::Cat("Feedback '", GetObject().name, "' was not played: its object is inactive"));
        return;
    }
    // A new number makes an Advance or SkipToEnd further up the call stack return, instead of
    // walking on with the state reset here.
    ++_run;
    _position = position;
    _intensity = intensity;
    _skipping = false;
    _playing = true;
    _cursor = 0;
    _pending.clear();
    // The clock starts at 0, so -1 is already past and no pause is in force.
    _pauseUntil = -1;
    _holding = false;
    Advance();
}

void FeedbackPlayer::PlayStep(FeedbackStep& step) {
    Guarded(*this, "playing a step", [&] { step.Play(_position, _intensity); });
}

bool FeedbackPlayer::EarlierStepsBusy(std::size_t index) const {
    // Every pending step was reached before the pause that waits.
    if (!_pending.empty()) return true;
    for (std::size_t i = 0; i < index && i < _steps.size(); ++i)
        if (Plays(*_steps[i]) && _steps[i]->IsPlaying()) return true;
    return false;
}

// An inactive or unauthorized step does not count as busy, even while it still runs, so switching
// one off lets the play finish.
bool FeedbackPlayer::AnyStepBusy() const {
    if (!_pending.empty()) return true;
    for (const auto& s : _steps)
        if (Plays(*s) && s->IsPlaying()) return true;
    return false;
}

void FeedbackPlayer::Advance() {
    // A step may stop or restart this sequence from inside its Play: then this walk is over.
    const uint64_t run = _run;
    while (_playing && run == _run) {
        // Delayed steps whose time has come, in the order they were reached.
        for (std::size_t i = 0; i < _pending.size();) {
            if (_pending[i].due <= _time) {
                FeedbackStep* step = _pending[i].step;
                // Taken out before it plays, because its Play may clear or refill the list. The
                // index then stays put, as the next entry has moved into this place.
                _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
                PlayStep(*step);
                // A SkipToEnd called by the step ends the play without changing the run number, so
                // _playing is tested as well.
                if (!_playing || run != _run) return;
            } else {
                ++i;
            }
        }
        // Pending steps are handled above this test, so a pause holds back only the cursor and not
        // the delayed steps reached before it.
        if (_pauseUntil > _time) return;
        if (_holding) {
            if (EarlierStepsBusy(_holdIndex)) return;
            _holding = false;
        }
        if (_cursor >= _steps.size()) {
            if (!AnyStepBusy()) Finish();
            return;
        }
        // The cursor moves on before the step runs; moving it afterwards would overwrite the
        // position set by a restart from inside the step.
        const std::size_t index = _cursor++;
        FeedbackStep& step = *_steps[index];
        if (!Plays(step)) continue;
        if (step.IsPause()) {
            // With the clock at 2.0, a delay of 0.5 and a duration of 1.5, the cursor waits until
            // 4.0. Negative values count as 0, and a pause of 0 that does not hold is passed
            // within this same call.
            _pauseUntil = _time + std::max(0.0f, step.initialDelay) + std::max(0.0f, step.Duration());
            if (step.HoldsForEarlierSteps()) {
                _holding = true;
                _holdIndex = index;
            }
            continue;
        }
        if (step.initialDelay > 0)
            _pending.push_back({&step, _time + step.initialDelay});
        else
            PlayStep(step);
    }
}

void FeedbackPlayer::Finish() {
    _playing = false;
    _pending.clear();
    _pauseUntil = -1;
    _holding = false;
    // Comes last, so that a callback may call Play without its new state being wiped here.
    onComplete.Invoke();
}

void FeedbackPlayer::Stop() {
    ++_run;
    _playing = false;
    _skipping = false;
    _cursor = _steps.size();
    _pending.clear();
    _pauseUntil = -1;
    _holding = false;
    // Every step hears it, also those that do not report playing (a looping music track).
    for (const auto& s : _steps)
        if (s->Active) Guarded(*this, "stopping a step", [&] { s->Stop(); });
}

void FeedbackPlayer::Reset() {
    Stop();
    for (const auto& s : _steps) Guarded(*this, "resetting a step", [&] { s->Reset(); });
}

void FeedbackPlayer::RestoreInitialValues() {
    // If two steps switch the same object, the first one kept the value from before both, so it
    // has to write last.
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it)
        Guarded(*this, "restoring a step", [&] { (*it)->Restore(); });
}

void FeedbackPlayer::SkipToEnd() {
    if (!_playing) return;
    const uint64_t run = _run;
    // Stays set until the next Play or Stop, so routines that wake later see it and finish.
    _skipping = true;
    for (const auto& s : _steps)
        if (Plays(*s) && s->IsPlaying()) Guarded(*this, "skipping a step", [&] { s->Skip(); });
    // Moved into a local list, since a step played below may stop or restart the sequence and so
    // change the member during the loop.
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (const Pending& p : pending) {
        PlayStep(*p.step);
        if (run != _run) return;
        // Skipping right after playing brings whatever the step has just started to its end state.
        Guarded(*this, "skipping a step", [&] { p.step->Skip(); });
    }
    while (_cursor < _steps.size()) {
        FeedbackStep& step = *_steps[_cursor++];
        if (!Plays(step) || step.IsPause()) continue;
        PlayStep(step);
        if (run != _run) return;
        Guarded(*this, "skipping a step", [&] { step.Skip(); });
    }
    if (_playing && run == _run) Finish();
}

// Only pauses move `at`; other steps just push `end` out. A 2 s step, a 0.5 s holding pause and a
// 1 s step give end 2, then at = max(0.5, 2) = 2, then end 3.
float FeedbackPlayer::TotalDuration() const {
    double at = 0;   // where the walk through the steps stands
    double end = 0;  // the latest end of anything started
    for (const auto& s : _steps) {
        if (!Plays(*s)) continue;
        if (s->IsPause()) {
            at += std::max(0.0f, s->initialDelay) + std::max(0.0f, s->Duration());
            if (s->HoldsForEarlierSteps()) at = std::max(at, end);
            end = std::max(end, at);
        } else {
            end = std::max(end, at + std::max(0.0f, s->initialDelay) + std::max(0.0f, s->Duration()));
        }
    }
    return static_cast<float>(end);
}

void FeedbackPlayer::OnStart() {
    if (playOnStart) Play();
}

void FeedbackPlayer::OnUpdate() {
    const Clock& clock = GetWorld().GetClock();
    const float raw = timeMode == FeedbackTimeMode::Unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
    // A negative timeScale freezes the clock instead of turning it back.
    _delta = raw * std::max(0.0f, timeScale);
    // The clock moves on between plays too, which is why due times and pauses are set relative to
    // _time.
    _time += _delta;
    if (_playing) Advance();
}

void FeedbackPlayer::OnDisable() {
    Stop();
}

void FeedbackPlayer::OnDestroy() {
    Stop();
}

}  // namespace engine
