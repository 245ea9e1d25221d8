/*
 * Looks up the record behind a handle afresh on every call, then writes a set-up field or passes
 * the request to the runner. When the lookup fails, setters and controls do nothing and queries
 * return false or zero. Changes to length or place pass CanReshape, changes to the start or to
 * relative pass the runner's CanConfigure, and the remaining setters write at once.
 */
#include "engine/tween/TweenControls.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

namespace {

TweenRunner* Runner() {
    return TweenRunner::Existing();
}

// Set-up that changes a tween's length is refused once it started or sits in a sequence (the
// sequence measured its place on the timeline when it was added).
bool CanReshape(TweenRunner& runner, const TweenRecord& r, std::string_view what) {
    // Tested before the runner is asked, so the log line names the sequence as the cause.
    if (r.parent) {
        Log::Warning(Log::Cat("Tweens: ", what, " ignored: the tween is already inside a sequence"));
        return false;
    }
    return runner.CanConfigure(r, what);
}

}  // namespace

TweenRecord* TweenHandle::Record() const {
    // The pointer is for immediate use; handles keep only the id, which stops resolving once the
    // tween is gone.
    TweenRunner* runner = Runner();
    return runner ? runner->Resolve(_id) : nullptr;
}

bool TweenHandle::IsActive() const {
    return Record() != nullptr;
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) {
    // The record is checked first, so Runner() is dereferenced only when a runner exists. A
    // negative, infinite or NaN delay becomes 0.
    if (TweenRecord* r = Record(); r && CanReshape(*Runner(), *r, "SetDelay"))
        r->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease, float overshoot, float period) {
    if (TweenRecord* r = Record()) {
        r->ease = ease;
        r->overshoot = overshoot;
        r->period = period;
        // Dropping an earlier custom curve lets the named ease take effect again.
        r->curve = nullptr;
    }
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetEase(std::function<float(float)> curve) {
    // The named ease stays in the record. An empty function leaves no curve, the same state as
    // after the other overload.
    if (TweenRecord* r = Record()) r->curve = std::move(curve);
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetLoops(int count, LoopType type) {
    if (TweenRecord* r = Record(); r && CanReshape(*Runner(), *r, "SetLoops")) {
        // Negative counts collapse to -1, the endless marker: -5 becomes -1, 0 becomes 1 and 3
        // stays 3.
        r->loops = count < 0 ? -1 : std::max(1, count);
        r->loopType = type;
    }
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetRelative(bool relative) {
    // Being relative does not go through CanReshape, so a parent sequence is not checked for here.
    if (TweenRecord* r = Record(); r && Runner()->CanConfigure(*r, "SetRelative")) r->relative = relative;
    return Me();
}

namespace {

// A null value means that the driver is to use its creation value as the start. When the request
// is refused, the relative flag keeps its old setting.
void MakeFrom(TweenRecord* r, bool relative, const TweenValue* value) {
    if (!r) return;
    TweenRunner& runner = *TweenRunner::Existing();
    if (!runner.CanConfigure(*r, "From")) return;
    // The sequence test has to come first: it keeps the driver from being used for a sequence,
    // both here and in the message below.
    if (r->isSequence || !r->driver->MakeFrom(relative, value)) {
        Log::Warning(Log::Cat("Tweens: From ignored: a ", r->isSequence ? "sequence" : r->driver->Kind(),
                              " tween cannot start from ", value ? "that value" : "its end"));
        return;
    }
    // The start value is set; nothing is captured when the tween starts.
    r->relative = false;
}

}  // namespace

template <class Self>
Self TweenControls<Self>::From(bool relative) {
    MakeFrom(Record(), relative, nullptr);
    return Me();
}

template <class Self>
Self TweenControls<Self>::From(float value, bool relative) {
    // The driver gets a pointer to this local, so it must not keep the address after the call.
    const TweenValue v = value;
    MakeFrom(Record(), relative, &v);
    return Me();
}

template <class Self>
Self TweenControls<Self>::From(const Vec3& value, bool relative) {
    const TweenValue v = value;
    MakeFrom(Record(), relative, &v);
    return Me();
}

template <class Self>
Self TweenControls<Self>::From(const Color& value, bool relative) {
    const TweenValue v = value;
    MakeFrom(Record(), relative, &v);
    return Me();
}

template <class Self>
Self TweenControls<Self>::From(const Quat& value, bool relative) {
    const TweenValue v = value;
    MakeFrom(Record(), relative, &v);
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(bool unscaled) {
    if (TweenRecord* r = Record()) r->unscaled = unscaled;
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetTimeScale(float scale) {
    // Zero is allowed and negative values become zero, so a tween cannot run backwards this way;
    // NaN or infinity falls back to normal speed.
    if (TweenRecord* r = Record()) r->timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetId(std::string id) {
    if (TweenRecord* r = Record()) r->id = std::move(id);
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetTarget(const Referable* target) {
    if (TweenRecord* r = Record()) {
        // The flag is kept apart from the handle because a freed target's handle no longer
        // resolves, which would otherwise look the same as having no target.
        r->hasTarget = target != nullptr;
        r->target = target ? target->Handle() : HandleId{};
    }
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetAutoKill(bool autoKill) {
    if (TweenRecord* r = Record()) r->autoKill = autoKill;
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetSpeedBased(bool speedBased) {
    if (TweenRecord* r = Record(); r && CanReshape(*Runner(), *r, "SetSpeedBased")) {
        // Switching speed-based off on a sequence passes without a warning, since it changes
        // nothing about its length.
        if (r->isSequence && speedBased)
            Log::Warning("Tweens: SetSpeedBased ignored: a sequence's length is its timeline");
        else
            r->speedBased = speedBased;
    }
    return Me();
}

template <class Self>
Self TweenControls<Self>::SetPersistent(bool persistent) {
    if (TweenRecord* r = Record()) r->persistent = persistent;
    return Me();
}

template <class Self>
Self TweenControls<Self>::OnStart(Callback fn) {
    // Like the other callback setters, this has no started check, so a callback can be replaced at
    // any time while the tween is active; an empty function removes it.
    if (TweenRecord* r = Record()) r->onStart = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControls<Self>::OnUpdate(Callback fn) {
    if (TweenRecord* r = Record()) r->onUpdate = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControls<Self>::OnStepComplete(Callback fn) {
    if (TweenRecord* r = Record()) r->onStepComplete = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControls<Self>::OnComplete(Callback fn) {
    if (TweenRecord* r = Record()) r->onComplete = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControls<Self>::OnKill(Callback fn) {
    if (TweenRecord* r = Record()) r->onKill = std::move(fn);
    return Me();
}

template <class Self>
void TweenControls<Self>::Play() {
    if (TweenRecord* r = Record()) Runner()->PlayRecord(*r);
}

template <class Self>
void TweenControls<Self>::Pause() {
    if (TweenRecord* r = Record()) Runner()->PauseRecord(*r);
}

template <class Self>
void TweenControls<Self>::Restart() {
    if (TweenRecord* r = Record()) Runner()->RestartRecord(*r);
}

template <class Self>
void TweenControls<Self>::Complete() {
    if (TweenRecord* r = Record()) Runner()->CompleteRecord(*r);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    if (TweenRecord* r = Record()) Runner()->KillRecord(*r, complete);
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    const TweenRecord* r = Record();
    // A child's own playing flag is not consulted: the outermost sequence decides, however deep
    // the nesting. A child that has completed reports false even while that sequence plays on.
    if (!r || r->complete) return false;
    const TweenRecord* top = r;
    while (top->parent) top = top->parent;
    return top->playing && !top->complete;
}

template <class Self>
bool TweenControls<Self>::IsComplete() const {
    const TweenRecord* r = Record();
    return r && r->complete;
}

template <class Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    const TweenRecord* r = Record();
    if (!r) return 0.0f;
    // The record's time includes the delay: with a 0.5 s delay, time 0.3 gives 0 and time 2.0
    // gives 1.5.
    const double played = std::max(0.0, r->time - r->delay);
    if (includeLoops) return static_cast<float>(played);
    // A complete tween reports one full cycle, whatever its position field holds.
    if (r->complete) return static_cast<float>(r->duration);
    return static_cast<float>(r->position);
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    const TweenRecord* r = Record();
    if (!r) return 0.0f;
    if (!includeLoops) return static_cast<float>(r->duration);
    // Handled before the product, which would be negative for the endless marker. A 2 s tween with
    // 3 loops gives 6; the delay is not counted.
    if (r->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(r->duration * r->loops);
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
    const TweenRecord* r = Record();
    if (!r) return 0;
    // A completed endless tween has loops at -1, so the lower limit makes it report 1; a completed
    // tween with 4 loops reports 4.
    return r->complete ? std::max(1, r->loops) : r->cycle;
}

// The template bodies are visible only in this source file, so a new handle type built on
// TweenControls needs its own line here or its calls will not link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

}  // namespace engine
