// Sequences: placement on the timeline, callback and completion order, loops, eases, nesting, and
// what happens to a sequence when one of its tweens is killed or completed from outside.
#include "TweenFixture.h"

namespace engine {
namespace {

// Runs sequences against three plain floats and collects what happens in events, so that a test
// can compare the order of starts, callbacks and completions as one list.
class SequenceTiming : public TweenFixture {
  protected:
    // A linear tween of a named value that reports its start and completion.
    Tween Track(const std::string& name, float& v, float to, float duration) {
        // The value is captured by reference and must outlive the tween, while the name is copied
        // into the callbacks. Linear easing makes the expected values simple fractions of the
        // elapsed time.
        return Tweens::ToFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { events.push_back(name + " start"); })
            .OnComplete([this, name] { events.push_back(name + " complete"); });
    }
    float a = 0, b = 0, c = 0;
};

TEST_F(SequenceTiming, AppendJoinInsertAndIntervalsPlaceTheirEntries) {
    Sequence s = Tweens::NewSequence();
    s.Append(Track("a", a, 1.0f, 0.5f))           // 0.0 - 0.5
        .Join(Track("b", b, 1.0f, 0.25f))         // 0.0 - 0.25
        .AppendInterval(0.25f)                    // 0.5 - 0.75
        .Insert(0.6f, Track("c", c, 1.0f, 0.2f))  // 0.6 - 0.8
        .PrependInterval(0.1f);                   // everything 0.1 later
    // The last end counts, not the last entry added: c ends at 0.6 + 0.2 = 0.8, after the
    // interval's 0.75, and the prepended 0.1 makes 0.9.
    EXPECT_FLOAT_EQ(s.Duration(), 0.9f);
    Run(0.05f);
    EXPECT_TRUE(events.empty()) << "the prepended interval comes first";
    Run(0.1f);  // 0.15
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "b start"}));
    Run(0.5f);  // 0.65
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 0.0f) << "c starts at 0.7";
    Run(0.1f);  // 0.75
    // c runs from 0.7 to 0.9, so at 0.75 it is about a quarter of the way.
    EXPECT_GT(c, 0.0f);
    EXPECT_LT(c, 1.0f);
}

TEST_F(SequenceTiming, InsertedTweensStartAtTheirTime) {
    Sequence s = Tweens::NewSequence();
    s.Insert(0.5f, Track("a", a, 1.0f, 0.5f));
    Frames(29);  // 0.483 s
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(a, 0.0f);
    Frames(2);  // 0.517 s
    EXPECT_EQ(events, std::vector<std::string>{"a start"});
    // 31 frames are 0.517 s, which leaves 0.017 s of the 0.5 s tween, about 0.033. The tween
    // counts from its place on the timeline, not from the frame that first reached it.
    EXPECT_NEAR(a, (31.0f / 60.0f - 0.5f) / 0.5f, 1e-3f);
}

