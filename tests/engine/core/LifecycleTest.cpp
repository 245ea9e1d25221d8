// Creation, enabling, starting and execution order of components.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// Follows components from creation through enabling to their start and first updates, and checks
// the order of the hooks through the journal. There are two ways in: a component added to an
// active object outside a builder is created and enabled at once, while in a template's builder
// the hooks wait until the outermost Instantiate has finished building. Start is held back in both
// cases until FlushStarts or the next frame. Activity and enabled changes take effect inside the
// call that makes them, so the tests can read the journal right after it.
class Lifecycle : public ::testing::Test {
  protected:
    Journal journal;  // declared first: the world's shutdown hooks still write to it
    World world;

    // A template whose root carries one probe with the given authored value.
    Template ProbeTemplate(const std::string& id, int authored = 0) {
        // id and authored are copied into the builder because it runs after this function has
        // returned; the journal is reached through this, so the fixture must outlive the template.
        return Template(id, [this, id, authored](World& w) {
            Object* root = w.CreateObject(id);
            // authored can be set after AddComponent only because no hook runs inside a builder;
            // outside one, OnCreate would already have read 0.
            root->AddComponent<Probe>(journal, id)->authored = authored;
            return root;
        });
    }
};

TEST_F(Lifecycle, StartRunsAfterTheCreatingCallAndBeforeTheFirstStepAndUpdate) {
    Object* o = world.Instantiate(ProbeTemplate("a"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:Create", "a:Enable"}));
    EXPECT_FALSE(o->GetComponent<Probe>()->HasStarted());

    // Two frames: the second has the first physics step (0.0333 s >= 0.02 s).
    coretest::RunFrames(world, 2);
    const int start = journal.IndexOf("a:Start");
    ASSERT_GE(start, 0);
    EXPECT_LT(start, journal.IndexOf("a:Update"));
    EXPECT_LT(start, journal.IndexOf("a:PhysicsStep"));
    EXPECT_EQ(journal.Count("a:Start"), 1);
}

TEST_F(Lifecycle, BuilderSetsAuthoredFieldsBeforeCreationHooksOfTheWholeTree) {
    bool childExistedAtParentCreate = false;
    Template t("tree", [&](World& w) {
        Object* root = w.CreateObject("root");
        Probe* p = root->AddComponent<Probe>(journal, "root");
        // Runs for the root first, yet the child is already there, since the whole tree is built
        // before any hook runs.
        p->onCreate = [&](Probe& self) {
            childExistedAtParentCreate = self.GetTransform().ChildCount() == 1 &&
                                         self.GetTransform().GetChild(0)->GetObject().GetComponent<Probe>();
        };
        Object* child = w.CreateObject("child", &root->GetTransform());
        child->AddComponent<Probe>(journal, "child");
        p->authored = 42;  // set after AddComponent, as an authored field would be
        EXPECT_TRUE(journal.lines.empty()) << "no hook may run inside the builder";
        return root;
    });
    Object* root = world.Instantiate(t, Vec3(1, 2, 3));
    EXPECT_EQ(root->GetComponent<Probe>()->authoredSeenAtCreate, 42);
    EXPECT_TRUE(childExistedAtParentCreate);
    EXPECT_EQ(journal.Who("Create"), (std::vector<std::string>{"root", "child"}));
    EXPECT_EQ(journal.Who("Enable"), (std::vector<std::string>{"root", "child"}));
    EXPECT_NEAR(glm::distance(root->GetTransform().Position(), Vec3(1, 2, 3)), 0.0f, 1e-6f);
}

TEST_F(Lifecycle, NestedInstantiateInsideABuilderJoinsTheOuterBatch) {
    bool outerBuilderFinished = false;
    Template inner("inner", [&](World& w) {
        Object* o = w.CreateObject("inner");
        o->AddComponent<Probe>(journal, "inner")->onCreate = [&](Probe& self) {
            // Replaces the 5 set further down with 1, but only if the hook runs after the outer
            // builder has got to its end.
            self.authored = outerBuilderFinished ? 1 : 0;
        };
        return o;
    });
    Template outer("outer", [&](World& w) {
        Object* o = w.CreateObject("outer");
        o->AddComponent<Probe>(journal, "outer");
        Object* nested = w.Instantiate(inner, Vec3(0), math::Identity(), &o->GetTransform());
        EXPECT_FALSE(journal.Has("inner:Create")) << "the nested batch must wait for the outer one";
        // Still in time for OnCreate, although the Instantiate that made nested has returned.
        nested->GetComponent<Probe>()->authored = 5;
        outerBuilderFinished = true;
        return o;
    });
    Object* root = world.Instantiate(outer);
    Probe* innerProbe = root->GetTransform().GetChild(0)->GetObject().GetComponent<Probe>();
    // The probe copies authored before it calls onCreate, so it saw 5, and the callback then
    // changed the field to 1.
    EXPECT_EQ(innerProbe->authoredSeenAtCreate, 5);
    EXPECT_EQ(innerProbe->authored, 1);
}

TEST_F(Lifecycle, AddComponentOnAnActiveObjectRunsCreateAndEnableAtOnce) {
    Object* o = world.CreateObject("o");
    Probe* p = o->AddComponent<Probe>(journal, "p");
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"p:Create", "p:Enable"}));
    EXPECT_TRUE(p->IsCreated());
    EXPECT_FALSE(p->HasStarted());
    // Runs pending starts without a frame, so p:Start is the last entry and no Update follows it.
    world.FlushStarts();
    EXPECT_TRUE(p->HasStarted());
    EXPECT_EQ(journal.lines.back(), "p:Start");
}

