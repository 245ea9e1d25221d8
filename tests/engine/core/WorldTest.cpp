// Lookups, pause and focus, shutdown, the current world and the layer hook.
#include <gtest/gtest.h>

#include <memory>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// Serves as the component type to look up and as a counter of the layer hook. The count grows with
// each call, so a test can tell one notification from two.
struct Marker : Component {
    int layerChanges = 0;
    void OnLayerChanged() override { ++layerChanges; }
};

TEST(Lookups, WalkObjectsInCreationOrderActiveOnlyUnlessAsked) {
    World world;
    Object* a = world.CreateObject("a");
    Object* b = world.CreateObject("b");
    // As a child of a, c also takes part in whatever switches a off. Creation order is a, b, c,
    // which is the order the expected lists below follow.
    Object* c = world.CreateObject("c", &a->GetTransform());
    Marker* ma = a->AddComponent<Marker>();
    Marker* mb = b->AddComponent<Marker>();
    Marker* mc = c->AddComponent<Marker>();
    // With b off, its Marker is left out of the plain lookups and comes back in when true is
    // passed.
    b->SetActive(false);

    EXPECT_EQ(world.FindAll<Marker>(), (std::vector<Marker*>{ma, mc}));
    EXPECT_EQ(world.FindAll<Marker>(true), (std::vector<Marker*>{ma, mb, mc}));
    // Switching a off takes its child c out of play too. As b is already off, no active Marker is
    // left, and the plain FindFirst has to return null.
    a->SetActive(false);
    EXPECT_EQ(world.FindFirst<Marker>(), nullptr);
    EXPECT_EQ(world.FindFirst<Marker>(true), ma);
    EXPECT_EQ(world.FindByName("c"), nullptr);
    EXPECT_EQ(world.FindByName("c", true), c);
    // This also brings c back, since its own flag was never touched; the tag lookups below need c
    // active.
    a->SetActive(true);

    c->tag = "UICamera";
    // b was created before c and carries the same tag, so c can only be the answer because b is
    // skipped as inactive.
    b->tag = "UICamera";
    EXPECT_EQ(world.FindByTag("UICamera"), c) << "inactive objects are not found by tag";
    EXPECT_EQ(world.FindAllByTag("UICamera"), (std::vector<Object*>{c}));
    EXPECT_EQ(world.FindByTag("none"), nullptr);
    // The count takes in inactive objects: a, b and c make 3 although b is still off.
    EXPECT_EQ(world.ObjectCount(), 3u);

    // Components within the tree.
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), ma);
    EXPECT_EQ(a->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{ma, mc}));
    EXPECT_EQ(c->GetComponentInParent<Marker>(), mc);
    // No Probe was added anywhere in this world, so the climb from c through a runs out of parents
    // and gives null.
    EXPECT_EQ(c->GetComponentInParent<Probe>(), nullptr);
}

TEST(Lookups, SurviveCompactionAfterDestroys) {
    World world;
    std::vector<Object*> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(world.CreateObject("o" + std::to_string(i)));
    // One object goes from near the front and one from near the end, so later objects have gaps
    // before them. The frame below carries the destroys out.
    world.Destroy(objects[1]);
    world.Destroy(objects[4]);
    world.Frame(1.0f / 60.0f);
    // Created after the gaps were made, so a lookup that went wrong over moved or reused places
    // would show in the names below.
    Object* late = world.CreateObject("late");
    std::vector<std::string> names;
    // Seven names are asked for: o0 to o5, and late when i is 6. o1 and o4 find nothing, which
    // leaves five.
    for (int i = 0; i < 7; ++i)
        if (Object* o = world.FindByName(i < 6 ? "o" + std::to_string(i) : "late")) names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"o0", "o2", "o3", "o5", "late"}));
    world.Destroy(late);
    world.Frame(1.0f / 60.0f);
    // Six objects and late were created and three were destroyed, so 7 - 3 = 4 remain.
    EXPECT_EQ(world.ObjectCount(), 4u);
}

