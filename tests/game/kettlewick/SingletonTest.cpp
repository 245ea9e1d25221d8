// The one-instance rule of the managers' base, across scene loads and the end of objects.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/kettlewick/Singleton.h"

namespace kettlewicktest {

// Counts how often it was set up as the real instance and carries a value, so tests can tell a
// surviving object from a replacement. It also exposes the duplicate flag of its base.
class Manager : public Kettlewick::Singleton<Manager> {
  public:
    int creations = 0;
    int value = 0;
    bool duplicate() const { return IsDuplicate; }
    // The base has to run first, since it decides whether this component is a duplicate. A
    // duplicate then returns before counting, so its creations stays 0 while a registered instance
    // reads 1.
    void OnCreate() override {
        Singleton::OnCreate();
        if (IsDuplicate) return;
        ++creations;
    }
};

class SceneBound : public Kettlewick::Singleton<SceneBound> {
  public:
    // Set in the constructor so that the flag is already false when the creation hook runs.
    SceneBound() { persistent = false; }
};

}  // namespace kettlewicktest

namespace {

using kettlewicktest::Manager;
using kettlewicktest::SceneBound;

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->RegisterScene("Next", [](engine::World&) {});
        world->RegisterScene("WithCopy",
                             [](engine::World& w) { w.CreateObject("copy")->AddComponent<Manager>(); });
    }
    // The instance pointers are static and outlive the world. The world goes first, and the
    // pointers are then cleared so that the next test does not start with one left from this test.
    void TearDown() override {
        world.reset();
        Manager::ClearInstance();
        SceneBound::ClearInstance();
    }
    void Frame() { world->Frame(1.0f / 60.0f); }

    std::unique_ptr<engine::World> world;
};

TEST_F(SingletonTest, InstanceMakesAnObjectNamedAfterTheTypeWhenThereIsNone) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetObject().name, "Manager");
    EXPECT_EQ(m->creations, 1);
    EXPECT_TRUE(m->GetObject().IsPersistent());
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(world->FindAll<Manager>().size(), 1u);
}

TEST_F(SingletonTest, InstanceFindsAnExistingComponent) {
    engine::Object* holder = world->CreateObject("holder");
    Manager* placed = holder->AddComponent<Manager>();
    // The placed component registered itself when it was added. Forgetting it forces Instance to
    // search the world, and the count that follows shows that it found this one and made no
    // second.
    Manager::ClearInstance();
    EXPECT_EQ(Manager::Instance(), placed);
    EXPECT_EQ(world->FindAll<Manager>().size(), 1u);
}

TEST_F(SingletonTest, ALaterCopyDestroysItsOwnObjectAndTheFirstStays) {
    Manager* first = Manager::Instance();
    first->value = 42;
    engine::Object* copyObject = world->CreateObject("copy");
    Manager* copy = copyObject->AddComponent<Manager>();
    EXPECT_TRUE(copy->duplicate());
    EXPECT_EQ(copy->creations, 0);
    // Destruction is only queued here, so the copy can still be read until the next frame removes
    // it. That is why its state is checked before the frame runs and the world's count after it.
    EXPECT_TRUE(copyObject->IsDestroyQueued());
    EXPECT_FALSE(first->duplicate());
    Frame();
    EXPECT_EQ(world->FindAll<Manager>().size(), 1u);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->value, 42);
}

TEST_F(SingletonTest, APersistentInstanceSurvivesSceneLoadsAndACopyInTheNewSceneGoes) {
    Manager* first = Manager::Instance();
    world->LoadSceneNow("WithCopy");
    // The new scene's copy needs this frame to disappear, because a duplicate only queues its own
    // destruction.
    Frame();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(world->FindAll<Manager>().size(), 1u);
}

TEST_F(SingletonTest, ANonPersistentInstanceGoesWithItsSceneAndReadsNone) {
    SceneBound* first = SceneBound::Instance();
    EXPECT_FALSE(first->GetObject().IsPersistent());
    world->LoadSceneNow("Next");
    EXPECT_TRUE(world->FindAll<SceneBound>(true).empty());
    // The first pointer now refers to a freed object and must not be used. The addresses are not
    // compared either, since a new object may be given the same one.
    SceneBound* second = SceneBound::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world->FindAll<SceneBound>().size(), 1u);
}

TEST_F(SingletonTest, AFreedInstanceIsReplacedByANewOne) {
    Manager* first = Manager::Instance();
    world->Destroy(&first->GetObject());
    // Destroy takes effect during the frame; asking for the instance before it would be a
    // different case from the one tested here.
    Frame();
    Manager* second = Manager::Instance();
    ASSERT_NE(second, nullptr);
    // The counter belongs to the object, so 1 means a newly built manager that went through its
    // creation hook once.
    EXPECT_EQ(second->creations, 1);
    EXPECT_EQ(world->FindAll<Manager>().size(), 1u);
}

TEST_F(SingletonTest, ClearInstanceForgetsTheRegisteredOneSoANewCopyRegisters) {
    Manager* first = Manager::Instance();
    Manager::ClearInstance();
    engine::Object* other = world->CreateObject("other");
    Manager* second = other->AddComponent<Manager>();
    EXPECT_FALSE(second->duplicate());
    // The first manager is still alive at this point but no longer registered, so the later one is
    // returned and neither is queued for destruction.
    EXPECT_EQ(Manager::Instance(), second);
    EXPECT_FALSE(first->GetObject().IsDestroyQueued());
}

TEST_F(SingletonTest, AComponentFoundBeforeItsCreationHookIsNotItsOwnDuplicate) {
    engine::Object* holder = world->CreateObject("holder");
    // While the object is inactive the creation hook is held back, so the placed component neither
    // registers nor learns whether it is a duplicate. Activating it before the call to Instance
    // would make it the registered one.
    holder->SetActive(false);
    Manager* placed = holder->AddComponent<Manager>();
    // Found while its object is inactive: nothing active holds one, so a new one is made.
    Manager* made = Manager::Instance();
    EXPECT_NE(made, placed);
    // The placed one becomes active later and is then a duplicate of the registered one.
    holder->SetActive(true);
    EXPECT_TRUE(placed->duplicate());
    EXPECT_EQ(Manager::Instance(), made);
}

}  // namespace
