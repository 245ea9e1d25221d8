// Deferred destruction and generation-checked references.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Ref.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// Removes objects and components from a world and checks when their hooks run and what references
// to them read afterwards. world.Destroy takes nothing away on the spot, so a test builds its
// probes, calls Destroy, runs frames and then reads the journal, the object count or a Ref. The
// fixture gives its tests a fresh journal and world, while the Refs tests at the end build their
// own. A raw pointer to a removed probe dangles once its last frame has ended, which is why later
// checks go through a Ref, the journal or a lookup by name.
class Destroy : public ::testing::Test {
  protected:
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;
};

TEST_F(Destroy, IsDeferredToTheEndOfTheFrameWhileDeactivationIsImmediate) {
    Probe* doomed = coretest::MakeProbe(world, journal, "doomed");
    Probe* hidden = coretest::MakeProbe(world, journal, "hidden");
    coretest::RunFrames(world, 1);
    Ref<Object> doomedRef(&doomed->GetObject());
    Ref<Probe> probeRef(doomed);

    bool aliveDuringFrame = false;
    Probe* actor = coretest::MakeProbe(world, journal, "actor");
    actor->onUpdate = [&](Probe& self) {
        // authored counts this probe's updates: the first one sees 0 and goes on, a later one
        // would see 1 and return before it touched doomed, which is freed by then.
        if (self.authored++ != 0) return;
        world.Destroy(&doomed->GetObject());
        hidden->GetObject().SetActive(false);
        EXPECT_TRUE(journal.Has("hidden:Disable")) << "deactivation must not wait";
        EXPECT_FALSE(journal.Has("doomed:Disable")) << "destroy must wait for the end of the frame";
    };
    Probe* later = coretest::MakeProbe(world, journal, "later", 100);  // updates after actor
    later->onUpdate = [&](Probe&) {
        if (!aliveDuringFrame && doomedRef) {
            // The count of 4 is doomed, hidden, actor and later. hidden is inactive by now, so the
            // true argument has to bring in inactive objects as well.
            aliveDuringFrame = world.FindByName("doomed") == doomedRef.Get() &&
                               doomedRef->IsDestroyQueued() && probeRef &&
                               world.FindAll<Probe>(true).size() == 4;
        }
    };
    journal.Clear();
    coretest::RunFrames(world, 1);  // actor and later start, then everything updates
    EXPECT_TRUE(aliveDuringFrame) << "a destroy-queued object still answers lookups and references";
    EXPECT_TRUE(doomedRef.IsNone());
    EXPECT_TRUE(probeRef.IsNone());
    EXPECT_EQ(world.FindByName("doomed"), nullptr);
    EXPECT_LT(journal.IndexOf("doomed:Disable"), journal.IndexOf("doomed:Destroy"));
}

