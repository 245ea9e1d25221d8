#pragma once
// A handle to a sequence: tweens and callbacks laid out on one timeline and played as one tween.
//
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Move(t, a, 0.7f)).AppendInterval(0.2f).AppendCallback([] { ... });
//   s.Insert(0.0f, Tweens::Scale(t, 1.0f, 1.0f)).OnComplete([] { ... });
//
// The timeline is built before the sequence starts; tweens put into it stop playing on their own and
// are driven by the sequence (their delay is part of their place on the timeline). Callbacks run in
// timeline order, also when one frame crosses several of them; children complete before the sequence.
// Sequences ease linearly unless told otherwise. An incremental loop on a sequence restarts it.
#include <functional>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenControls.h"

namespace engine {

class Sequence : public TweenControls<Sequence> {
  public:
    using TweenControls<Sequence>::TweenControls;

    // At the end of the timeline.
    Sequence Append(const TweenHandle& tween);
    // At the start, moving everything else later by its length.
    Sequence Prepend(const TweenHandle& tween);
    // At a time from the start of the timeline (other entries are not moved).
    Sequence Insert(float atTime, const TweenHandle& tween);
    // At the same time as the last tween appended, prepended, inserted or joined.
    Sequence Join(const TweenHandle& tween);
    Sequence AppendInterval(float seconds);
    Sequence PrependInterval(float seconds);
    Sequence AppendCallback(std::function<void()> fn);
    Sequence InsertCallback(float atTime, std::function<void()> fn);

    operator Tween() const { return Tween(_id); }
};

}  // namespace engine
