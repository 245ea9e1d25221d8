// Scene registration, loading, teardown before build, persistence and background loads.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// A scene-owned singleton: the first instance registers, a duplicate removes itself.
class SceneSingleton : public Component {
  public:
    // A Ref reads as empty once its component has been destroyed, so tearing down the scene clears
    // the singleton without an OnDestroy hook.
    static inline Ref<SceneSingleton> instance;
    static inline int duplicates = 0;
    void OnCreate() override {
        if (instance) {
            ++duplicates;
            // The duplicate removes its whole object and returns before the assignment below, so
            // instance keeps naming the first one.
            GetWorld().Destroy(&GetObject());
            return;
        }
        instance = this;
    }
};

class SystemProbe : public System {
  public:
    explicit SystemProbe(World& w) : world(w) {}
    World& world;
    std::size_t objectsAtUnloading = 0;
    int unloadings = 0;
    void OnSceneUnloading() override {
        ++unloadings;
        // Counted inside the hook, because the number has changed by the time the load returns. A
        // later unload overwrites it, while unloadings adds up.
        objectsAtUnloading = world.ObjectCount();
    }
};

class Scenes : public ::testing::Test {
  protected:
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;

    void SetUp() override {
        // Statics carry over from one test to the next, so both are reset before a scene can
        // create the singleton.
        SceneSingleton::instance.Reset();
        SceneSingleton::duplicates = 0;
        world.RegisterScene("Main", [this](World& w) {
            journal.Add("Main:Build");
            // Asked before the new object is created, so the answer tells whether the old scene's
            // singleton outlived the teardown. After AddComponent it could no longer show that.
            journal.Add(SceneSingleton::instance ? "Main:OldSingletonAlive" : "Main:NoSingleton");
            Object* o = w.CreateObject("MainScene");
            o->AddComponent<SceneSingleton>();
            o->AddComponent<Probe>(journal, "main");
        });
        world.RegisterScene("Menu", [this](World& w) { coretest::MakeProbe(w, journal, "menu"); });
    }
};

TEST_F(Scenes, ReloadingTheSameSceneTearsTheOldOneDownBeforeBuilding) {
    world.LoadSceneNow("Main");
    coretest::RunFrames(world, 2);
    ASSERT_TRUE(SceneSingleton::instance);
    // A copy is needed because instance is reassigned by the new scene. This one goes on naming
    // the old component, so its end can be checked.
    const Ref<SceneSingleton> first = SceneSingleton::instance;
    // From here the journal holds the reload alone. The first load's "main:Create" would otherwise
    // make the count below 2.
    journal.Clear();

    world.LoadScene("Main");
    EXPECT_EQ(SceneSingleton::instance.Id(), first.Id()) << "a load waits for the end of the frame";
    coretest::RunFrames(world, 1);
    EXPECT_EQ(journal.IndexOf("Main:NoSingleton"), journal.IndexOf("Main:Build") + 1);
    EXPECT_LT(journal.IndexOf("main:Destroy"), journal.IndexOf("Main:Build"));
    EXPECT_LT(journal.IndexOf("main:Disable"), journal.IndexOf("main:Destroy"));
    EXPECT_EQ(journal.Count("main:Create"), 1);
    EXPECT_EQ(SceneSingleton::duplicates, 0);
    EXPECT_TRUE(first.IsNone());
    ASSERT_TRUE(SceneSingleton::instance);
    EXPECT_NE(SceneSingleton::instance.Id(), first.Id());
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_EQ(world.ActiveSceneName(), "Main");
    EXPECT_FALSE(journal.Has("main:Start")) << "the new scene starts at the next frame's flush";
    coretest::RunFrames(world, 1);
    EXPECT_TRUE(journal.Has("main:Start"));
}