TEST_F(Destroy, TearsDownTheWholeTreeAndDetachesItFromItsParent) {
    Object* parent = world.CreateObject("parent");
    Probe* a = coretest::MakeProbe(world, journal, "a", 0, &parent->GetTransform());
    Probe* b = coretest::MakeProbe(world, journal, "b", 0, &a->GetTransform());
    b->SetEnabled(false);  // created, never enabled: destroyed without a disable
    Object* unborn = world.CreateObject("unborn", &b->GetTransform());
    unborn->SetActive(false);
    unborn->AddComponent<Probe>(journal, "unborn");  // never created: no destroy hook either
    // Drops the Disable that b logged when it was switched off above, so the Disable list below
    // can hold only what the teardown does.
    journal.Clear();

    world.Destroy(&a->GetObject());
    coretest::RunFrames(world, 1);
    EXPECT_EQ(journal.Who("Disable"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(journal.Who("Destroy"), (std::vector<std::string>{"a", "b"}));
    EXPECT_LT(journal.IndexOf("a:Disable"), journal.IndexOf("b:Destroy"));
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    // Only parent is left of the four objects.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(Destroy, OnDestroyMayDestroyMoreAndEverythingGoesInTheSameFrame) {
    Probe* first = coretest::MakeProbe(world, journal, "first");
    Probe* second = coretest::MakeProbe(world, journal, "second");
    Probe* third = coretest::MakeProbe(world, journal, "third");
    // Runs during the end-of-frame teardown, so the queue grows while it is being worked off:
    // first queues second, second queues third, and one frame has to empty it.
    first->onDestroy = [&](Probe&) { world.Destroy(&second->GetObject()); };
    second->onDestroy = [&](Probe&) { world.Destroy(&third->GetObject()); };
    world.Destroy(&first->GetObject());
    coretest::RunFrames(world, 1);
    EXPECT_EQ(journal.Who("Destroy"), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(Destroy, DestroyingAComponentLeavesItsObject) {
    Object* o = world.CreateObject("o");
    Probe* a = o->AddComponent<Probe>(journal, "a");
    Probe* b = o->AddComponent<Probe>(journal, "b");
    Ref<Probe> aRef(a);
    journal.Clear();
    world.Destroy(a);
    EXPECT_EQ(o->GetComponent<Probe>(), a) << "still there until the end of the frame";
    coretest::RunFrames(world, 1);
    EXPECT_TRUE(aRef.IsNone());
    EXPECT_EQ(o->GetComponent<Probe>(), b);
    EXPECT_EQ(o->Components().size(), 1u);
    EXPECT_LT(journal.IndexOf("a:Disable"), journal.IndexOf("a:Destroy"));
    EXPECT_FALSE(journal.Has("b:Destroy"));
    EXPECT_TRUE(journal.Has("b:Update"));
}

TEST_F(Destroy, WithADelayWaitsForGameTime) {
    Object* o = world.CreateObject("o");
    Ref<Object> ref(o);
    world.Destroy(o, 0.5f);
    coretest::RunFrames(world, 29);  // 0.483 s
    EXPECT_TRUE(ref);
    // The pending delay does not mark the object; it counts as queued only once the timer has
    // fired.
    EXPECT_FALSE(ref->IsDestroyQueued());
    coretest::RunFrames(world, 1);  // 0.5 s: the timer fires, the destroy follows at the end of that frame
    EXPECT_TRUE(ref.IsNone());

    // On game time: a stopped clock never gets there.
    Object* frozen = world.CreateObject("frozen");
    Ref<Object> frozenRef(frozen);
    world.Destroy(frozen, 0.1f);
    world.GetClock().timeScale = 0;
    // Sixty frames are a full second of unscaled time, ten times the delay, so a timer on that
    // clock would have fired.
    coretest::RunFrames(world, 60);
    EXPECT_TRUE(frozenRef);
}

TEST_F(Destroy, AnObjectDestroyedInItsCreatingFrameNeverStarts) {
    Probe* p = coretest::MakeProbe(world, journal, "p");
    // p was created and enabled inside MakeProbe, so it is owed a Destroy hook, but its start was
    // still pending and the queued destroy cancels it.
    world.Destroy(&p->GetObject());
    coretest::RunFrames(world, 1);
    EXPECT_FALSE(journal.Has("p:Start"));
    EXPECT_FALSE(journal.Has("p:Update"));
    EXPECT_TRUE(journal.Has("p:Destroy"));
}

TEST_F(Destroy, ChildrenAddedByTeardownHooksGoWithTheTree) {
    Probe* root = coretest::MakeProbe(world, journal, "root");
    // Adds a child to a tree whose teardown has already begun; the count of 0 below holds only if
    // late is taken down in the same frame.
    root->onDisable = [&](Probe& self) {
        coretest::MakeProbe(world, journal, "late", 0, &self.GetTransform());
    };
    world.Destroy(&root->GetObject());
    coretest::RunFrames(world, 1);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Refs, ReadAsNoneOnceFreedAndSurviveSlotReuse) {
    // LiveCount is not tied to one world, so the test compares against the count it starts with
    // instead of 0.
    const std::size_t baseline = Referable::LiveCount();
    World world;
    Object* first = world.CreateObject("first");
    const HandleId firstId = first->Handle();
    Ref<Object> stale(first);
    Ref<Component> noComponent;
    EXPECT_TRUE(noComponent.IsNone());
    EXPECT_NE(firstId.index, 0u);
    EXPECT_EQ(Referable::Resolve(firstId), first);

    world.Destroy(first);
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Referable::Resolve(firstId), nullptr);
    EXPECT_TRUE(stale.IsNone());
    EXPECT_FALSE(stale);

    // The freed slot is handed out again, under a new generation.
    Object* second = world.CreateObject("second");
    EXPECT_EQ(second->Handle().index, firstId.index);
    EXPECT_NE(second->Handle().generation, firstId.generation);
    EXPECT_TRUE(stale.IsNone()) << "an old reference must not see the slot's new tenant";
    EXPECT_EQ(Ref<Object>(second).Get(), second);

    // Frees second while the test can still read the count, without waiting for the world's
    // destructor.
    world.Shutdown();
    EXPECT_EQ(Referable::LiveCount(), baseline);
}

TEST(Refs, ConvertAndCompare) {
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;
    Probe* p = coretest::MakeProbe(world, journal, "p");
    Ref<Probe> probe(p);
    Ref<Component> asComponent = probe;
    EXPECT_EQ(asComponent.Get(), static_cast<Component*>(p));
    EXPECT_TRUE(probe == p);
    EXPECT_TRUE(Ref<Probe>(p) == probe);
    EXPECT_FALSE(Ref<Probe>() == probe);
    Ref<Probe> none(nullptr);
    EXPECT_TRUE(none == Ref<Probe>());
    // Empties the reference only; p has not been destroyed.
    probe.Reset();
    EXPECT_TRUE(probe.IsNone());
}

}  // namespace
