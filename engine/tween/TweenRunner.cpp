/*
 * Drives tweens and sequences from records kept in numbered slots, which handles reach through a
 * slot and serial pair. In the tween phase, Frame moves each running top-level record's clock
 * through Goto, which captures the start value once, splits the time into cycles and lets
 * ShowCycle turn progress into a driver write or a timeline move. A sequence passes its timeline
 * on to its children, which re-enter Goto with their own local time, so nesting is recursive.
 * Callbacks can kill or create tweens at almost any point, so code tests the killed flag after
 * calling them, and dead records are recycled only once the outermost BusyScope ends.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/EmptyDriver.h"

namespace engine {

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Serials are shared by every runner of the process, so that a handle kept across worlds never
// addresses a newer tween.
uint32_t NextSerial() {
    // Zero is skipped when the counter wraps, because serial 0 marks a record that is free.
    static uint32_t serial = 0;
    ++serial;
    if (serial == 0) serial = 1;
    return serial;
}

// A custom curve that returns NaN or infinity falls back to the nearer end, so x = 0.3 gives 0 and
// x = 0.5 gives 1, and no such value reaches a driver or a timeline.
float Eased(const TweenRecord& r, float x) {
    if (r.curve) {
        const float y = r.curve(x);
        return std::isfinite(y) ? y : (x < 0.5f ? 0.0f : 1.0f);
    }
    return Easing::Evaluate(r.ease, x, r.overshoot, r.period);
}

// Length of all cycles without the delay, which Goto adds separately. Endless loops give infinity,
// so clamping against it has no effect.
double FullDuration(const TweenRecord& r) {
    if (r.loops < 0) return kForever;
    return r.duration * static_cast<double>(r.loops);
}

// The timeline length a tween takes inside a sequence.
double Span(const TweenRecord& r) {
    // Unlike FullDuration this counts the delay and stays finite: delay 0.5, duration 2 and 3
    // loops take 6.5 seconds.
    return r.delay + r.duration * static_cast<double>(std::max(1, r.loops));
}

// Finds the object a target belongs to, be it the object itself or one of its components. Null
// means the target is neither, and such a target is not tied to an object's persistence.
const Object* ObjectOf(const Referable* r) {
    if (auto* o = dynamic_cast<const Object*>(r)) return o;
    if (auto* c = dynamic_cast<const Component*>(r)) return &c->GetObject();
    return nullptr;
}

std::string Describe(const TweenRecord& r) {
    std::string s = r.isSequence ? "sequence" : std::string(r.driver ? r.driver->Kind() : "tween");
    if (!r.id.empty()) s += " '" + r.id + "'";
    return s;
}

}  // namespace

// Keeps records from being recycled while callbacks may still be on the stack.
class TweenRunner::BusyScope {
  public:
    explicit BusyScope(TweenRunner& runner) : _runner(runner) { ++_runner._busy; }
    // Scopes nest, for example Frame around KillRecord, and only the last one to close sweeps.
    // References to records held further up the stack therefore stay usable until then.
    ~BusyScope() {
        if (--_runner._busy == 0 && _runner._needsSweep) _runner.Sweep();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    TweenRunner& _runner;
};

TweenRunner::TweenRunner(World& world) : _world(world) {
    // The extra place is for slot 0, which holds null and is skipped by the loops over slots.
    _slots.reserve(static_cast<std::size_t>(kDefaultTweenCapacity + kDefaultSequenceCapacity + 1));
    _slots.push_back(nullptr);
}

TweenRunner::~TweenRunner() = default;

TweenRunner* TweenRunner::Current() {
    if (!World::HasCurrent()) return nullptr;
    return &World::Current().GetSystem<TweenRunner>();
}

TweenRunner* TweenRunner::Existing() {
    if (!World::HasCurrent()) return nullptr;
    return World::Current().FindSystem<TweenRunner>();
}

// ---- creation and bookkeeping ----

TweenRecord& TweenRunner::NewRecord(bool sequence) {
    // Freed slots are reused before the table grows. Records live on the heap, so growing the
    // table does not move them and references to other records stay valid.
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
        *_slots[slot] = TweenRecord{};
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.push_back(std::make_unique<TweenRecord>());
    }
    TweenRecord& r = *_slots[slot];
    r.slot = slot;
    r.serial = NextSerial();
    r.isSequence = sequence;
    r.sceneSerial = _world.ActiveSceneSerial();
    // A sequence's future children start out here too; SequenceInsert later marks them to be taken
    // off the list.
    _topLevel.push_back(slot);
    if (sequence) {
        // Passing the limit only doubles the threshold, so the 51st live sequence at the default
        // of 50 warns once and raises it to 100. No room is reserved here.
        if (++_sequenceCount > _sequenceCapacity) {
            Log::Warning(Log::Cat("Tweens: ", _sequenceCount, " sequences alive, more than the capacity of ",
                                  _sequenceCapacity, "; raising it to ", _sequenceCapacity * 2));
            _sequenceCapacity *= 2;
        }
    } else if (++_tweenCount > _tweenCapacity) {
        Log::Warning(Log::Cat("Tweens: ", _tweenCount, " tweens alive, more than the capacity of ",
                              _tweenCapacity, "; raising it to ", _tweenCapacity * 2));
        _tweenCapacity *= 2;
    }
    return r;
}

Tween TweenRunner::Create(std::unique_ptr<TweenDriver> driver, float duration, const Referable* target,
                          Ease ease) {
    TweenRecord& r = NewRecord(false);
    // A missing driver is replaced by an empty one, so every record that is not a sequence has a
    // driver. ShowCycle and Rewind use it without a null check.
    r.driver = driver ? std::move(driver) : std::make_unique<EmptyDriver>();
    // Negative and non-finite durations become 0, which Goto treats as finished on the first step
    // past the delay.
    r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    r.ease = ease;
    if (target) {
        r.hasTarget = true;
        r.target = target->Handle();
    }
    return Tween(TweenId{r.slot, r.serial});
}

Sequence TweenRunner::CreateSequence() {
    TweenRecord& r = NewRecord(true);
    // With a linear ease the children run at their own pace. Any other ease on a sequence bends
    // the whole timeline, not the single children.
    r.ease = Ease::Linear;
    return Sequence(TweenId{r.slot, r.serial});
}

TweenRecord* TweenRunner::Resolve(TweenId id) const {
    if (!id || id.slot >= _slots.size()) return nullptr;
    TweenRecord* r = _slots[id.slot].get();
    // A recycled slot carries a newer serial, so a stale id resolves to null instead of to the
    // slot's next user. Killed records are hidden at once, even before they are swept.
    if (!r || r->serial != id.serial || r->killed) return nullptr;
    return r;
}

void TweenRunner::Sweep() {
    _needsSweep = false;
    for (uint32_t slot = 1; slot < _slots.size(); ++slot) {
        TweenRecord* r = _slots[slot].get();
        if (r && r->killed && r->serial != 0) {
            // Release what the tween holds now (its callbacks may own resources), keep the slot.
            *r = TweenRecord{};
            _free.push_back(slot);
        }
    }
    // Must follow the loop above, which resets killed records to serial 0. Removal keeps the
    // remaining order, so updates still run in creation order.
    std::erase_if(_topLevel, [&](uint32_t slot) {
        const TweenRecord* r = _slots[slot].get();
        return r->serial == 0 || r->killed || r->parent != nullptr;
    });
}

// A tween without a target counts as alive here; whether its driver can still write is a separate
// check.
bool TweenRunner::TargetAlive(const TweenRecord& r) const {
    return !r.hasTarget || Referable::Resolve(r.target) != nullptr;
}

void TweenRunner::Call(TweenRecord& r, const std::function<void()>& fn, std::string_view which) {
    if (!fn) return;
    // A copy: the callback may replace the tween's callbacks while it runs.
    auto copy = fn;
    // Nothing thrown by a callback leaves this method, so one failing callback does not stop the
    // other tweens of the frame. The callback may have killed the record, so callers test that
    // before going on.
    try {
        copy();
    } catch (const std::exception& e) {
        Log::Error(Log::Cat("Tweens: ", which, " of ", Describe(r), " failed: ", e.what()));
    } catch (...) {
        Log::Error(Log::Cat("Tweens: ", which, " of ", Describe(r), " failed"));
    }
}

bool TweenRunner::CanConfigure(const TweenRecord& r, std::string_view what) const {
    // Touched is set by the first Goto, even when that step only spends delay time, so set-up is
    // already closed while a tween waits out its delay.
    if (r.touched || r.begun) {
        Log::Warning(Log::Cat("Tweens: ", what, " ignored: the ", Describe(r), " has already started"));
        return false;
    }
    return true;
}

// ---- the frame ----

void TweenRunner::Frame(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    BusyScope busy(*this);
    const Clock& clock = _world.GetClock();
    // Tweens made during this pass (by callbacks) are after `count` and wait for the next frame.
    const std::size_t count = _topLevel.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& r = *_slots[_topLevel[i]];
        if (r.serial == 0 || r.killed || r.parent || !r.playing || r.complete) continue;
        // Made while the old scene was being torn down (after its tweens were killed): it belongs to
        // that scene all the same.
        const bool orphan = !r.hasTarget && !r.persistent && r.sceneSerial != _world.ActiveSceneSerial();
        if (orphan || !TargetAlive(r)) {
            KillRecord(r, false);
            continue;
        }
        const double dt = static_cast<double>(r.unscaled ? clock.unscaledDeltaTime : clock.deltaTime) *
                          static_cast<double>(r.timeScale);
        // A negative time scale holds the tween still rather than playing it backward; only a
        // sequence drives its children back.
        Goto(r, r.time + std::max(0.0, dt));
    }
}

// Runs once per record, when the delay is over or when completion is forced. It returns false if
// the driver's destination is gone, in which case the record has been killed.
bool TweenRunner::Begin(TweenRecord& r) {
    if (r.driver && !r.driver->Alive()) {
        KillRecord(r, false);
        return false;
    }
    if (r.driver) r.driver->Begin(r.relative);
    r.begun = true;
    if (r.speedBased) {
        // Until this point the duration field holds a speed, and the distance is known only now
        // that the start value is captured. A distance of 10 at speed 4 becomes 2.5 seconds; a
        // speed of 0 gives zero length.
        const double speed = r.duration;
        const double distance = r.driver ? r.driver->Magnitude() : 0.0;
        r.duration = speed > 0 ? distance / speed : 0.0;
    }
    // Goto divides by the duration unless the tween has finished, and an endless tween never
    // finishes. Limiting it to one loop sends a zero length down the finished path.
    if (r.duration <= 0 && r.loops < 0) {
        Log::Warning(
            Log::Cat("Tweens: the ", Describe(r), " has no length and endless loops; it plays once"));
        r.loops = 1;
    }
    return true;
}

// Moves a record to absolute time t, delay included, in either direction. Frame calls it for
// top-level records and DriveChild for nested ones; CompleteRecord passes infinity, which is
// clamped to the end.
void TweenRunner::Goto(TweenRecord& r, double t) {
    r.touched = true;
    if (t < 0) t = 0;
    if (t < r.delay) {
        const bool wasRunning = r.begun && r.time >= r.delay;
        r.time = t;
        if (wasRunning) {
            // Driven back into its delay (by a sequence going backward): show the start.
            r.complete = false;
            r.cycle = 0;
            r.position = 0;
            ShowCycle(r, 0, 0.0);
        }
        return;
    }
    if (!r.begun && !Begin(r)) return;
    // Rewind does not clear this flag, so OnStart runs once in a record's life, however often it
    // is restarted.
    if (!r.startFired) {
        r.startFired = true;
        Call(r, r.onStart, "OnStart");
        if (r.killed) return;
    }

    const double full = FullDuration(r);
    t = std::min(t, r.delay + full);
    // Has to be worked out before the new time is stored. Equal times count as forward, so a
    // zero-length step can still complete.
    const bool forward = t >= r.time;
    r.time = t;
    const double e = t - r.delay;

    int cycle;
    double position;
    bool finished = false;
    // The exact end belongs to the last cycle, not to the start of one more. With duration 2 and 3
    // loops, 5 elapsed seconds are cycle 2 at position 1, while 6 are cycle 2 at position 2,
    // finished.
    if (r.loops >= 0 && e >= full) {
        cycle = r.loops - 1;
        position = r.duration;
        finished = true;
    } else {
        const double c = std::floor(e / r.duration);
        // An endless tween with a tiny duration can count more cycles than an int holds, so the
        // number is capped before the cast.
        cycle = c > static_cast<double>(std::numeric_limits<int>::max() - 1)
                    ? std::numeric_limits<int>::max() - 1
                    : static_cast<int>(c);
        position = std::max(0.0, e - static_cast<double>(cycle) * r.duration);
    }

    if (forward) {
        while (r.cycle < cycle) {
            // Leave each cycle through its end, so every step completes in order.
            ShowCycle(r, r.cycle, r.duration);
            if (r.killed) return;
            Call(r, r.onStepComplete, "OnStepComplete");
            if (r.killed) return;
            ++r.cycle;
            // The next cycle plays the timeline from 0 again, so children and callbacks must be
            // reset first. A yoyo sequence skips this because its next cycle starts where this one
            // ended.
            if (r.isSequence && r.loopType != LoopType::Yoyo) RewindChildren(r);
        }
    } else {
        // Going backward jumps straight to the new cycle without step callbacks, and clearing the
        // flag lets completion fire again on the next way forward.
        r.complete = false;
    }
    r.cycle = cycle;
    r.position = position;
    ShowCycle(r, cycle, position);
    if (r.killed) return;
    Call(r, r.onUpdate, "OnUpdate");
    if (r.killed) return;
    // The last cycle was not left through the loop above, so its step callback is due here, before
    // OnComplete.
    if (finished && !r.complete) {
        r.complete = true;
        Call(r, r.onStepComplete, "OnStepComplete");
        if (r.killed) return;
        Call(r, r.onComplete, "OnComplete");
        if (r.killed) return;
        // A nested tween stays alive after completing because its sequence may rewind it or drive
        // it back. With autoKill off, a top-level one stays too, and Frame skips it while it is
        // complete.
        if (!r.parent && r.autoKill) KillRecord(r, false);
    }
}

void TweenRunner::ShowCycle(TweenRecord& r, int cycle, double position) {
    // A zero-length cycle shows its end value.
    float x = r.duration > 0 ? static_cast<float>(position / r.duration) : 1.0f;
    const bool backward = r.loopType == LoopType::Yoyo && (cycle % 2 == 1);
    // Progress is mirrored before easing, so the way back retraces the same values. In cycle 1 of
    // duration 2, position 0.5 gives x = 0.25 and then 0.75.
    if (backward) x = 1.0f - x;
    const float eased = Eased(r, x);
    if (!r.isSequence) {
        if (!r.driver->Alive()) {
            KillRecord(r, false);
            return;
        }
        r.driver->Apply(eased, r.loopType == LoopType::Incremental ? cycle : 0);
        return;
    }
    // An overshooting ease cannot leave the timeline: 1.1 on a 4 second sequence gives 4.4, held
    // at 4.
    const double target = std::clamp(static_cast<double>(eased) * r.duration, 0.0, r.duration);
    MoveTimeline(r, target, !backward);
}

// ---- sequences ----

void TweenRunner::MoveTimeline(TweenRecord& seq, double to, bool forwardHint) {
    const double from = seq.timelinePosition;
    // When the position does not change, the direction comes from the loop, so callbacks at the
    // very start of a timeline still fire.
    const bool forward = to > from || (to == from && forwardHint);
    // Cut the move at every start and end of a child in between, so callbacks and completions happen
    // in timeline order even when one frame crosses many of them.
    std::vector<double> cuts;
    // Both ends are left out: the start has been reached already and the target is appended once
    // after sorting.
    auto between = [&](double b) { return forward ? (b > from && b < to) : (b < from && b > to); };
    for (const SequenceEntry& entry : seq.entries) {
        if (between(entry.start)) cuts.push_back(entry.start);
        if (between(entry.start + entry.span)) cuts.push_back(entry.start + entry.span);
    }
    if (forward)
        std::sort(cuts.begin(), cuts.end());
    else
        std::sort(cuts.begin(), cuts.end(), std::greater<>());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    cuts.push_back(to);
    double at = from;
    for (double next : cuts) {
        StepTimeline(seq, at, next, forward);
        if (seq.killed) return;
        // Stored after each step, so the position reflects how far the children have really been
        // driven.
        seq.timelinePosition = next;
        at = next;
    }
}

void TweenRunner::StepTimeline(TweenRecord& seq, double from, double to, bool forward) {
    // Callbacks due at the starting point run before the children move, and those at the end point
    // after the children have arrived there.
    FireCallbacks(seq, from, forward);
    if (seq.killed) return;
    // Index loops: callbacks may add entries to other sequences, never to this running one.
    const std::size_t n = seq.entries.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Entries keep insertion order, or the reverse when going backward. If children overlap on
        // one value, the last inserted wins forward and the first inserted wins on the way back.
        SequenceEntry& entry = seq.entries[forward ? k : n - 1 - k];
        if (entry.callback) continue;
        DriveChild(entry, to, forward);
        if (seq.killed) return;
    }
    FireCallbacks(seq, to, forward);
}

void TweenRunner::FireCallbacks(TweenRecord& seq, double at, bool forward) {
    const std::size_t n = seq.entries.size();
    for (std::size_t k = 0; k < n; ++k) {
        SequenceEntry& entry = seq.entries[forward ? k : n - 1 - k];
        if (!entry.callback) continue;
        // The fired flag lets a callback run once per direction. One at 1 second runs when the
        // timeline reaches 1 and again when it comes back to 1, which clears the flag for the next
        // forward pass.
        const bool due = forward ? (!entry.fired && entry.start <= at) : (entry.fired && entry.start >= at);
        if (!due) continue;
        entry.fired = forward;
        Call(seq, entry.callback, "a sequence callback");
        if (seq.killed) return;
    }
}

void TweenRunner::DriveChild(SequenceEntry& entry, double position, bool forward) {
    TweenRecord* c = entry.child;
    // An entry keeps a plain pointer, and the record behind it may have been killed and reused
    // since. The serial tells whether it is still the same child.
    if (!c || c->serial != entry.childSerial || c->killed) return;
    if (!TargetAlive(*c)) {
        KillRecord(*c, false);
        return;
    }
    // Local time includes the child's delay. A child entered at 2 with span 3 is at local 2 when
    // the timeline is at 4, and stays at 0 until the timeline passes 2.
    const double local = std::clamp(position - entry.start, 0.0, entry.span);
    if (forward) {
        // A zero-length child has local time 0 both before and after its start, so comparing times
        // cannot show that it is due; its complete flag decides instead.
        const bool zeroLengthDue = entry.span <= 0 && position >= entry.start && !c->complete;
        if (local > c->time || zeroLengthDue) Goto(*c, local);
    } else {
        if (local < c->time) {
            Goto(*c, local);
        } else if (entry.span <= 0 && position < entry.start && c->complete) {
            c->complete = false;  // passed backward: it fires again on the next forward pass
        }
    }
}

// Returns a record to time 0 without running callbacks. The captured start value is kept and the
// delay has to pass again; a record that has not begun has written nothing, so only its clock is
// reset.
void TweenRunner::Rewind(TweenRecord& r) {
    r.complete = false;
    if (!r.begun) {
        r.time = 0;
        return;
    }
    r.time = 0;
    r.cycle = 0;
    r.position = 0;
    if (r.isSequence) {
        RewindChildren(r);
    } else if (r.driver->Alive()) {
        r.driver->Apply(Eased(r, 0.0f), 0);
    }
}

void TweenRunner::RewindChildren(TweenRecord& seq) {
    // Runs backward so that the earliest entry writes last. If A moves x from 0 to 5 and B from 5
    // to 9, B puts back 5 and then A puts back 0; the other order would leave x at 5.
    for (auto it = seq.entries.rbegin(); it != seq.entries.rend(); ++it) {
        it->fired = false;
        TweenRecord* c = it->child;
        if (c && c->serial == it->childSerial && !c->killed) Rewind(*c);
    }
    seq.timelinePosition = 0;
}

bool TweenRunner::SequenceInsert(TweenRecord& seq, double at, TweenRecord& child, bool prepend) {
    if (!CanConfigure(seq, "adding to a sequence")) return false;
    if (&seq == &child) {
        Log::Warning("Tweens: a sequence cannot contain itself");
        return false;
    }
    // Walks up the ancestors, since a loop in the parent chain would make the recursive driving
    // and rewinding endless.
    for (const TweenRecord* p = seq.parent; p; p = p->parent) {
        if (p == &child) {
            Log::Warning("Tweens: a sequence cannot contain a sequence it belongs to");
            return false;
        }
    }
    if (child.parent) {
        Log::Warning(Log::Cat("Tweens: the ", Describe(child), " is already in a sequence"));
        return false;
    }
    // The outer sequence measured this one's span when it was inserted, and a later change would
    // not reach that stored value.
    if (seq.parent) {
        Log::Warning("Tweens: a sequence cannot change once it is inside another sequence");
        return false;
    }
    if (!CanConfigure(child, "adding to a sequence")) return false;
    // An endless child would have no finite span to place on the timeline.
    if (child.loops < 0) {
        Log::Warning(
            Log::Cat("Tweens: the ", Describe(child), " loops for ever; inside a sequence it plays once"));
        child.loops = 1;
    }
    // A speed becomes a duration only in Begin, which is too late here because the span is
    // measured now.
    if (child.speedBased) {
        Log::Warning(Log::Cat("Tweens: the ", Describe(child),
                              " is speed-based; inside a sequence its duration is read as seconds"));
        child.speedBased = false;
    }
    at = std::max(0.0, at);
    SequenceEntry entry;
    entry.span = Span(child);
    entry.child = &child;
    entry.childSerial = child.serial;
    if (prepend) {
        // Everything already present shifts by the new span: entries at 0 and 1 move to 2 and 3
        // when a 2 second child is put in front.
        for (SequenceEntry& e : seq.entries) e.start += entry.span;
        seq.duration += entry.span;
        seq.lastInsertStart = 0;
        entry.start = 0;
        seq.entries.insert(seq.entries.begin(), std::move(entry));
    } else {
        entry.start = at;
        // The duration is the latest end of any entry, so an insert that overlaps existing
        // children may leave it unchanged.
        seq.duration = std::max(seq.duration, at + entry.span);
        seq.lastInsertStart = at;
        seq.entries.push_back(std::move(entry));
    }
    child.parent = &seq;
    child.playing = true;
    _needsSweep = true;  // leaves the top-level list at the next sweep; the frame skips it till then
    return true;
}

bool TweenRunner::SequenceInsertCallback(TweenRecord& seq, double at, std::function<void()> fn) {
    if (!CanConfigure(seq, "adding a callback to a sequence")) return false;
    if (seq.parent) {
        Log::Warning("Tweens: a sequence cannot change once it is inside another sequence");
        return false;
    }
    SequenceEntry entry;
    entry.start = std::max(0.0, at);
    // A set function is what marks a callback entry, so an empty one is replaced by a function
    // that does nothing.
    entry.callback = fn ? std::move(fn) : std::function<void()>([] {});
    // A callback has no span, but the timeline must reach far enough to fire it.
    seq.duration = std::max(seq.duration, entry.start);
    seq.entries.push_back(std::move(entry));
    return true;
}

bool TweenRunner::SequenceAddInterval(TweenRecord& seq, double seconds, bool prepend) {
    if (!CanConfigure(seq, "adding an interval to a sequence")) return false;
    if (seq.parent) {
        Log::Warning("Tweens: a sequence cannot change once it is inside another sequence");
        return false;
    }
    seconds = std::max(0.0, seconds);
    // Prepending moves the entries and the start remembered for Join together. Appending only
    // lengthens the timeline, which leaves a gap at its end.
    if (prepend) {
        for (SequenceEntry& e : seq.entries) e.start += seconds;
        seq.lastInsertStart += seconds;
    }
    seq.duration += seconds;
    return true;
}

// ---- controls ----

void TweenRunner::PlayRecord(TweenRecord& r) {
    if (r.parent) {
        Log::Warning(Log::Cat("Tweens: Play ignored: the ", Describe(r), " is driven by its sequence"));
        return;
    }
    // This does not rewind: a tween that is complete stays at its end until it is restarted.
    r.playing = true;
}

void TweenRunner::PauseRecord(TweenRecord& r) {
    if (r.parent) {
        Log::Warning(Log::Cat("Tweens: Pause ignored: the ", Describe(r), " is driven by its sequence"));
        return;
    }
    r.playing = false;
}

void TweenRunner::RestartRecord(TweenRecord& r) {
    if (r.parent) {
        Log::Warning(Log::Cat("Tweens: Restart ignored: the ", Describe(r), " is driven by its sequence"));
        return;
    }
    BusyScope busy(*this);
    Rewind(r);
    r.playing = true;
}

void TweenRunner::CompleteRecord(TweenRecord& r) {
    if (r.killed || r.complete) return;
    BusyScope busy(*this);
    if (!TargetAlive(r)) {
        KillRecord(r, false);
        return;
    }
    // Begin may change the loops and the duration, so it has to run before the loop count is read
    // below. It also skips any delay that is left.
    if (!r.begun && !Begin(r)) return;
    // An endless tween completes the cycle it is in.
    if (r.loops < 0) r.loops = r.cycle + 1;
    Goto(r, kForever);
    // A nested tween that was completed on its own leaves its sequence, which would otherwise drive it
    // back from its end.
    if (!r.killed && r.parent) KillRecord(r, false);
}

void TweenRunner::KillRecord(TweenRecord& r, bool complete) {
    if (r.killed) return;
    // If this is the outermost scope, the record is reset when it closes, so a caller without a
    // scope of its own must not use the record after this returns.
    BusyScope busy(*this);
    if (complete && !r.complete) {
        CompleteRecord(r);
        // Completing may already have killed the record, through autoKill or because it was
        // nested.
        if (r.killed) return;
    }
    // Set before children and OnKill are handled, so a second kill from inside a callback returns
    // at once and handles no longer resolve to this record.
    r.killed = true;
    r.playing = false;
    if (r.isSequence)
        --_sequenceCount;
    else
        --_tweenCount;
    if (r.isSequence) {
        for (SequenceEntry& e : r.entries) {
            // Children are killed without completing; if completion was asked for, the sequence
            // has already driven them to their end.
            if (e.child && e.child->serial == e.childSerial && !e.child->killed) KillRecord(*e.child, false);
        }
    }
    Call(r, r.onKill, "OnKill");
    _needsSweep = true;
}

// ---- queries and group operations ----

std::vector<TweenId> TweenRunner::Matching(const Referable* target) const {
    // Ids are gathered instead of records, so callers can kill while walking the list. A null
    // target matches nothing, not the tweens without a target.
    std::vector<TweenId> ids;
    if (!target) return ids;
    const HandleId h = target->Handle();
    for (uint32_t slot = 1; slot < _slots.size(); ++slot) {
        const TweenRecord* r = _slots[slot].get();
        if (r && r->serial != 0 && !r->killed && r->hasTarget && r->target == h)
            ids.push_back({r->slot, r->serial});
    }
    return ids;
}

int TweenRunner::Kill(const Referable* target, bool complete) {
    BusyScope busy(*this);
    int n = 0;
    for (TweenId id : Matching(target)) {
        // Resolved again because an earlier kill may have taken this one along, as a sequence does
        // with its children. Such tweens are not counted.
        if (TweenRecord* r = Resolve(id)) {
            KillRecord(*r, complete);
            ++n;
        }
    }
    return n;
}

int TweenRunner::Complete(const Referable* target) {
    BusyScope busy(*this);
    int n = 0;
    for (TweenId id : Matching(target)) {
        TweenRecord* r = Resolve(id);
        // A finished tween kept alive with autoKill off is passed over and not counted.
        if (!r || r->complete) continue;
        CompleteRecord(*r);
        ++n;
    }
    return n;
}

int TweenRunner::KillById(std::string_view id, bool complete) {
    BusyScope busy(*this);
    std::vector<TweenId> ids;
    for (uint32_t slot = 1; slot < _slots.size(); ++slot) {
        const TweenRecord* r = _slots[slot].get();
        if (r && r->serial != 0 && !r->killed && r->id == id) ids.push_back({r->slot, r->serial});
    }
    int n = 0;
    for (TweenId t : ids) {
        if (TweenRecord* r = Resolve(t)) {
            KillRecord(*r, complete);
            ++n;
        }
    }
    return n;
}

int TweenRunner::KillAll(bool complete) {
    BusyScope busy(*this);
    // Collected before the first kill, so tweens made by OnKill or OnComplete callbacks are left
    // alone.
    std::vector<TweenId> ids;
    for (uint32_t slot = 1; slot < _slots.size(); ++slot) {
        const TweenRecord* r = _slots[slot].get();
        // Top-level ones only: sequences take their children with them.
        if (r && r->serial != 0 && !r->killed && !r->parent) ids.push_back({r->slot, r->serial});
    }
    int n = 0;
    for (TweenId t : ids) {
        if (TweenRecord* r = Resolve(t)) {
            KillRecord(*r, complete);
            ++n;
        }
    }
    return n;
}

int TweenRunner::CompleteShakes(const Transform* transform, int channel) {
    BusyScope busy(*this);
    std::vector<TweenId> ids;
    for (uint32_t slot = 1; slot < _slots.size(); ++slot) {
        const TweenRecord* r = _slots[slot].get();
        if (r && r->serial != 0 && !r->killed && !r->isSequence && r->driver &&
            r->driver->Shakes(transform, channel))
            ids.push_back({r->slot, r->serial});
    }
    int n = 0;
    for (TweenId t : ids) {
        if (TweenRecord* r = Resolve(t)) {
            // Completing first lets the driver write its end value before it goes; nested shakes
            // are included.
            KillRecord(*r, true);
            ++n;
        }
    }
    return n;
}

bool TweenRunner::IsTweening(const Referable* target, bool playingOnly) const {
    for (TweenId id : Matching(target)) {
        const TweenRecord* r = Resolve(id);
        // Tweens still waiting in their delay count as tweening, finished ones do not.
        if (!r || r->complete) continue;
        if (!playingOnly) return true;
        // Nested tweens play while their outermost sequence plays.
        const TweenRecord* top = r;
        while (top->parent) top = top->parent;
        if (top->playing && !top->complete) return true;
    }
    return false;
}

int TweenRunner::PlayingCount() const {
    int n = 0;
    for (uint32_t slot : _topLevel) {
        const TweenRecord* r = _slots[slot].get();
        // Nested records can stay in the top-level list until the next sweep, hence the parent
        // check.
        if (r->serial != 0 && !r->killed && !r->parent && r->playing && !r->complete) ++n;
    }
    return n;
}

void TweenRunner::SetCapacity(int tweens, int sequences) {
    // At least 1, because doubling a capacity of 0 would never raise it.
    _tweenCapacity = std::max(1, tweens);
    _sequenceCapacity = std::max(1, sequences);
    const auto total = static_cast<std::size_t>(_tweenCapacity + _sequenceCapacity + 1);
    // Room only grows; a smaller capacity lowers the warning threshold and frees nothing.
    if (_slots.capacity() < total) _slots.reserve(total);
    if (_topLevel.capacity() < total) _topLevel.reserve(total);
}

// ---- scene changes ----

void TweenRunner::OnSceneUnloading() {
    BusyScope busy(*this);
    std::vector<TweenId> doomed;
    for (uint32_t slot = 1; slot < _slots.size(); ++slot) {
        const TweenRecord* r = _slots[slot].get();
        if (!r || r->serial == 0 || r->killed) continue;
        bool dies;
        if (r->hasTarget) {
            const Referable* target = Referable::Resolve(r->target);
            const Object* object = target ? ObjectOf(target) : nullptr;
            // A target that is neither an object nor a component has no scene object to go with,
            // so its tween survives. A nested tween with a dying target is killed alone; its
            // sequence keeps the empty stretch of time.
            dies = !target || (object && !object->IsPersistent());
        } else {
            // A nested tween without a target lives and dies with its sequence.
            dies = !r->parent && !r->persistent;
        }
        if (dies) doomed.push_back({r->slot, r->serial});
    }
    for (TweenId id : doomed)
        if (TweenRecord* r = Resolve(id)) KillRecord(*r, false);
}

void TweenRunner::OnShutdown() {
    // Persistent tweens are killed as well, and OnKill still runs, but nothing is completed.
    KillAll(false);
}

}  // namespace engine
