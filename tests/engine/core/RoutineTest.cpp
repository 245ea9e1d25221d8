// Routines: coroutines owned by a component, resumed once per frame.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Counts how many of its frames are alive: a destroyed routine frame destroys its locals.
struct FrameGuard {
    // A reference, so the counter has to outlive the coroutine frames that hold a guard. Here it
    // is a member of the Runner that owns those routines.
    int& alive;
    explicit FrameGuard(int& a) : alive(a) { ++alive; }
    ~FrameGuard() { --alive; }
    // A copy would not run the counting constructor but would still decrement when destroyed, so
    // the count would drift below the number of living frames.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
};

class Runner : public Component {
  public:
    std::vector<std::string> log;
    int framesAlive = 0;

    // Suspends n times and so needs n resumes to finish. Frames(3) logs "frame0" when started
    // before any frame has run, "frame1" and "frame2" on the next two resumes, and "done" on the
    // third.
    Routine Frames(int n) {
        FrameGuard guard(framesAlive);
        for (int i = 0; i < n; ++i) {
            log.push_back("frame" + std::to_string(Time::FrameCount()));
            co_await NextFrame();
        }
        log.push_back("done");
    }
    Routine Seconds(float s, bool unscaled) {
        co_await WaitSeconds(s, unscaled);
        log.push_back("waited@" + std::to_string(Time::FrameCount()));
    }
    // The coroutine frame stores the reference, not the value, so the caller's bool must live
    // until the routine ends. That is also what lets the test change it from outside.
    Routine Until(const bool& flag) {
        co_await WaitUntil([&flag] { return flag; });
        log.push_back("until@" + std::to_string(Time::FrameCount()));
    }
    // The frame keeps just the pointer, and the name is read again after the suspension. String
    // literals, as passed by Parent(), stay valid that long.
    Routine Child(const char* name) {
        FrameGuard guard(framesAlive);
        log.push_back(std::string(name) + ":begin");
        co_await NextFrame();
        log.push_back(std::string(name) + ":end");
    }
    // Each child is created when the parent reaches its co_await, so "b" cannot log anything
    // before "a" has ended.
    Routine Parent() {
        log.push_back("parent:begin");
        co_await Child("a");
        co_await Child("b");
        log.push_back("parent:end@" + std::to_string(Time::FrameCount()));
    }
    // Suspends once before throwing, so the exception comes out of a later resume and not out of
    // the StartRoutine call.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine CatchesChild() {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught:") + e.what());
        }
    }
    // The loop has no exit, so the guard goes away when the suspended frame is destroyed from
    // outside. That makes framesAlive a direct count of Forever() routines not yet destroyed.
    Routine Forever() {
        FrameGuard guard(framesAlive);
        for (;;) co_await NextFrame();
    }
};

// Its routine notes whether the owner still lived when the routine's frame was destroyed.
struct Napper : Component {
    // Both results are static because they are read after the scene load has destroyed the Napper
    // itself.
    static inline int framesAlive = 0;
    static inline bool ownerAliveWhenFrameEnded = false;
    struct Guard {
        // The owner is kept as an id and looked up on destruction. A plain pointer could not tell
        // a living owner from a freed one.
        HandleId owner;
        ~Guard() {
            --framesAlive;
            ownerAliveWhenFrameEnded = Referable::Resolve(owner) != nullptr;
        }
    };
    Routine Nap() {
        // Guard has no constructor to count with, so the increment stands here. There is no
        // suspension between the two lines, so the count and the guard's decrement stay paired.
        ++framesAlive;
        Guard guard{Handle()};
        co_await WaitSeconds(100);
    }
};

class Routines : public ::testing::Test {
  protected:
    World world;
    Runner* runner = nullptr;
    void SetUp() override { runner = world.CreateObject("runner")->AddComponent<Runner>(); }
};

TEST_F(Routines, RunSynchronouslyToTheFirstSuspensionThenOncePerFrame) {
    RoutineHandle h = runner->StartRoutine(runner->Frames(3));
    EXPECT_TRUE(h);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame0"}));
    // Three resumes finish the routine; the fourth frame shows that a finished routine adds
    // nothing more to the log.
    coretest::RunFrames(world, 4);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame0", "frame1", "frame2", "done"}));
    EXPECT_EQ(runner->framesAlive, 0) << "a finished routine's frame is freed";
}

TEST_F(Routines, OneStartedDuringAnUpdateResumesNextFrameNotInTheSameOne) {
    struct Starter : Component {
        Runner* runner = nullptr;
        bool started = false;
        void OnUpdate() override {
            // The flag follows the returned handle, so a refused start would be tried again at the
            // next update, while a successful one is not repeated.
            if (!started) started = static_cast<bool>(runner->StartRoutine(runner->Frames(2)));
        }
    };
    auto* starter = world.CreateObject("starter")->AddComponent<Starter>();
    starter->runner = runner;
    coretest::RunFrames(world, 1);
    // The body ran up to its first suspension inside OnUpdate of frame 1. A second entry here
    // would mean that the same frame had also resumed it.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame1"}));
    coretest::RunFrames(world, 1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame1", "frame2"}));
}

TEST_F(Routines, WaitSecondsOnGameOrUnscaledTime) {
    Time::SetScale(0.5f);
    // Started in the opposite order to the one they finish in, so the log has to follow the two
    // clocks and not the order of starting.
    runner->StartRoutine(runner->Seconds(0.5f, false));
    runner->StartRoutine(runner->Seconds(0.5f, true));
    coretest::RunFrames(world, 60);
    // Unscaled: 0.5 s is frame 30; game time at half speed: frame 60.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"waited@30", "waited@60"}));
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    runner->StartRoutine(runner->Until(flag));
    coretest::RunFrames(world, 3);
    EXPECT_TRUE(runner->log.empty());
    // Changing the flag resumes nothing by itself. The condition is looked at again in frame 4,
    // hence "until@4".
    flag = true;
    coretest::RunFrames(world, 1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"until@4"}));
}

