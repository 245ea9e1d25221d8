// Event channels: synchronous, in subscription order, safe to change while raising.
#include <gtest/gtest.h>

#include "engine/core/EventChannel.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Checks how a listener list behaves when it is raised and when listeners come and go. The
// listeners write to local vectors or counters, and the tests compare what was recorded after one
// or more raises. Several of them change the list or raise it again from inside a listener, and
// the last one ties listeners to world objects and frees an owner.
TEST(EventChannel, CallsListenersInSubscriptionOrderWithTheValue) {
    EventChannel<int> channel("onValue");
    std::vector<std::string> calls;
    channel.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    channel.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    channel.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
    channel.Raise(7);
    channel.Invoke(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7", "c7", "a8", "b8", "c8"}));
    EXPECT_EQ(channel.name, "onValue");
}

TEST(EventChannel, AListenerRemovedDuringARaiseIsNotCalledAfterwards) {
    CallbackList list;
    std::vector<std::string> calls;
    // Captured by reference because the id exists only once the second AddListener below has
    // returned.
    ListenerId second = 0;
    list.AddListener([&] {
        calls.push_back("first");
        list.RemoveListener(second);
    });
    second = list.AddListener([&] { calls.push_back("second"); });
    list.Raise();
    // Removes the same id a second time, which must leave first in place.
    list.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(list.ListenerCount(), 1u);
}

TEST(EventChannel, AListenerMayRemoveItself) {
    CallbackList list;
    int calls = 0;
    ListenerId self = 0;
    self = list.AddListener([&] {
        ++calls;
        list.RemoveListener(self);
    });
    list.Raise();
    list.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(EventChannel, AListenerAddedDuringARaiseIsCalledFromTheNextRaise) {
    CallbackList list;
    int late = 0;
    bool added = false;
    list.AddListener([&] {
        if (!added) {
            added = true;
            list.AddListener([&] { ++late; });
        }
    });
    list.Raise();
    EXPECT_EQ(late, 0);
    list.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventChannel, ReentrantRaisesNestInsideTheOuterOne) {
    // A zone hit raising the core event from inside the hit listener.
    EventChannel<int> channel;
    std::vector<std::string> calls;
    channel.AddListener([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // Raises again only at depth 0, so the nesting stops after one level; b hears 1 before 0
        // because the inner raise finishes first.
        if (depth == 0) channel.Raise(1);
    });
    channel.AddListener([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    channel.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
}

TEST(EventChannel, ListenersOfFreedOwnersAreSkippedAndDropped) {
    World world;
    Object* owner = world.CreateObject("owner");
    Object* keeper = world.CreateObject("keeper");
    CallbackList list;
    int ownerCalls = 0, keeperCalls = 0, freeCalls = 0;
    list.AddListener([&] { ++ownerCalls; }, owner);
    list.AddListener([&] { ++keeperCalls; }, keeper);
    list.AddListener([&] { ++freeCalls; });
    list.Raise();
    world.Destroy(owner);
    list.Raise();  // still alive until the end of the frame
    world.Frame(1.0f / 60.0f);
    list.Raise();
    // Raises one and two reach owner, which is only queued at the second; the third comes after
    // the frame has freed it.
    EXPECT_EQ(ownerCalls, 2);
    EXPECT_EQ(keeperCalls, 3);
    EXPECT_EQ(freeCalls, 3);
    EXPECT_EQ(list.ListenerCount(), 2u);

    list.RemoveListenersOf(keeper);
    list.Raise();
    EXPECT_EQ(keeperCalls, 3);
    list.RemoveAllListeners();
    list.Raise();
    // The raise after keeper's removal made it 4; the one after RemoveAllListeners adds nothing.
    EXPECT_EQ(freeCalls, 4);
    EXPECT_EQ(list.ListenerCount(), 0u);
}

}  // namespace