TEST_F(Scenes, PersistentTreesSurviveAndTheRestIsTornDown) {
    world.LoadSceneNow("Menu");
    Probe* keeper = coretest::MakeProbe(world, journal, "keeper");
    Probe* keeperChild = coretest::MakeProbe(world, journal, "keeperChild", 0, &keeper->GetTransform());
    world.KeepAcrossScenes(&keeperChild->GetObject());  // applies to the root's tree
    Probe* adopted = coretest::MakeProbe(world, journal, "adopted");
    adopted->GetTransform().SetParent(&keeper->GetTransform());
    EXPECT_TRUE(keeper->GetObject().IsPersistent());
    EXPECT_TRUE(adopted->GetObject().IsPersistent());
    // Persistent objects belong to no scene and carry the serial 0, unlike scene objects, whose
    // serial matches the load that made them.
    EXPECT_EQ(keeper->GetObject().SceneSerial(), 0u);

    world.LoadSceneNow("Main");
    EXPECT_TRUE(journal.Has("menu:Destroy"));
    EXPECT_FALSE(journal.Has("keeper:Destroy") || journal.Has("keeperChild:Destroy") ||
                 journal.Has("adopted:Destroy"));
    EXPECT_EQ(world.FindByName("menu"), nullptr);
    EXPECT_NE(world.FindByName("keeper"), nullptr);

    // A tree lifted out of a persistent tree stays persistent; one moved under a scene object joins it.
    adopted->GetTransform().SetParent(nullptr);
    keeperChild->GetTransform().SetParent(&world.FindByName("MainScene")->GetTransform());
    EXPECT_TRUE(adopted->GetObject().IsPersistent());
    EXPECT_FALSE(keeperChild->GetObject().IsPersistent());
    world.LoadSceneNow("Menu");
    // After the move under MainScene this object belongs to "Main" and goes with it. The adopted
    // one, now a root of its own, stays through the same load.
    EXPECT_TRUE(journal.Has("keeperChild:Destroy"));
    EXPECT_FALSE(journal.Has("adopted:Destroy"));
}

TEST_F(Scenes, TimersDieWithTheirSceneUnlessTheirOwnerIsPersistent) {
    world.LoadSceneNow("Menu");
    Object* keeper = world.CreateObject("keeper");
    world.KeepAcrossScenes(keeper);
    Object* local = world.CreateObject("local");
    int ownerless = 0, persistentOwned = 0, sceneOwned = 0;
    Timers::After(0.5f, [&] { ++ownerless; });
    Timers::After(0.5f, [&] { ++persistentOwned; }, {keeper});
    Timers::After(0.5f, [&] { ++sceneOwned; }, {local});
    // Shares the ownerless counter, so a single 0 covers both the one-shot and the repeating
    // timer. Its first call would be due at 0.1 s, about frame 6, well after the load at the end
    // of frame 1.
    TimerHandle repeat = Timers::Repeat(0.1f, 0.1f, [&] { ++ownerless; });

    world.LoadScene("Main");
    // 60 frames are 1 s, twice the 0.5 s delay, so a timer that survived the load has had time to
    // run.
    coretest::RunFrames(world, 60);
    EXPECT_EQ(ownerless, 0);
    EXPECT_EQ(sceneOwned, 0);
    EXPECT_EQ(persistentOwned, 1);
    EXPECT_FALSE(Timers::IsPending(repeat));
}

TEST_F(Scenes, RoutinesOfPersistentComponentsRunOnAcrossALoad) {
    struct Ticker : Component {
        int ticks = 0;
        Routine Tick() {
            for (;;) {
                ++ticks;
                co_await NextFrame();
            }
        }
    };
    world.LoadSceneNow("Menu");
    Object* keeper = world.CreateObject("keeper");
    world.KeepAcrossScenes(keeper);
    Ticker* kept = keeper->AddComponent<Ticker>();
    kept->StartRoutine(kept->Tick());
    Ticker* local = world.CreateObject("local")->AddComponent<Ticker>();
    local->StartRoutine(local->Tick());
    // Taken while the component is alive, because the raw pointer must not be used after the load.
    Ref<Ticker> localRef(local);
    coretest::RunFrames(world, 3);
    world.LoadScene("Main");
    coretest::RunFrames(world, 3);
    EXPECT_TRUE(localRef.IsNone());
    // The 1 is the tick made inside StartRoutine before any frame. Three frames before the load
    // and three after it, including the one that switches scenes, add 6.
    EXPECT_EQ(kept->ticks, 1 + 6);
}

