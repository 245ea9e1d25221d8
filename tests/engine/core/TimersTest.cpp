// Delayed and repeating calls.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

class TimerTest : public ::testing::Test {
  protected:
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;
};

TEST_F(TimerTest, AZeroDelayNeverRunsInsideTheSchedulingCall) {
    Probe* p = coretest::MakeProbe(world, journal, "p");
    p->onUpdate = [&](Probe& self) {
        // Lets the first update alone schedule a call; later ones would return here.
        if (self.authored++ != 0) return;
        Timers::After(0, [&] { journal.Add("delayed"); });
        journal.Add("scheduled");
    };
    coretest::MakeProbe(world, journal, "after", 10);  // a handler later in the same frame
    // Drops the entries written while the probes were created, so the indexes below come from this
    // one frame.
    journal.Clear();
    world.Frame(1.0f / 60.0f);
    const int delayed = journal.IndexOf("delayed");
    ASSERT_GE(delayed, 0) << "a zero delay runs in the same frame's timer phase";
    EXPECT_GT(delayed, journal.IndexOf("scheduled"));
    EXPECT_GT(delayed, journal.IndexOf("after:Update")) << "after every update of the frame";
}

TEST_F(TimerTest, AZeroDelayChainAdvancesOneLinkPerFrame) {
    int links = 0;
    // The function captures itself by reference in order to schedule itself again. A call added
    // during the timer phase has to wait for the next frame, or this chain would never let the
    // first frame end.
    std::function<void()> link = [&] {
        ++links;
        Timers::After(0, link);
    };
    Timers::After(0, link);
    coretest::RunFrames(world, 5);
    EXPECT_EQ(links, 5);
}

TEST_F(TimerTest, RunInDueOrderTiesInSchedulingOrder) {
    struct Case {
        const char* name;
        float delay;
    };
    // Listed out of order, with two equal delays. Sorting by due time alone leaves "a1" and "a2"
    // open; the order of scheduling decides that "a1" goes first. The longest delay, 0.3 s, still
    // fits in the clamped step of 1/3 s.
    const Case cases[] = {{"c", 0.3f}, {"a1", 0.1f}, {"b", 0.2f}, {"a2", 0.1f}, {"zero", 0.0f}};
    std::vector<std::string> order;
    for (const Case& c : cases) Timers::After(c.delay, [&order, name = c.name] { order.push_back(name); });
    world.Frame(1.0f);  // all due in one frame (clamped to 1/3 s)
    EXPECT_EQ(order, (std::vector<std::string>{"zero", "a1", "a2", "b", "c"}));
}

TEST_F(TimerTest, RunOnGameTimeOrOnUnscaledTime) {
    int game = 0, unscaled = 0;
    Timers::After(0.5f, [&] { ++game; });
    TimerOptions realTime;
    realTime.unscaled = true;
    Timers::After(
        0.5f, [&] { ++unscaled; }, realTime);
    // The scale is set after scheduling, so it acts on timers already waiting. In 30 frames the
    // unscaled clock reaches 0.5 s and game time stays at 0; the next 30 frames bring game time to
    // 0.5 s.
    Time::SetScale(0);
    coretest::RunFrames(world, 30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(unscaled, 1);
    Time::SetScale(1);
    coretest::RunFrames(world, 30);
    EXPECT_EQ(game, 1);
}

TEST_F(TimerTest, OwnerFreedSkipsOwnerDisabledDoesNot) {
    Probe* freed = coretest::MakeProbe(world, journal, "freed");
    Probe* disabled = coretest::MakeProbe(world, journal, "disabled");
    Object* inactive = world.CreateObject("inactive");
    int freedCalls = 0, disabledCalls = 0, inactiveCalls = 0;
    Timers::After(0.1f, [&] { ++freedCalls; }, {freed});
    Timers::After(0.1f, [&] { ++disabledCalls; }, {disabled});
    Timers::After(0.1f, [&] { ++inactiveCalls; }, {inactive});
    // All three owners change before 0.1 s has passed, so what counts is their state when the call
    // is due. A destroyed owner drops the call, while a disabled component or inactive object does
    // not.
    world.Destroy(&freed->GetObject());
    disabled->SetEnabled(false);
    inactive->SetActive(false);
    coretest::RunFrames(world, 10);
    EXPECT_EQ(freedCalls, 0);
    EXPECT_EQ(disabledCalls, 1);
    EXPECT_EQ(inactiveCalls, 1);
}

TEST_F(TimerTest, RepeatRunsFirstThenEveryUntilCancelled) {
    std::vector<int> frames;
    TimerHandle h = Timers::Repeat(0.05f, 0.5f, [&] { frames.push_back(Time::FrameCount()); });
    EXPECT_TRUE(Timers::IsPending(h));
    coretest::RunFrames(world, 120);  // 2 s: at 0.05, 0.55, 1.05, 1.55
    // At 60 frames per second 0.05 s is frame 3, and each further 0.5 s adds 30 frames. The next
    // call, at 2.05 s, lies just past the 120 frames.
    EXPECT_EQ(frames, (std::vector<int>{3, 33, 63, 93}));
    Timers::Cancel(h);
    // Cancel empties the handle passed to it as well as removing the timer, so the caller's
    // variable reads as false without being reset.
    EXPECT_FALSE(h);
    EXPECT_FALSE(Timers::IsPending(h));
    coretest::RunFrames(world, 60);
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(TimerTest, ACallMayCancelItselfOrOthers) {
    int selfCalls = 0, otherCalls = 0;
    TimerHandle self, other;
    // The lambda reads self by reference, and self is assigned only when Repeat returns. This
    // works because a zero delay does not run inside the scheduling call.
    self = Timers::Repeat(0, 0.1f, [&] {
        ++selfCalls;
        Timers::Cancel(self);
        Timers::Cancel(other);
    });
    // Due at the same time but scheduled second, so it comes after the call that cancels it.
    // Scheduled first, it would already have run.
    other = Timers::After(0, [&] { ++otherCalls; });
    coretest::RunFrames(world, 30);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(TimerTest, AFailingCallIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    int ran = 0;
    // Scheduled ahead of the counting call, so that call runs only if the timer phase carries on
    // after the exception.
    Timers::After(0, [] { throw std::runtime_error("boom"); });
    Timers::After(0, [&] { ++ran; });
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(TimerTest, TellsWhetherTheDueCallsAreRunning) {
    std::vector<bool> seen;
    Probe* p = coretest::MakeProbe(world, journal, "p");
    p->onUpdate = [&](Probe&) { seen.push_back(Timers::InTimerPhase()); };
    Timers::After(0, [&] { seen.push_back(Timers::InTimerPhase()); });
    world.Frame(1.0f / 60.0f);
    seen.push_back(Timers::InTimerPhase());
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false})) << "update, delayed call, after the frame";
}

TEST(TimerWithoutWorld, IsDroppedWithADiagnostic) {
    // No fixture is used here, so there should be no world. If one were current, the timer would
    // be accepted and the test would prove nothing.
    ASSERT_FALSE(World::HasCurrent());
    LogCapture log;
    TimerHandle h = Timers::After(0, [] {});
    EXPECT_FALSE(h);
    EXPECT_TRUE(log.Contains("without a world"));
}

}  // namespace
