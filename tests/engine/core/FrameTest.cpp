// The clocks, the fixed physics step and the order of one frame.
#include <gtest/gtest.h>

#include <chrono>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// Runs worlds frame by frame and checks how the clocks advance, how many physics steps a frame
// holds and in which order the parts of a frame run. Two recorder systems and a probe write to one
// journal, so a frame's whole sequence can be compared as a single list. The recorder's
// constructor takes more than a world, so its two subclasses fetch the journal from a static
// pointer that has to be set before GetSystem builds them.
class PhaseRecorder : public System {
  public:
    PhaseRecorder(World&, Journal& j, std::string name, int order)
        : journal(j), _name(std::move(name)), _order(order) {}
    Journal& journal;
    void FixedStep() override { journal.Add(_name + ":FixedStep"); }
    void Frame(FramePhase phase) override {
        // Indexed by the phase's numeric value, so the names have to stand in the order of
        // FramePhase, and a phase added there needs a name here.
        static const char* names[] = {"Input", "Pointer", "Tweens", "Effects", "Render"};
        journal.Add(_name + ":" + names[static_cast<int>(phase)]);
    }
    int SystemOrder() const override { return _order; }

  private:
    std::string _name;
    int _order;
};

// GetSystem<T>() constructs T(World&); these two differ only in their order.
struct LateSystem : PhaseRecorder {
    static inline Journal* journalForNext = nullptr;
    explicit LateSystem(World& w) : PhaseRecorder(w, *journalForNext, "late", 10) {}
};
struct EarlySystem : PhaseRecorder {
    static inline Journal* journalForNext = nullptr;
    explicit EarlySystem(World& w) : PhaseRecorder(w, *journalForNext, "early", -10) {}
};

// Keeps the delta seen in each hook, because Time::Delta reads the fixed step inside OnPhysicsStep
// and the frame's delta inside OnUpdate.
struct StepCounter : Component {
    int steps = 0;
    float deltaInStep = 0;
    float deltaInUpdate = 0;
    void OnPhysicsStep() override {
        ++steps;
        deltaInStep = Time::Delta();
    }
    void OnUpdate() override { deltaInUpdate = Time::Delta(); }
};

TEST(Clock, SixtyFramesOfASixtiethHoldFiftyFixedSteps) {
    World world;
    auto* counter = world.CreateObject("c")->AddComponent<StepCounter>();
    world.FlushStarts();
    coretest::RunFrames(world, 60);
    // Sixty frames of 1/60 s add up to 1 s, and 1 / 0.02 = 50.
    EXPECT_EQ(counter->steps, 50);
    EXPECT_FLOAT_EQ(counter->deltaInStep, 0.02f);
    EXPECT_FLOAT_EQ(counter->deltaInUpdate, 1.0f / 60.0f);
    EXPECT_NEAR(Time::NowPrecise(), 1.0, 1e-5);
    EXPECT_NEAR(Time::Unscaled(), 1.0f, 1e-5f);
    EXPECT_EQ(Time::FrameCount(), 60);
    EXPECT_NEAR(world.GetClock().fixedTime, 1.0, 1e-5);
}

TEST(Clock, DeltaIsClampedThenScaled) {
    struct Case {
        float frame, scale, expectedDelta, expectedUnscaled;
    };
    // The clamp comes first: a 1 s frame at scale 0.5 is cut to 1/3 s, which stays the unscaled
    // delta, and then halved to 1/6 s.
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 1.0f / 60.0f, 1.0f / 60.0f},
        {1.0f, 1.0f, 1.0f / 3.0f, 1.0f / 3.0f},  // a long stall counts as a third of a second
        {1.0f, 0.5f, 1.0f / 6.0f, 1.0f / 3.0f},
        {0.1f, 0.0f, 0.0f, 0.1f},
        {-1.0f, 1.0f, 0.0f, 0.0f},  // time never runs backwards
    };
    for (const Case& c : cases) {
        World world;
        Time::SetScale(c.scale);
        world.Frame(c.frame);
        EXPECT_FLOAT_EQ(Time::Delta(), c.expectedDelta) << c.frame << " x " << c.scale;
        EXPECT_FLOAT_EQ(Time::UnscaledDelta(), c.expectedUnscaled) << c.frame << " x " << c.scale;
    }
}

TEST(Clock, NegativeOrInvalidTimeScaleIsRefused) {
    World world;
    LogCapture log;
    Time::SetScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
    EXPECT_TRUE(log.Contains("Time scale"));
}

TEST(Clock, APhysicsBacklogIsCappedPerFrame) {
    World world;
    // Lets the whole second through; the usual clamp would cut it to a third.
    world.GetClock().maximumDeltaTime = 1.0f;
    auto* counter = world.CreateObject("c")->AddComponent<StepCounter>();
    world.FlushStarts();
    world.Frame(1.0f);  // 50 steps due, 8 taken
    EXPECT_EQ(counter->steps, 8);
    world.Frame(1.0f / 60.0f);
    // The 9 allows for one new step. Had the backlog of 42 steps been kept, this frame would take
    // 8 more and reach 16.
    EXPECT_LE(counter->steps, 9) << "the dropped backlog must not come back";
}

