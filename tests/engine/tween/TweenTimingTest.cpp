// Timing of single tweens: delays and callback order, loops, from and relative, clocks, kill and
// complete, targets, handles, capacity, delayed calls and scene changes.
#include <stdexcept>

#include "TweenFixture.h"

namespace engine {
namespace {

// Checks the timing rules of single tweens by running a small tween and comparing the value it
// writes, the callbacks it fires and the state of its handle at chosen frames. Value() tweens the
// fixture's own float linearly, so a result can be worked out from elapsed time; other tests use
// locals, transforms or delayed calls. Time passes only through Frames and Run, which lets a test
// change the clock, pause, kill or destroy between frames.
class TweenTiming : public TweenFixture {
  protected:
    float value = 0.0f;
    // The start is not passed in: it comes from the getter, so a test that needs one other than 0
    // sets the float beforehand.
    Tween Value(float to, float duration) {
        return Tweens::ToFloat([this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTiming, DelayThenStartThenUpdatesThenCompletionInOrder) {
    Value(10.0f, 0.5f)
        .SetDelay(0.5f)
        .OnStart([&] { events.push_back("start@" + std::to_string(value)); })
        .OnUpdate([&] {
            if (events.empty() || events.back() != "update") events.push_back("update");
        })
        .OnStepComplete([&] { events.push_back("step"); })
        .OnComplete([&] { events.push_back("complete"); })
        .OnKill([&] { events.push_back("kill"); });

    Run(0.45f);
    EXPECT_TRUE(events.empty()) << "nothing runs during the delay";
    EXPECT_EQ(value, 0.0f);
    Run(0.1f);
    ASSERT_FALSE(events.empty());
    // OnStart runs before the first value is written.
    EXPECT_EQ(events.front(), "start@0.000000");
    EXPECT_GT(value, 0.0f);
    Run(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start@0.000000", "update", "step", "complete", "kill"}));
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndACustomCurveReplacesIt) {
    Tween t = Tweens::ToFloat([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
    float custom = 0.0f;
    Tweens::ToFloat([&] { return custom; }, [&](float v) { custom = v; }, 10.0f, 1.0f).SetEase([](float x) {
        return x < 0.5f ? 0.0f : 1.0f;  // a step
    });
    // At 29 frames the time is 0.483, just before the step at 0.5, and OutQuad gives 1 - 0.517 *
    // 0.517 = 0.733. Two more frames pass the step; frame 30 is not sampled because rounding could
    // put it on either side.
    Frames(29);
    EXPECT_NEAR(value, Easing::Evaluate(Ease::OutQuad, t.Elapsed() / 1.0f), 1e-5f);
    EXPECT_NEAR(value, 0.75f, 0.03f);
    EXPECT_EQ(custom, 0.0f);
    Frames(2);
    EXPECT_EQ(custom, 10.0f);
}

struct LoopCase {
    LoopType type;
    int loops;
    float end;  // tween 0 -> 10
};

TEST_F(TweenTiming, LoopsOfEachTypeEndWhereTheyShould) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 10.0f},     {LoopType::Yoyo, 2, 0.0f},     {LoopType::Yoyo, 3, 10.0f},
        {LoopType::Incremental, 3, 30.0f}, {LoopType::Restart, 0, 10.0f},  // 0 counts as one play
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops);
        value = 0.0f;
        int steps = 0;
        bool completed = false;
        Value(10.0f, 0.25f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            completed = true;
        });
        // Three plays need 0.75 s and get 0.8 s. A yoyo of two plays goes out and back to 0, and
        // an incremental one stacks its change of 10 three times to 30.
        Run(0.25f * std::max(1, c.loops) + 0.05f);
        EXPECT_TRUE(completed);
        EXPECT_EQ(steps, std::max(1, c.loops));
        EXPECT_FLOAT_EQ(value, c.end);
    }
}

TEST_F(TweenTiming, YoyoRunsBackwardOnOddCycles) {
    Tween t = Value(10.0f, 1.0f).SetLoops(2, LoopType::Yoyo);
    Frames(90);  // 1.5 s: half-way back
    EXPECT_NEAR(value, 5.0f, 0.2f);
    EXPECT_EQ(t.CompletedLoops(), 1);
}

TEST_F(TweenTiming, IncrementalAddsTheChangeEachCycle) {
    value = 2.0f;
    Value(5.0f, 1.0f).SetLoops(-1, LoopType::Incremental);  // change +3 per cycle
    Frames(150);                                            // 2.5 cycles
    // Each cycle starts where the last ended: 2 to 5, 5 to 8, then half of 8 to 11, which is 9.5.
    EXPECT_NEAR(value, 2.0f + 3.0f * 2.5f, 0.1f);
}

struct FromCase {
    const char* name;
    float creation;  // the value given to the factory
    float start;     // the value right after set-up
    float end;
};

TEST_F(TweenTiming, FromAndRelative) {
    // The current value is 2 in every case.
    const FromCase cases[] = {
        {"to", 5.0f, 2.0f, 5.0f},         {"relative", 5.0f, 2.0f, 7.0f},
        {"from", 5.0f, 5.0f, 2.0f},       {"from relative", 5.0f, 7.0f, 2.0f},
        {"from value", 5.0f, 9.0f, 5.0f},
    };
    for (const FromCase& c : cases) {
        SCOPED_TRACE(c.name);
        value = 2.0f;
        Tween t = Value(c.creation, 0.5f);
        const std::string name = c.name;
        if (name == "relative") t.SetRelative();
        if (name == "from") t.From();
        // The factory's 5 is an offset here: the start is 2 + 5 = 7 and the end is the current 2.
        // With an explicit 9 below, the 5 stays the end.
        if (name == "from relative") t.From(true);
        if (name == "from value") t.From(9.0f);
        EXPECT_FLOAT_EQ(value, c.start) << "a from tween jumps to its start at once";
        Run(0.55f);
        EXPECT_FLOAT_EQ(value, c.end);
    }
}

TEST_F(TweenTiming, SetUpAfterTheStartIsRefused) {
    Tween t = Value(5.0f, 1.0f);
    Frames(2);
    // Both calls come after two frames, when the tween is already running. Had the 3 s delay taken
    // effect, the tween could not reach 5 within the next second.
    t.SetDelay(3.0f).From();
    EXPECT_TRUE(log.Contains("SetDelay ignored"));
    EXPECT_TRUE(log.Contains("From ignored"));
    Run(1.0f);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTiming, UnscaledTweensRunWhileTheTimeScaleIsZero) {
    float scaled = 0.0f, unscaled = 0.0f;
    Tweens::ToFloat([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    Tweens::ToFloat([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f).SetUpdate(true);
    world.GetClock().timeScale = 0.0f;
    Run(1.0f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    world.GetClock().timeScale = 1.0f;
    Run(0.6f);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTiming, OwnTimeScaleAndSpeedBased) {
    float a = 0.0f, b = 0.0f;
    Tweens::ToFloat([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f)
        .SetTimeScale(2.0f)
        .SetEase(Ease::Linear);
    // 10 units at 20 units a second: half a second.
    Tween speed = Tweens::ToFloat([&] { return b; }, [&](float v) { b = v; }, 10.0f, 20.0f)
                      .SetSpeedBased()
                      .SetEase(Ease::Linear);
    // After 0.25 s, the tween of a at double speed is 0.5 s into its 1 s, and b is half-way
    // through its 0.5 s, at 5 of 10 units.
    Frames(15);
    EXPECT_NEAR(a, 0.5f, 0.02f);
    EXPECT_NEAR(b, 5.0f, 0.2f);
    EXPECT_NEAR(speed.Duration(), 0.5f, 1e-5f);
    Frames(16);
    EXPECT_FLOAT_EQ(b, 10.0f);
}

TEST_F(TweenTiming, PauseHoldsAndPlayResumes) {
    Tween t = Value(1.0f, 0.5f);
    Frames(6);
    t.Pause();
    const float held = value;
    Frames(60);
    EXPECT_EQ(value, held);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    t.Play();
    Run(0.5f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, RestartAfterCompletionWithoutAutoKill) {
    int completions = 0;
    Tween t = Value(1.0f, 0.2f).SetAutoKill(false).OnComplete([&] { ++completions; });
    Run(0.3f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    // Restart depends on auto-kill being off, since a killed tween's handle is inert. It writes
    // the start value at once, before a frame runs.
    t.Restart();
    EXPECT_EQ(value, 0.0f);
    Run(0.3f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTiming, KillAndCompleteByTarget) {
    Object* a = Make("a");
    Object* b = Make("b");
    bool aCompleted = false, aKilled = false, bCompleted = false;
    Tweens::Move(a->GetTransform(), Vec3(10, 0, 0), 1.0f).OnComplete([&] { aCompleted = true; }).OnKill([&] {
        aKilled = true;
    });
    Tweens::Scale(a->GetTransform(), 3.0f, 1.0f);
    Tweens::Move(b->GetTransform(), Vec3(0, 10, 0), 1.0f).OnComplete([&] { bCompleted = true; });
    Frames(10);
    EXPECT_TRUE(Tweens::IsTweening(a->GetTransform()));

    // Kill without completing: the values stay where they are, no completion.
    const Vec3 mid = a->GetTransform().Position();
    // Both the move and the scale go, so the count is 2. Tweens made on a transform are found
    // through the transform or through its object.
    EXPECT_EQ(Tweens::Kill(a->GetTransform()), 2);
    EXPECT_TRUE(aKilled);
    EXPECT_FALSE(aCompleted);
    EXPECT_FALSE(Tweens::IsTweening(a));
    Frames(10);
    EXPECT_EQ(a->GetTransform().Position(), mid);

    // Complete: the end value is written and OnComplete runs.
    EXPECT_EQ(Tweens::Complete(b), 1);
    EXPECT_TRUE(bCompleted);
    EXPECT_EQ(b->GetTransform().Position(), Vec3(0, 10, 0));
    EXPECT_EQ(Tweens::Kill(b), 0) << "the completed tween was killed by auto-kill";
}

TEST_F(TweenTiming, KillWithCompleteAndKillById) {
    Object* a = Make();
    Tweens::Scale(a->GetTransform(), 2.0f, 1.0f).SetId("grow");
    Tweens::Scale(a->GetTransform(), 2.0f, 1.0f).SetId("other").SetDelay(5.0f);
    // The true asks for completion before the kill, so the full scale is written at once. The
    // other tween shares the target but not the id and stays, still in its delay.
    EXPECT_EQ(Tweens::KillById("grow", true), 1);
    EXPECT_EQ(a->GetTransform().LocalScale(), Vec3(2.0f));
    EXPECT_EQ(Tweens::TweenCount(), 1);
    EXPECT_EQ(Tweens::KillById("missing"), 0);
}

TEST_F(TweenTiming, CompletingAnEndlessTweenFinishesTheCycleItIsIn) {
    Tween t = Value(10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Frames(90);  // in the second (backward) cycle
    bool done = false;
    // OnComplete can still be attached after the start, unlike SetDelay or From. An endless tween
    // has no last cycle, so Complete goes to the end of the current one: backwards, from 10 to 0.
    t.OnComplete([&] { done = true; });
    t.Complete();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, CompletingDuringTheDelayStartsAndFinishes) {
    value = 3.0f;
    std::vector<std::string> order;
    Value(8.0f, 1.0f).SetDelay(2.0f).OnStart([&] { order.push_back("start"); }).OnComplete([&] {
        order.push_back("complete");
    });
    // Completing must not skip the start: OnStart still runs before OnComplete, though none of the
    // 2 s delay has passed.
    Tweens::KillAll(true);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(value, 8.0f);
}

TEST_F(TweenTiming, AFreedTargetKillsItsTweens) {
    Object* o = Make();
    bool killed = false, completed = false;
    Tween move =
        Tweens::Move(o->GetTransform(), Vec3(5), 1.0f).OnKill([&] { killed = true; }).OnComplete([&] {
            completed = true;
        });
    // A value tween tied to the object through its target.
    int writes = 0;
    // Neither lambda touches the object, so only SetTarget can end this tween when the object is
    // freed.
    Tweens::ToFloat([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f).SetTarget(o);
    Frames(5);
    world.Destroy(o);
    Frames(1);  // freed at the end of this frame
    const int before = writes;
    Frames(5);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(writes, before);
    EXPECT_EQ(Tweens::TweenCount(), 0);
}

TEST_F(TweenTiming, AKilledHandleStaysInertWhenItsSlotIsReused) {
    Tween old = Value(1.0f, 1.0f);
    old.Kill();
    Frames(1);  // the slot is recycled
    float other = 0.0f;
    Tween fresh = Tweens::ToFloat([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    // Confirms that the new tween took the old slot, without which the rest would prove nothing.
    // The old handle's Kill and Pause must not reach the slot's new owner.
    EXPECT_EQ(fresh.Id().slot, old.Id().slot);
    old.Kill();
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    Run(1.0f);
    EXPECT_EQ(other, 1.0f);
}

TEST_F(TweenTiming, CallbacksMayKillAndMakeTweensAndThrow) {
    Tween second = Value(1.0f, 1.0f);
    float other = 0.0f;
    // The callback kills one tween, adds another and throws last, as nothing after the throw would
    // run. The exception must be caught and logged so that it does not escape the frame.
    Tweens::ToFloat([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.1f).OnComplete([&] {
        second.Kill();
        Tweens::DelayedCall(0.0f, [&] { events.push_back("made inside"); });
        throw std::runtime_error("boom");
    });
    Run(0.1f);
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(events.empty()) << "a tween made inside the tween phase waits for the next frame";
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"made inside"});
}

TEST_F(TweenTiming, DelayedCallIsNeverSynchronous) {
    bool called = false;
    Tween call = Tweens::DelayedCall(0.0f, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(call.IsActive());
    Frames(1);
    EXPECT_TRUE(called);

    // Chains of zero-length calls advance one link a frame instead of spinning.
    int links = 0;
    // A std::function, so that the lambda can name itself; it is captured by reference and has to
    // outlive the calls that run it.
    std::function<void()> link = [&] {
        if (++links < 5) Tweens::DelayedCall(0.0f, link);
    };
    Tweens::DelayedCall(0.0f, link);
    Frames(3);
    EXPECT_EQ(links, 3);
}

TEST_F(TweenTiming, DelayedCallOnUnscaledTimeAndWithAnOwner) {
    bool unscaled = false, owned = false;
    Object* owner = Make();
    Tweens::DelayedCall(
        0.5f, [&] { unscaled = true; }, true);
    Tweens::DelayedCall(
        0.5f, [&] { owned = true; }, false, owner);
    world.GetClock().timeScale = 0.0f;
    Run(0.6f);
    EXPECT_TRUE(unscaled);
    world.GetClock().timeScale = 1.0f;
    // At zero time scale the owned call has used none of its 0.5 s, so it is still waiting when
    // its owner goes. The next 0.6 s would have fired it.
    world.Destroy(owner);
    Run(0.6f);
    EXPECT_FALSE(owned);
}

TEST_F(TweenTiming, CapacityWarnsAndGrowsButEveryTweenRuns) {
    Tweens::SetCapacity(2, 1);
    float v[3] = {0, 0, 0};
    // Here x is a reference to an array element, so the lambdas capture the element and stay valid
    // after the loop moves on.
    for (float& x : v) Tweens::ToFloat([&x] { return x; }, [&x](float y) { x = y; }, 1.0f, 0.1f);
    Tweens::NewSequence();
    Tweens::NewSequence();
    // The third tween exceeds 2 and the second sequence exceeds 1, one warning for each; the tween
    // capacity goes from 2 to 4.
    EXPECT_EQ(log.Count("more than the capacity"), 2);
    EXPECT_EQ(Runner().TweenCapacity(), 4);
    Run(0.2f);
    for (float x : v) EXPECT_EQ(x, 1.0f);
}

TEST_F(TweenTiming, SceneChangeKillsTheOldScenesTweens) {
    world.RegisterScene("A", [](World&) {});
    world.RegisterScene("B", [](World&) {});
    world.LoadSceneNow("A");
    Object* local = Make("local");
    Object* kept = Make("kept");
    world.KeepAcrossScenes(kept);
    Tween onLocal = Tweens::Move(local->GetTransform(), Vec3(1), 5.0f);
    Tween onKept = Tweens::Move(kept->GetTransform(), Vec3(1), 5.0f);
    // With no target, a tween ends with the scene unless SetPersistent exempts it. Tweens on a
    // transform share the fate of its object, so the kept one carries on.
    Tween loose = Tweens::DelayedCall(5.0f, [] {});
    Tween persistent = Tweens::DelayedCall(5.0f, [] {}).SetPersistent();
    // A call made by a dying object while the scene is torn down belongs to the old scene too.
    struct Farewell : Component {
        bool* called;
        explicit Farewell(bool* c) : called(c) {}
        void OnDestroy() override {
            // The pointer is copied into the lambda because the component is being destroyed and
            // could not be read by the time the call ran.
            Tweens::DelayedCall(0.0f, [c = called] { *c = true; });
        }
    };
    bool farewellCalled = false;
    local->AddComponent<Farewell>(&farewellCalled);
    Frames(1);
    world.LoadSceneNow("B");
    EXPECT_FALSE(onLocal.IsActive());
    EXPECT_TRUE(onKept.IsActive());
    EXPECT_FALSE(loose.IsActive());
    EXPECT_TRUE(persistent.IsActive());
    Frames(1);
    EXPECT_FALSE(farewellCalled);
    EXPECT_TRUE(onKept.IsActive());
}

}  // namespace
}  // namespace engine