TEST_F(Scenes, SystemsHearOfTheUnloadBeforeAnyObjectGoes) {
    // Fetched before the first load, so the hook is heard for both. That first call happens
    // although no scene was loaded before it, with 0 objects in the world.
    SystemProbe& probe = world.GetSystem<SystemProbe>();
    world.LoadSceneNow("Menu");
    coretest::MakeProbe(world, journal, "extra");
    world.LoadSceneNow("Main");
    EXPECT_EQ(probe.unloadings, 2);
    // The value left by the second load: "menu" and "extra" were both still there when the hook
    // ran.
    EXPECT_EQ(probe.objectsAtUnloading, 2u);
}

TEST_F(Scenes, UnknownSceneNamesChangeNothing) {
    world.LoadSceneNow("Menu");
    LogCapture log;
    world.LoadScene("Nowhere");
    coretest::RunFrames(world, 2);
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_EQ(world.ActiveSceneName(), "Menu");
    EXPECT_NE(world.FindByName("menu"), nullptr);

    // An unknown name still yields a load object the caller can use. It never reports done in this
    // test, and activating it leaves the current scene in place.
    PendingSceneLoad& bad = world.LoadSceneInBackground("Nowhere");
    coretest::RunFrames(world, 2);
    EXPECT_FALSE(bad.IsDone());
    bad.Activate();
    coretest::RunFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneName(), "Menu");
    EXPECT_FALSE(world.HasScene("Nowhere"));
}

TEST_F(Scenes, BackgroundLoadIsDoneFromTheNextFrameAndSwitchesWhenActivated) {
    world.LoadSceneNow("Menu");
    coretest::RunFrames(world, 1);
    PendingSceneLoad& load = world.LoadSceneInBackground("Main");
    // Not done even right after the request, so callers must wait for at least one frame before
    // they see it ready.
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(load.SceneName(), "Main");
    coretest::RunFrames(world, 1);
    EXPECT_TRUE(load.IsDone());
    coretest::RunFrames(world, 5);
    EXPECT_EQ(world.ActiveSceneName(), "Menu") << "nothing switches before Activate";

    bool sawOldSceneAfterActivate = false;
    Probe* menu = world.FindByName("menu")->GetComponent<Probe>();
    // Activates from inside an update, while the old scene's objects are being run. The switch
    // waits until the frame's end, so this probe is not destroyed under its own handler. The
    // result is stored in a local because the probe is gone afterwards.
    menu->onUpdate = [&](Probe&) {
        load.Activate();
        sawOldSceneAfterActivate = world.ActiveSceneName() == "Menu";
    };
    coretest::RunFrames(world, 1);
    EXPECT_TRUE(sawOldSceneAfterActivate);
    EXPECT_EQ(world.ActiveSceneName(), "Main");
    EXPECT_NE(world.FindByName("MainScene"), nullptr);
}

TEST_F(Scenes, EachLoadGetsANewSerialAndObjectsCarryIt) {
    world.LoadSceneNow("Menu");
    const uint64_t menuSerial = world.ActiveSceneSerial();
    EXPECT_EQ(world.FindByName("menu")->SceneSerial(), menuSerial);
    // Loading the scene that is already active still counts as a new load: the old "menu" is
    // replaced by another object that carries the higher serial.
    world.LoadSceneNow("Menu");
    EXPECT_GT(world.ActiveSceneSerial(), menuSerial);
    EXPECT_EQ(world.FindByName("menu")->SceneSerial(), world.ActiveSceneSerial());
}

}  // namespace