TEST(Clock, WallClockTicksCountFromYearOne) {
    // Ten million ticks make a second, hence the division below; the tolerance of 2 s covers
    // rounding and the gap between the two clock reads.
    const int64_t ticks = Time::UtcNowTicks();
    const auto unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // 62135596800 s lie between 0001-01-01 and 1970-01-01.
    EXPECT_NEAR(static_cast<double>(ticks / 10000000 - 62135596800LL), static_cast<double>(unixSeconds), 2.0);
    const int ms = Time::WallClockMillisecond();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
}

TEST(Clock, RealtimeIsMonotonicSinceTheWorldStarted) {
    World world;
    const double a = Time::Realtime();
    world.Frame(1.0f);  // no sleeping: the game clock jumps, the real one does not
    const double b = Time::Realtime();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
    // The clamped frame moved the game clock by 1/3 s, so a bound of 0.25 s tells the two clocks
    // apart.
    EXPECT_LT(b, 0.25);
}

TEST(FrameOrder, FollowsTheDocumentedPhases) {
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;
    LateSystem::journalForNext = &journal;
    EarlySystem::journalForNext = &journal;
    // Made in the reverse of their SystemOrder, so early coming first in the journal is due to -10
    // < 10 and not to creation.
    world.GetSystem<LateSystem>();
    world.GetSystem<EarlySystem>();
    EXPECT_EQ(&world.GetSystem<LateSystem>(), world.FindSystem<LateSystem>()) << "one instance per type";

    Probe* p = coretest::MakeProbe(world, journal, "p");
    p->onUpdate = [&](Probe& self) {
        Timers::After(0, [&] { journal.Add("timer"); });
        world.Destroy(&self.GetObject());
    };
    // Lands after p:Destroy because the probe logs the hook before it runs the callback.
    p->onDestroy = [&](Probe&) { journal.Add("endOfFrame"); };
    journal.Clear();
    world.Frame(0.025f);  // exactly one physics step

    const std::vector<std::string> expected = {
        "early:Input",    "late:Input",    "p:Start",       "p:PhysicsStep", "early:FixedStep",
        "late:FixedStep", "early:Pointer", "late:Pointer",  "p:Update",      "timer",
        "early:Tweens",   "late:Tweens",   "early:Effects", "late:Effects",  "early:Render",
        "late:Render",    "p:Disable",     "p:Destroy",     "endOfFrame"};
    EXPECT_EQ(journal.lines, expected);
}

TEST(FrameOrder, StartsMadeByTimersRunBeforeTheNextFramesWork) {
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;
    Timers::After(0, [&] { coretest::MakeProbe(world, journal, "late"); });
    world.Frame(1.0f / 60.0f);
    // The timer fires after this frame's updates, so late starts within the frame but has no
    // Update yet.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late:Create", "late:Enable", "late:Start"}));
}

// Hooks kept by every component whose class (or a base of it) has them, frame after frame, however
// many components around them have none and are passed over.
struct Updates : Component {
    int updates = 0, steps = 0;
    void OnUpdate() override { ++updates; }
    void OnPhysicsStep() override { ++steps; }
};
// Declares no hook itself; the ones it inherits must still be found.
struct InheritsUpdates : Updates {};
struct StepsOnly : Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};
struct NoHooks : Component {};

TEST(FrameHooks, ComponentsWithHooksKeepThemEveryFrame) {
    World world;
    Object* o = world.CreateObject("o");
    for (int i = 0; i < 3; ++i) o->AddComponent<NoHooks>();
    auto* updates = o->AddComponent<Updates>();
    auto* inherits = o->AddComponent<InheritsUpdates>();
    auto* stepsOnly = o->AddComponent<StepsOnly>();
    o->AddComponent<NoHooks>();
    world.FlushStarts();
    // Each frame is as long as one fixed step, so frames and steps count up together.
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_EQ(updates->updates, 5);
    EXPECT_EQ(updates->steps, 5);
    EXPECT_EQ(inherits->updates, 5);
    EXPECT_EQ(inherits->steps, 5);
    EXPECT_EQ(stepsOnly->steps, 5);
    // Disabled, then enabled again: still heard.
    updates->SetEnabled(false);
    world.Frame(0.02f);
    updates->SetEnabled(true);
    world.Frame(0.02f);
    // 5 before, 0 while disabled, 1 after; stepsOnly was enabled throughout and reaches 5 + 2 = 7.
    EXPECT_EQ(updates->updates, 6);
    EXPECT_EQ(stepsOnly->steps, 7);
}

}  // namespace
