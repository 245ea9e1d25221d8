/*
 * Turns each timeline call into a request to the runner, which owns the records; the handle itself
 * holds no timeline. A call does nothing to the timeline unless the sequence, and the tween if one
 * is given, still resolve. Each method returns a copy of the handle with the same id, so chained
 * calls reach the same sequence.
 */
#include "engine/tween/Sequence.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

namespace {

TweenRecord* ChildRecord(const TweenHandle& h) {
    TweenRunner* runner = TweenRunner::Existing();
    TweenRecord* r = runner ? runner->Resolve(h.Id()) : nullptr;
    if (!r) Log::Warning("Tweens: a sequence was given a tween that is no longer active; it is left out");
    return r;
}

}  // namespace

Sequence Sequence::Append(const TweenHandle& tween) {
    TweenRecord* s = Record();
    TweenRecord* c = ChildRecord(tween);
    // A record that resolved proves that the runner exists, so Existing() needs no check of its
    // own here.
    if (s && c) TweenRunner::Existing()->SequenceInsert(*s, s->duration, *c);
    return *this;
}

Sequence Sequence::Prepend(const TweenHandle& tween) {
    TweenRecord* s = Record();
    TweenRecord* c = ChildRecord(tween);
    // The last argument is what sets this apart from Insert at time 0, which leaves the other
    // entries where they are.
    if (s && c) TweenRunner::Existing()->SequenceInsert(*s, 0.0, *c, true);
    return *this;
}

Sequence Sequence::Insert(float atTime, const TweenHandle& tween) {
    TweenRecord* s = Record();
    TweenRecord* c = ChildRecord(tween);
    if (s && c) TweenRunner::Existing()->SequenceInsert(*s, atTime, *c);
    return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) {
    TweenRecord* s = Record();
    TweenRecord* c = ChildRecord(tween);
    // Uses the last start, not the end: after appending 2 s and then 1 s, a joined tween starts at
    // 2.
    if (s && c) TweenRunner::Existing()->SequenceInsert(*s, s->lastInsertStart, *c);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    if (TweenRecord* s = Record()) TweenRunner::Existing()->SequenceAddInterval(*s, seconds, false);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
    if (TweenRecord* s = Record()) TweenRunner::Existing()->SequenceAddInterval(*s, seconds, true);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenRecord* s = Record())
        TweenRunner::Existing()->SequenceInsertCallback(*s, s->duration, std::move(fn));
    return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (TweenRecord* s = Record()) TweenRunner::Existing()->SequenceInsertCallback(*s, atTime, std::move(fn));
    return *this;
}

}  // namespace engine