TEST_F(Lifecycle, ComponentsOfAnInactiveObjectWaitForItsFirstActivation) {
    Object* o = world.CreateObject("o");
    o->SetActive(false);
    Probe* p = o->AddComponent<Probe>(journal, "p");
    // Frames alone do not create p; only the activation below does.
    coretest::RunFrames(world, 3);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(p->IsCreated());

    o->SetActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"p:Create", "p:Enable"}));
    coretest::RunFrames(world, 1);
    EXPECT_EQ(journal.Count("p:Start"), 1);
    EXPECT_EQ(journal.Count("p:Create"), 1);

    // A second activation enables again but never creates or starts again.
    o->SetActive(false);
    o->SetActive(true);
    coretest::RunFrames(world, 1);
    EXPECT_EQ(journal.Count("p:Create"), 1);
    EXPECT_EQ(journal.Count("p:Enable"), 2);
    EXPECT_EQ(journal.Count("p:Start"), 1);
}

TEST_F(Lifecycle, AnObjectDeactivatedDuringItsOwnCreationIsEnabledAndStartedWhenShown) {
    // The planet core hides itself while it is created and is shown later.
    Template t("core", [&](World& w) {
        Object* o = w.CreateObject("core");
        // Turns the object off between its Create and its Enable, so the enable step has to look
        // at the active state again after creation.
        o->AddComponent<Probe>(journal, "core")->onCreate = [](Probe& self) {
            self.GetObject().SetActive(false);
        };
        return o;
    });
    Object* core = world.Instantiate(t);
    coretest::RunFrames(world, 2);
    // No Disable either, because the probe had not been enabled.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"core:Create"}));
    core->SetActive(true);
    coretest::RunFrames(world, 1);
    EXPECT_EQ(journal.Count("core:Create"), 1);
    EXPECT_EQ(journal.Count("core:Enable"), 1);
    EXPECT_EQ(journal.Count("core:Start"), 1);
}

TEST_F(Lifecycle, ExecutionOrderSortsEveryHookTiesByCreation) {
    // Orders chosen so that creation order and execution order differ.
    struct Case {
        const char* id;
        int order;
    };
    // firstA and firstB tie at -10, mid and mid2 at 0; within a tie the one created first goes
    // first.
    const std::vector<Case> cases = {{"late", 5}, {"firstA", -10}, {"mid", 0}, {"firstB", -10}, {"mid2", 0}};
    const std::vector<std::string> expected = {"firstA", "firstB", "mid", "mid2", "late"};

    // One template puts all five in a single batch. Created one by one outside a builder, their
    // Create and Enable hooks would run in creation order.
    Template t("many", [&](World& w) {
        Object* root = w.CreateObject("root");
        for (const Case& c : cases)
            w.CreateObject(c.id, &root->GetTransform())->AddComponent<Probe>(journal, c.id, c.order);
        return root;
    });
    world.Instantiate(t);
    EXPECT_EQ(journal.Who("Create"), expected);
    EXPECT_EQ(journal.Who("Enable"), expected);

    journal.Clear();
    // 1/60 s is shorter than the 0.02 s step, so this frame starts and updates but takes no
    // physics step.
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal.Who("Start"), expected);
    EXPECT_EQ(journal.Who("Update"), expected);

    journal.Clear();
    world.Frame(1.0f / 60.0f);  // this frame holds a physics step
    EXPECT_EQ(journal.Who("PhysicsStep"), expected);
    EXPECT_EQ(journal.Who("Update"), expected);
}