TEST_F(SequenceTiming, OneBigStepKeepsCallbacksAndCompletionsInTimelineOrder) {
    Sequence s = Tweens::NewSequence();
    s.Insert(0.0f, Track("long", a, 1.0f, 0.3f))  // ends last
        .Insert(0.05f, Track("short", b, 1.0f, 0.05f))
        .InsertCallback(0.0f, [this] { events.push_back("cb 0"); })
        .InsertCallback(0.2f, [this] { events.push_back("cb 0.2"); })
        .AppendCallback([this] { events.push_back("cb end"); })
        .OnStart([this] { events.push_back("seq start"); })
        .OnComplete([this] { events.push_back("seq complete"); });
    // Stepping past the end at 0.3 forces the sequence to sort out the order by itself, as no
    // frame boundary separates the events.
    world.Frame(0.32f);  // the whole sequence in one frame
    // "short" runs from 0.05 to 0.1, so it begins and ends before the callback at 0.2. At equal
    // times, "cb 0" comes before the start of "long", and "cb end" after its completion at 0.3.
    EXPECT_EQ(events,
              (std::vector<std::string>{"seq start", "cb 0", "long start", "short start", "short complete",
                                        "cb 0.2", "long complete", "cb end", "seq complete"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(SequenceTiming, CompletingTheSequenceRunsEverythingInOrder) {
    Sequence s = Tweens::NewSequence();
    s.Append(Track("a", a, 1.0f, 1.0f))
        .AppendCallback([this] { events.push_back("between"); })
        .Append(Track("b", b, 2.0f, 1.0f))
        .OnComplete([this] { events.push_back("seq complete"); });
    // Three frames are enough to start a but not to finish it, so Complete has to finish a running
    // tween and run a whole one that has not begun.
    Frames(3);
    s.Complete();
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a complete", "between", "b start", "b complete",
                                                "seq complete"}));
    EXPECT_EQ(b, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTiming, ChildrenCannotBePlayedOnTheirOwnOrJoinTwice) {
    Tween t = Track("a", a, 1.0f, 0.5f);
    Sequence s = Tweens::NewSequence();
    s.Append(t);
    Sequence other = Tweens::NewSequence();
    // The tween stays with its first sequence; the refused append adds no length to the second,
    // hence the duration of 0 below.
    other.Append(t);
    EXPECT_TRUE(log.Contains("already in a sequence"));
    t.Pause();
    EXPECT_TRUE(log.Contains("driven by its sequence"));
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    EXPECT_TRUE(t.IsPlaying()) << "it plays as its sequence plays";
    s.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // A started sequence takes no more entries.
    s.Play();
    Frames(2);
    // Refused because the frames above have started the sequence, so its length stays at the 0.5
    // of its single tween.
    s.AppendInterval(1.0f);
    EXPECT_TRUE(log.Contains("already started"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

TEST_F(SequenceTiming, RestartLoopsRewindTheChildrenAndYoyoEndsAtTheStart) {
    int aStarts = 0, aCompletes = 0, cycles = 0;
    Sequence restart = Tweens::NewSequence();
    restart
        .Append(Tweens::ToFloat([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.2f)
                    .SetEase(Ease::Linear)
                    .OnStart([&] { ++aStarts; })
                    .OnComplete([&] { ++aCompletes; }))
        .SetLoops(3)
        .OnStepComplete([&] { ++cycles; });
    Frames(18);  // 0.3 s: half-way into the second cycle
    EXPECT_NEAR(a, 0.5f, 0.05f);
    // 0.65 s in all, past the three cycles of 0.2 s.
    Run(0.35f);
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(aCompletes, 3) << "a completes in every cycle";
    EXPECT_EQ(aStarts, 1) << "OnStart runs once in a tween's life";
    // A restart loop rewinds between cycles but not after the last, so the value rests at the end.
    EXPECT_EQ(a, 1.0f);

    Sequence yoyo = Tweens::NewSequence();
    int between = 0;
    yoyo.Append(Tweens::ToFloat([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++between; })
        .Append(Tweens::ToFloat([&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(24);  // 0.4 s: both at their end
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 1.0f, 1e-4f);
    // One pass takes 0.4 s. On the way back c runs first, from 0.4 to 0.6, so at 0.5 it is
    // half-way while b still waits at 1.
    Frames(6);  // 0.5 s: on the way back, c half-way
    EXPECT_NEAR(c, 0.5f, 0.05f);
    EXPECT_EQ(b, 1.0f);
    Run(0.35f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(between, 2) << "the callback runs on the way there and on the way back";
}

TEST_F(SequenceTiming, AnEaseOnTheSequenceWarpsItsTimeline) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::ToFloat([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    // Half of the one second: InQuad turns 0.5 into 0.5 * 0.5 = 0.25. The child is linear, so the
    // bend comes from the sequence alone.
    Frames(30);
    EXPECT_NEAR(a, 0.25f, 0.02f);
}

TEST_F(SequenceTiming, NestedSequencesAndDelaysOfChildren) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(Track("inner", a, 1.0f, 0.2f)).AppendCallback([this] { events.push_back("inner cb"); });
    Sequence outer = Tweens::NewSequence();
    outer.Append(Track("first", b, 1.0f, 0.2f).SetDelay(0.1f)).Append(inner).OnComplete([this] {
        events.push_back("outer complete");
    });
    // The child's delay counts towards the length: 0.1 + 0.2 for the first tween, then 0.2 for the
    // inner sequence.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    Run(0.55f);
    EXPECT_EQ(events, (std::vector<std::string>{"first start", "first complete", "inner start",
                                                "inner complete", "inner cb", "outer complete"}));
}

TEST_F(SequenceTiming, AChildKilledByTargetLeavesTheSequenceRunning) {
    // Zones fly in as one sequence; a hit zone has its tweens completed and is punched, while the
    // others keep flying and the sequence still completes.
    Object* hit = Make("hit");
    Object* other = Make("other");
    bool done = false;
    Sequence intro = Tweens::NewSequence();
    intro.Insert(0.0f, Tweens::Move(hit->GetTransform(), Vec3(0, 5, 0), 1.0f))
        .Insert(0.0f, Tweens::Move(other->GetTransform(), Vec3(5, 0, 0), 1.0f))
        .OnComplete([&] { done = true; });
    Frames(20);
    // The count of 1 covers just the hit object's own tween; the one for the other object keeps
    // running inside the sequence.
    EXPECT_EQ(Tweens::Complete(hit), 1);
    EXPECT_EQ(hit->GetTransform().Position(), Vec3(0, 5, 0));
    EXPECT_FALSE(Tweens::IsTweening(hit));
    // A punch returns to where it began, so the scale must be back at 1 in the end, while the
    // position set by the completed move stays untouched.
    Tweens::PunchScale(hit->GetTransform(), Vec3(0.1f), 0.1f);
    Run(1.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(other->GetTransform().Position(), Vec3(5, 0, 0));
    EXPECT_EQ(hit->GetTransform().Position(), Vec3(0, 5, 0)) << "the sequence no longer drives the hit zone";
    EXPECT_EQ(hit->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(SequenceTiming, KillingASequenceKillsItsChildrenAndAFreedChildIsSkipped) {
    Object* o = Make();
    bool childKilled = false;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Move(o->GetTransform(), Vec3(1), 0.5f).OnKill([&] {
         childKilled = true;
     })).Append(Track("after", a, 1.0f, 0.2f));
    Frames(5);
    // Five frames are about 0.08 s, so the object goes in the middle of its 0.5 s move. The move's
    // tween has to be killed with it, as there is no transform left to write to.
    world.Destroy(o);
    Run(0.8f);
    EXPECT_TRUE(childKilled);
    EXPECT_EQ(a, 1.0f) << "the rest of the sequence plays on";

    bool killed = false;
    Sequence s2 = Tweens::NewSequence();
    Tween child = Track("child", b, 1.0f, 1.0f).OnKill([&] { killed = true; });
    s2.Append(child);
    Frames(2);
    s2.Kill();
    EXPECT_TRUE(killed);
    EXPECT_FALSE(child.IsActive());
    // Counts the first sequence too: it has played to its end and must be gone, just like the
    // killed one.
    EXPECT_EQ(Tweens::SequenceCount(), 0);
}

TEST_F(SequenceTiming, ACallbackCanKillItsOwnSequence) {
    Sequence s = Tweens::NewSequence();
    // The handle is captured by reference, so s must outlive the callback. The kill arrives while
    // the sequence is being stepped, and the step must then stop before it starts the next tween.
    s.AppendCallback([&] {
         events.push_back("kill");
         s.Kill();
     }).Append(Track("never", a, 1.0f, 0.2f));
    Run(0.5f);
    EXPECT_EQ(events, std::vector<std::string>{"kill"});
    EXPECT_EQ(a, 0.0f);
}

TEST_F(SequenceTiming, AnEmptySequenceCompletesOnItsFirstStep) {
    bool done = false;
    // The sequence has no length, so there is no time to wait for. Even so the callback does not
    // run while being added, but with the first frame, which leaves room to attach OnComplete.
    Tweens::NewSequence().AppendCallback([&] { events.push_back("cb"); }).OnComplete([&] { done = true; });
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(events, std::vector<std::string>{"cb"});
}

}  // namespace
}  // namespace engine