TEST(AppState, PauseAndFocusReachEveryCreatedComponentOnChangesOnly) {
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;
    coretest::MakeProbe(world, journal, "active");
    Probe* disabled = coretest::MakeProbe(world, journal, "disabled");
    // A disabled component has still been created, so unlike the unborn one it must hear of pause
    // and focus.
    disabled->SetEnabled(false);
    Object* unborn = world.CreateObject("unborn");
    unborn->SetActive(false);
    // The object is inactive before the probe is added, so the probe has not been created when the
    // pause arrives. The expected lines therefore hold nothing from it.
    unborn->AddComponent<Probe>(journal, "unborn");
    // Drops the lines written while setting up, because the check below compares the whole
    // journal.
    journal.Clear();

    world.SetPaused(true);
    // Repeating the current state is no change and adds no line. Four real changes heard by two
    // components give the eight lines expected below.
    world.SetPaused(true);
    EXPECT_TRUE(world.IsPaused());
    world.SetPaused(false);
    world.SetFocused(false);
    world.SetFocused(true);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"active:Pause", "disabled:Pause", "active:Resume", "disabled:Resume",
                                        "active:Blur", "disabled:Blur", "active:Focus", "disabled:Focus"}));
}

TEST(AppState, ShutdownPausesFirstThenTearsEverythingDown) {
    Journal journal;
    struct ShutdownProbe : System {
        explicit ShutdownProbe(World& w) : world(w) {}
        World& world;
        // Filled in after GetSystem has made the system, as the constructor is given nothing but
        // the world. It has to be set before Shutdown, since OnShutdown uses it without a null
        // check.
        Journal* journal = nullptr;
        void OnShutdown() override {
            // Writes down whether the world was already paused when the systems were told, which
            // is how the test sees the order of the two steps.
            journal->Add(std::string("system:Shutdown:") + (world.IsPaused() ? "paused" : "running"));
        }
    };
    // Taken before the world exists. The same count after the inner scope shows that the world,
    // its objects and the one spawned during shutdown left nothing alive.
    const std::size_t baseline = Referable::LiveCount();
    {
        World world;
        world.GetSystem<ShutdownProbe>().journal = &journal;
        Probe* scene = coretest::MakeProbe(world, journal, "scene");
        Probe* kept = coretest::MakeProbe(world, journal, "kept");
        world.KeepAcrossScenes(&kept->GetObject());
        // Creates an object in the middle of the teardown. Shutdown has to destroy this one as
        // well, or ObjectCount would not be 0 afterwards.
        scene->onDestroy = [&](Probe&) { coretest::MakeProbe(world, journal, "spawnedAtShutdown"); };
        // From here index 0 is the first line that the shutdown itself writes.
        journal.Clear();
        // Called by hand while the world is still in scope, so the destructor later runs on a
        // world that is already shut down.
        world.Shutdown();
        EXPECT_TRUE(world.IsShutDown());
        EXPECT_EQ(world.ObjectCount(), 0u);
        world.Frame(1.0f / 60.0f);  // does nothing any more
    }
    EXPECT_EQ(Referable::LiveCount(), baseline);
    // An assertion that ends the test here, because the next lines index into the journal and
    // would read past its end if it were too short.
    ASSERT_GE(journal.lines.size(), 4u);
    EXPECT_EQ(journal.lines[0], "scene:Pause");
    EXPECT_EQ(journal.lines[1], "kept:Pause");
    EXPECT_EQ(journal.lines[2], "system:Shutdown:paused");
    EXPECT_TRUE(journal.Has("kept:Destroy")) << "persistent objects go too";
    EXPECT_TRUE(journal.Has("spawnedAtShutdown:Destroy"));
    // The frame run after Shutdown would have written this line if components were still being
    // updated.
    EXPECT_FALSE(journal.Has("scene:Update"));
}

TEST(AppState, TheDestructorShutsDownAndRestoresThePreviousWorld) {
    Journal journal;
    World outer;
    EXPECT_EQ(&World::Current(), &outer);
    {
        World inner;
        // Constructing a world is enough to make it the current one; no frame has run yet.
        EXPECT_EQ(&World::Current(), &inner);
        coretest::MakeProbe(inner, journal, "inner");
    }
    EXPECT_EQ(&World::Current(), &outer);
    // Exactly one other line lies between the pause and the destroy, so the destructor goes
    // through the same pause-first order as a direct Shutdown.
    EXPECT_EQ(journal.IndexOf("inner:Pause") + 2, journal.IndexOf("inner:Destroy"));
}