TEST_F(Routines, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    runner->StartRoutine(runner->Parent());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent:begin", "a:begin"}));
    // Frame 1 resumes "a", which ends, and the parent goes on to start "b" within that same
    // resume. Frame 2 ends "b" and then the parent, so two children with one suspension each take
    // two frames and the hand-over costs none.
    coretest::RunFrames(world, 2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent:begin", "a:begin", "a:end", "b:begin", "b:end",
                                                     "parent:end@2"}));
    EXPECT_EQ(runner->framesAlive, 0);
}

TEST_F(Routines, StopWhenTheOwnerIsDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(Runner&)> stop;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Runner& r) { r.SetEnabled(false); }},
        {"deactivated", [](Runner& r) { r.GetObject().SetActive(false); }},
        {"parent deactivated",
         [](Runner& r) {
             // The runner's own active flag is left alone in this case. Its object becomes
             // inactive only through its new parent, so the stop has to reach down the tree.
             Object* parent = r.GetWorld().CreateObject("parent");
             r.GetTransform().SetParent(&parent->GetTransform());
             parent->SetActive(false);
         }},
        {"destroyed", [](Runner& r) { r.GetWorld().Destroy(&r.GetObject()); }},
        {"stopped", [](Runner& r) { r.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        // Each case has its own world, which ends with the loop pass, so an object or parent left
        // by one case cannot affect the next.
        World w;
        Runner* r = w.CreateObject("r")->AddComponent<Runner>();
        r->StartRoutine(r->Forever());
        EXPECT_EQ(r->framesAlive, 1) << c.what;
        c.stop(*r);
        coretest::RunFrames(w, 2);
        // Once the frames have run, r may point to a freed component, so this case must not read
        // it. What it checks is the start and that two frames run after the owner was destroyed.
        if (std::string(c.what) != "destroyed") {
            EXPECT_EQ(r->framesAlive, 0) << c.what;
            // Re-enabling does not bring a stopped routine back.
            r->SetEnabled(true);
            r->GetObject().SetActive(true);
            // Only the case that added a parent enters here. With that parent still off, the
            // object would remain inactive in the tree, and the check below would say nothing
            // about re-enabling.
            if (r->GetTransform().Parent()) r->GetTransform().Parent()->GetObject().SetActive(true);
            coretest::RunFrames(w, 2);
            EXPECT_EQ(r->framesAlive, 0) << c.what;
        }
    }
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
    RoutineHandle a = runner->StartRoutine(runner->Forever());
    runner->StartRoutine(runner->Forever());
    EXPECT_EQ(runner->framesAlive, 2);
    runner->StopRoutine(a);
    // The count drops before another frame runs, so StopRoutine destroys the suspended frame at
    // once instead of leaving it to the next update.
    EXPECT_EQ(runner->framesAlive, 1);
    coretest::RunFrames(world, 2);
    EXPECT_EQ(runner->framesAlive, 1);
}

TEST_F(Routines, ARoutineMayStopItselfThroughItsOwner) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            SetEnabled(false);  // stops this very routine: it must not be destroyed while running
            ++after;
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = world.CreateObject("s")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    coretest::RunFrames(world, 3);
    // Disabling does not cut the running code short: the first ++after still happens. The routine
    // then suspends and is not resumed, so the second one is never reached.
    EXPECT_EQ(s->after, 1);
}

TEST_F(Routines, FailuresAreLoggedAndNeverLeaveTheFrame) {
    LogCapture log;
    runner->StartRoutine(runner->Throws());
    EXPECT_NO_THROW(coretest::RunFrames(world, 2));
    EXPECT_TRUE(log.Contains("routine broke"));
    // The message must also carry the name given to the object in SetUp, so that a failure can be
    // traced to its owner.
    EXPECT_TRUE(log.Contains("runner"));

    // The text of the first failure would otherwise still be here and break the last check. The
    // caught text goes to runner->log, a separate list from this captured engine log.
    log.Clear();
    runner->StartRoutine(runner->CatchesChild());
    coretest::RunFrames(world, 2);
    EXPECT_EQ(runner->log.back(), "caught:routine broke");
    EXPECT_FALSE(log.Contains("routine broke")) << "a failure caught by the parent is not an error";
}

TEST_F(Routines, StartingOnADisabledComponentIsRefused) {
    LogCapture log;
    runner->SetEnabled(false);
    RoutineHandle h = runner->StartRoutine(runner->Forever());
    EXPECT_FALSE(h);
    EXPECT_EQ(runner->framesAlive, 0);
    EXPECT_TRUE(log.Contains("not active and enabled"));
}

TEST_F(Routines, SceneTeardownDestroysSuspendedRoutinesBeforeTheirOwners) {
    // The scene builds nothing, so an object count of 0 after the load shows that the old objects
    // are gone.
    world.RegisterScene("Next", [](World&) {});
    auto* napper = world.CreateObject("napper")->AddComponent<Napper>();
    napper->StartRoutine(napper->Nap());
    EXPECT_EQ(Napper::framesAlive, 1);
    world.LoadSceneNow("Next");
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(Napper::framesAlive, 0);
    // The flag starts as false and is written in ~Guard alone, so this needs the guard to have run
    // as well as the owner to have still resolved at that moment.
    EXPECT_TRUE(Napper::ownerAliveWhenFrameEnded);
}

}  // namespace