TEST_F(Lifecycle, StartWaitsWhileTheComponentIsDisabled) {
    Object* o = world.CreateObject("o");
    Probe* p = o->AddComponent<Probe>(journal, "p");
    p->SetEnabled(false);
    // Five frames hold 0.083 s, enough for four physics steps, so the missing PhysicsStep entries
    // are not for lack of time.
    coretest::RunFrames(world, 5);
    EXPECT_FALSE(p->HasStarted());
    EXPECT_FALSE(journal.Has("p:Update"));
    EXPECT_FALSE(journal.Has("p:PhysicsStep"));

    p->SetEnabled(true);
    EXPECT_EQ(journal.lines.back(), "p:Enable");
    coretest::RunFrames(world, 1);
    EXPECT_TRUE(p->HasStarted());
    EXPECT_LT(journal.IndexOf("p:Start"), journal.IndexOf("p:Update"));
}

TEST_F(Lifecycle, UpdatesAndStepsOnlyReachStartedEnabledActiveComponents) {
    coretest::MakeProbe(world, journal, "on");
    Probe* disabled = coretest::MakeProbe(world, journal, "disabled");
    Probe* inactive = coretest::MakeProbe(world, journal, "inactive");
    coretest::RunFrames(world, 1);  // all started
    disabled->SetEnabled(false);
    inactive->GetObject().SetActive(false);
    journal.Clear();
    coretest::RunFrames(world, 6);
    EXPECT_EQ(journal.Count("on:Update"), 6);
    // The frame before the clear left 0.0167 s over; with six more that makes 0.1167 s, which
    // holds 5 steps of 0.02 s.
    EXPECT_EQ(journal.Count("on:PhysicsStep"), 5);
    EXPECT_FALSE(journal.Has("disabled:Update") || journal.Has("disabled:PhysicsStep"));
    EXPECT_FALSE(journal.Has("inactive:Update") || journal.Has("inactive:PhysicsStep"));
}

TEST_F(Lifecycle, SetActiveIsImmediateAndRecursive) {
    Probe* parent = coretest::MakeProbe(world, journal, "parent");
    Probe* child = coretest::MakeProbe(world, journal, "child", 0, &parent->GetTransform());
    Probe* hidden = coretest::MakeProbe(world, journal, "hidden", 0, &child->GetTransform());
    // Switched off by itself, so turning parent off and on must pass it by in both journals.
    hidden->GetObject().SetActive(false);
    journal.Clear();

    parent->GetObject().SetActive(false);
    EXPECT_EQ(journal.Who("Disable"), (std::vector<std::string>{"parent", "child"}));
    EXPECT_FALSE(child->GetObject().ActiveInHierarchy());
    // child keeps its own flag; only the state it gets from its parents has changed. That flag is
    // what brings it back when parent is shown.
    EXPECT_TRUE(child->GetObject().ActiveSelf());

    journal.Clear();
    parent->GetObject().SetActive(true);
    EXPECT_EQ(journal.Who("Enable"), (std::vector<std::string>{"parent", "child"}));
    EXPECT_FALSE(hidden->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(hidden->IsActiveAndEnabled()) << "an object inactive by itself stays inactive";
}

TEST_F(Lifecycle, SetEnabledIsImmediateForOneComponent) {
    Object* o = world.CreateObject("o");
    Probe* a = o->AddComponent<Probe>(journal, "a");
    Probe* b = o->AddComponent<Probe>(journal, "b");
    journal.Clear();
    a->SetEnabled(false);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:Disable"}));
    a->SetEnabled(false);  // no change, no hook
    a->SetEnabled(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:Disable", "a:Enable"}));
    EXPECT_TRUE(b->IsActiveAndEnabled());
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisablesAtOnce) {
    Object* hiddenParent = world.CreateObject("hiddenParent");
    hiddenParent->SetActive(false);
    Probe* p = coretest::MakeProbe(world, journal, "p");
    journal.Clear();
    p->GetTransform().SetParent(&hiddenParent->GetTransform());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"p:Disable"}));
    // Without a parent p depends on its own flag alone, which is still set, so it is enabled
    // again.
    p->GetTransform().SetParent(nullptr);
    EXPECT_EQ(journal.lines.back(), "p:Enable");
}

TEST_F(Lifecycle, ComponentsMadeInsideStartAreStartedInTheSameFlush) {
    Probe* spawner = coretest::MakeProbe(world, journal, "spawner");
    // spawned is created, enabled and queued for its start while the flush is already running, so
    // the flush has to go on until nothing new is pending.
    spawner->onStart = [&](Probe&) { coretest::MakeProbe(world, journal, "spawned"); };
    world.FlushStarts();
    EXPECT_EQ(journal.Who("Start"), (std::vector<std::string>{"spawner", "spawned"}));
}

TEST_F(Lifecycle, InstantiatingANoneTemplateLogsAndCreatesNothing) {
    LogCapture log;
    // A template without a builder gives nullptr, so callers have to check the result.
    EXPECT_EQ(world.Instantiate(Template()), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains("template is none"));
}

}  // namespace