TEST(AppState, AWorldRunningAFrameIsCurrentForItsHooks) {
    Journal journal;  // outlives both worlds: their shutdown hooks write to it
    World first;
    Probe* p = coretest::MakeProbe(first, journal, "p");
    World second;  // newer, so current by default
    World* seen = nullptr;
    // Reads the current world from inside the hook, as the switch to first lasts no longer than
    // the frame.
    p->onUpdate = [&](Probe&) { seen = &World::Current(); };
    first.Frame(1.0f / 60.0f);
    EXPECT_EQ(seen, &first);
    // After the frame the newer world is current again, so running an older world does not take
    // the place over for good.
    EXPECT_EQ(&World::Current(), &second);
}

TEST(Layers, ChangingTheLayerTellsTheComponentsAndRejectsBadLayers) {
    World world;
    Object* o = world.CreateObject("o");
    Marker* m = o->AddComponent<Marker>();
    o->SetLayer(5);
    // Setting the same layer again must not call the hook, so the count stays at 1.
    o->SetLayer(5);
    EXPECT_EQ(o->Layer(), 5);
    EXPECT_EQ(m->layerChanges, 1);
    LogCapture log;
    // 32 and -1 lie just outside the two ends of the range 0 to 31. Both are refused with a log
    // line, and the layer stays at 5.
    o->SetLayer(32);
    o->SetLayer(-1);
    EXPECT_EQ(o->Layer(), 5);
    EXPECT_EQ(log.Count("layers are 0..31"), 2);
}

// Adds a Marker to its object the first time the layer changes.
struct GrowsOnLayerChange : Component {
    int layerChanges = 0;
    Marker* added = nullptr;
    void OnLayerChanged() override {
        ++layerChanges;
        // The null check limits this to the first change; without it the second SetLayer in the
        // test would add another Marker and replace the pointer.
        if (!added) added = GetObject().AddComponent<Marker>();
    }
};

TEST(Layers, AComponentAddedByTheHookIsNotToldOfThatChange) {
    World world;
    Object* o = world.CreateObject("o");
    auto* grows = o->AddComponent<GrowsOnLayerChange>();
    // Present before the change and added behind the component that grows the list, so it must
    // still be told exactly once while the list changes under the walk.
    Marker* after = o->AddComponent<Marker>();
    o->SetLayer(3);
    ASSERT_NE(grows->added, nullptr);
    EXPECT_EQ(grows->layerChanges, 1);
    EXPECT_EQ(after->layerChanges, 1) << "the components there before the change are each told once";
    // This Marker joined while the change was being announced, so it missed that one.
    EXPECT_EQ(grows->added->layerChanges, 0);
    // By now the added Marker is an ordinary member of the object and hears of this change.
    o->SetLayer(4);
    EXPECT_EQ(grows->added->layerChanges, 1);
}

struct CountedSystem : System {
    // Shared by the systems of all worlds, so the test sets it to 0 first and can then count
    // constructions across worlds.
    static inline int made = 0;
    explicit CountedSystem(World& w) : world(&w) { ++made; }
    World* world;
};

TEST(Systems, EachWorldHasItsOwnAndADeadWorldsIsNeverHandedOut) {
    CountedSystem::made = 0;
    // Held by pointer so that this world can be destroyed while second is still alive.
    auto first = std::make_unique<World>();
    World second;
    CountedSystem& a = first->GetSystem<CountedSystem>();
    EXPECT_EQ(a.world, first.get());
    // FindSystem looks without creating, so it can return null; GetSystem makes the system on the
    // first request.
    EXPECT_EQ(second.FindSystem<CountedSystem>(), nullptr) << "another world's system is not this one's";
    CountedSystem& b = second.GetSystem<CountedSystem>();
    EXPECT_EQ(b.world, &second);
    // Asking again returns the same instance and constructs nothing.
    EXPECT_EQ(&first->GetSystem<CountedSystem>(), &a);
    EXPECT_EQ(second.FindSystem<CountedSystem>(), &b);
    first.reset();
    World third;
    // A new world starts without the system, even though another world of that system type has
    // just died.
    EXPECT_EQ(third.FindSystem<CountedSystem>(), nullptr);
    EXPECT_EQ(third.GetSystem<CountedSystem>().world, &third);
    // One construction for each of first, second and third; the finds and the repeated get added
    // none.
    EXPECT_EQ(CountedSystem::made, 3);
}

}  // namespace
