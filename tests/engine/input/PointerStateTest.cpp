// The pointer's edges per frame, touches and their phases, and what the event queue refuses.
#include <limits>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"

namespace inputtest {
namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

// What the pointer looked like to a component's update in one frame.
struct Seen {
    // A press frame has both down and held set. A release frame has up set and held already false.
    bool down = false, held = false, up = false;
    Vec2 position{0.0f};
    // Compares the floats exactly. That works because positions come through the queue unchanged,
    // with no arithmetic on them.
    friend bool operator==(const Seen&, const Seen&) = default;
};

struct PointerWatcher : engine::Component {
    std::vector<Seen> frames;
    // Samples during the update, so it records what any other component would read in that frame.
    void OnUpdate() override {
        frames.push_back(
            {Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(), Input::PointerPosition()});
    }
};

// Used by googletest when a comparison fails. A press at (10, 20) prints as "DH- at (10, 20)".
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << (s.down ? "D" : "-") << (s.held ? "H" : "-") << (s.up ? "U" : "-") << " at (" << s.position.x
              << ", " << s.position.y << ")";
}

// Events arriving before a frame, and what the frame's updates then see.
struct Step {
    // All of these are queued before the step's single frame. An empty list stands for a frame
    // without input, which is how the delayed half of a quick tap is observed.
    std::vector<PointerEvent> events;
    Seen expected;
};

struct EdgeCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

// The test body is the same for every case, so a new rule about edges needs only another entry in
// the table below.
class PointerEdges : public InputTest, public ::testing::WithParamInterface<EdgeCase> {};
using PointerState = InputTest;

TEST_P(PointerEdges, EachFrameSeesItsEdges) {
    // Created before the first frame, so that entry i of its record belongs to step i.
    auto* watcher = world.CreateObject("watcher")->AddComponent<PointerWatcher>();
    for (const Step& step : GetParam().steps) {
        for (const PointerEvent& e : step.events) Input::Inject(e);
        Frame();
    }
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(watcher->frames.size(), GetParam().steps.size());
    for (std::size_t i = 0; i < watcher->frames.size(); ++i)
        EXPECT_EQ(watcher->frames[i], GetParam().steps[i].expected) << "frame " << i;
}

// Short names to keep the event tables readable.
const PointerPhase D = PointerPhase::Down, M = PointerPhase::Move, U = PointerPhase::Up;

// A step reads {events}, {down, held, up, {x, y}}. At most one edge is shown per frame, so the two
// taps queued together take four frames: down at (1, 1), up at (1, 1), down at (5, 5), up at (6,
// 6). A press while already held is dropped along with its position: after a second one at (4, 4)
// the pointer is still at (1, 1). A mouse press whose last argument is false does not even move
// the pointer, though a move with false does.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerEdges,
    ::testing::Values(
        EdgeCase{"PressHoldRelease",
                 {{{Mouse(D, 10, 20)}, {true, true, false, {10, 20}}},
                  {{Mouse(M, 15, 25)}, {false, true, false, {15, 25}}},
                  {{}, {false, true, false, {15, 25}}},
                  {{Mouse(U, 30, 40)}, {false, false, true, {30, 40}}},
                  {{}, {false, false, false, {30, 40}}}}},
        // A quick tap between two frames is one frame down, then one frame up.
        EdgeCase{"PressAndReleaseBeforeOneFrame",
                 {{{Mouse(D, 10, 20), Mouse(U, 12, 22)}, {true, true, false, {10, 20}}},
                  {{}, {false, false, true, {12, 22}}},
                  {{}, {false, false, false, {12, 22}}}}},
        EdgeCase{
            "TwoTapsBeforeOneFrame",
            {{{Mouse(D, 1, 1), Mouse(U, 1, 1), Mouse(D, 5, 5), Mouse(U, 6, 6)}, {true, true, false, {1, 1}}},
             {{}, {false, false, true, {1, 1}}},
             {{}, {true, true, false, {5, 5}}},
             {{}, {false, false, true, {6, 6}}}}},
        // The drag after a press belongs to the press's frame; moves after a release wait, so the
        // release is seen where it happened.
        EdgeCase{"MovesAroundATap",
                 {{{Mouse(D, 1, 1), Mouse(M, 2, 2), Mouse(U, 3, 3), Mouse(M, 9, 9, false)},
                   {true, true, false, {2, 2}}},
                  {{}, {false, false, true, {3, 3}}},
                  {{}, {false, false, false, {9, 9}}}}},
        EdgeCase{"HoverMovesThePointerWithoutPressing",
                 {{{Mouse(M, 7, 8, false)}, {false, false, false, {7, 8}}}}},
        EdgeCase{"OtherMouseButtonsAreNotThePointer",
                 {{{Mouse(D, 5, 5, false)}, {false, false, false, {0, 0}}},
                  {{Mouse(U, 5, 5, false)}, {false, false, false, {0, 0}}}}},
        EdgeCase{"TheFirstTouchIsThePointer",
                 {{{Finger(0, D, 100, 200)}, {true, true, false, {100, 200}}},
                  {{Finger(0, M, 110, 190)}, {false, true, false, {110, 190}}},
                  {{Finger(0, U, 120, 180)}, {false, false, true, {120, 180}}}}},
        EdgeCase{"ASecondFingerIsIgnored",
                 {{{Finger(0, D, 100, 200), Finger(1, D, 300, 300)}, {true, true, false, {100, 200}}},
                  {{Finger(1, M, 310, 310), Finger(1, U, 320, 320)}, {false, true, false, {100, 200}}},
                  {{Finger(0, U, 101, 201)}, {false, false, true, {101, 201}}}}},
        // The mouse pressed first owns the pointer; a finger meanwhile does not take it over.
        EdgeCase{"WhoeverPressesFirstOwnsThePointer",
                 {{{Mouse(D, 1, 1)}, {true, true, false, {1, 1}}},
                  {{Finger(0, D, 50, 50), Finger(0, M, 60, 60)}, {false, true, false, {1, 1}}},
                  {{Finger(0, U, 60, 60)}, {false, true, false, {1, 1}}},
                  {{Mouse(U, 2, 2)}, {false, false, true, {2, 2}}}}},
        EdgeCase{"ARepeatedPressIsNoNewPress",
                 {{{Mouse(D, 1, 1)}, {true, true, false, {1, 1}}},
                  {{Mouse(D, 4, 4)}, {false, true, false, {1, 1}}},
                  {{Mouse(U, 4, 4), Mouse(U, 5, 5)}, {false, false, true, {4, 4}}},
                  {{}, {false, false, false, {4, 4}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerState, TouchPhasesAndMovementFollowTheFinger) {
    Input::Inject(Finger(0, D, 100, 100));
    Frame();
    // Stops the test if the touch is missing, since the reads below ask for touch 0.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // A frame without events: the finger is still listed, but is no longer new and has not moved.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    Input::Inject(Finger(0, M, 110, 95));
    Input::Inject(Finger(0, M, 130, 90));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(130, 90));
    // Measured from the position in the previous frame, not from the first of the two moves: 130 -
    // 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
    Input::Inject(Finger(0, U, 130, 90));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1) << "an ended touch is listed for the frame it ends";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch must be gone after one frame, or code that reacts to Ended would run twice.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // The mouse makes no touches.
    Input::Inject(Mouse(D, 1, 1));
    // The mouse is pressed at this point and drives the pointer, yet the touch list stays empty.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(PointerState, AFingerLiftedAndPutBackGetsTwoFrames) {
    // The platform reuses a lifted finger's number for the next finger down.
    Input::Inject(Finger(0, D, 10, 10));
    Frame();
    Input::Inject(Finger(0, U, 10, 10));
    // Queued together with the lift and under the same finger number. If both were applied in one
    // frame, the end of the first touch would be lost behind the start of the second.
    Input::Inject(Finger(0, D, 50, 50));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::PointerUp());
    // No new events. The press held back from the previous frame is applied now, at its own
    // position.
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(50, 50));
    EXPECT_TRUE(Input::PointerDown());
}

TEST_F(PointerState, MultiTouchListsMoreFingersButOnlyTheFirstDrivesThePointer) {
    // Has to come before the fingers go down, so that the second one is listed.
    Input::SetMultiTouch(true);
    Input::Inject(Finger(0, D, 10, 10));
    Input::Inject(Finger(1, D, 90, 90));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::Inject(Finger(1, M, 95, 95));
    Frame();
    // The second finger moved to (95, 95), but the pointer stays with the finger that was down
    // first.
    EXPECT_EQ(Input::PointerPosition(), Vec2(10, 10));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // Switching multi-touch off keeps the finger that drives the pointer.
    Input::SetMultiTouch(false);
    // The extra finger is gone by the next frame. The first one is kept without a release, so the
    // pointer is still held.
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::PointerHeld());
}

TEST_F(PointerState, ACancelReleasesWithoutBeingAnOrdinaryRelease) {
    Input::Inject(Finger(0, D, 10, 10));
    Frame();
    Input::Inject(Finger(0, PointerPhase::Cancel, 12, 12));
    Frame();
    // A cancel also counts as an up, so code that waits for the release still ends its press.
    // PointerCanceled is what tells the two apart.
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_TRUE(Input::PointerCanceled());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // Like the other edges, the cancel flag lasts for one frame.
    Frame();
    EXPECT_FALSE(Input::PointerCanceled());
}

TEST_F(PointerState, CancelAllLetsGoOfEverythingHeld) {
    Input::SetMultiTouch(true);
    Input::Inject(Finger(0, D, 10, 10));
    Input::Inject(Finger(1, D, 20, 20));
    Frame();
    Input::Inject(Finger(0, M, 30, 30));  // not yet applied: dropped
    // Clears the queue and cancels what is held. The pointer therefore ends at (10, 10), the last
    // position applied, and not at (30, 30).
    Input::CancelAll();
    Frame();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_TRUE(Input::PointerCanceled());
    EXPECT_EQ(Input::PointerPosition(), Vec2(10, 10));
    // Both fingers stay listed for one frame as Canceled, so code following either of them can see
    // it end.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(PointerState, MalformedEventsAreRefusedAndSaySo) {
    engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One broken rule per event: x is not a number, y is infinite, the finger number is negative,
    // and the phase is outside the enum.
    const PointerEvent bad[] = {Mouse(D, nan, 1), Mouse(D, 1, inf), Finger(-5, D, 1, 1),
                                PointerEvent{static_cast<PointerPhase>(42), 1, 1, -1, true}};
    for (const PointerEvent& e : bad) Input::Inject(e);
    EXPECT_EQ(log.Count("refused a malformed pointer event"), 4);
    // Refused when injected, not when the frame runs, so nothing reaches the queue.
    EXPECT_EQ(Input::PendingEventCount(), 0);
    Frame();
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(PointerState, AFloodOfMovesKeepsOnlyTheLatestAndTheQueueIsBounded) {
    Input::Inject(Mouse(D, 0, 0));
    for (int i = 1; i <= 500; ++i) Input::Inject(Mouse(M, static_cast<float>(i), 0));
    // Moves in a row collapse into the latest one, leaving the press and a single move to (500,
    // 0). A flood of moves therefore cannot fill the queue.
    EXPECT_EQ(Input::PendingEventCount(), 2);
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vec2(500, 0));

    engine::LogCapture log;
    // The frame above emptied the queue. Presses and releases alternate here because they cannot
    // be merged as moves are, so the queue fills up and the last ten events are dropped.
    for (int i = 0; i < engine::InputSystem::kMaxPendingEvents + 10; ++i)
        Input::Inject(Mouse(i % 2 ? U : D, 1, 1));
    EXPECT_EQ(Input::PendingEventCount(), engine::InputSystem::kMaxPendingEvents);
    EXPECT_EQ(log.Count("further events are dropped"), 1) << "said once, not for every event";
}

TEST_F(PointerState, ReadsWithoutEventsOrOutOfRangeAreSafe) {
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::TouchCount(), 0);
    engine::LogCapture log;
    // Out of range because there are no touches. The call logs an error and returns a touch marked
    // Canceled with finger -1, which cannot be mistaken for a real finger.
    const engine::Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_TRUE(log.Contains("there is no touch 0"));
    // The screen size used by these tests. Its middle is the pixel (270, 480) on which the
    // dispatch tests tap.
    EXPECT_EQ(Input::ScreenWidth(), 540);
    EXPECT_EQ(Input::ScreenHeight(), 960);
    EXPECT_FALSE(Input::IsMobile()) << "a desktop build";
    Input::SetMobile(true);
    EXPECT_TRUE(Input::IsMobile());
}

TEST_F(PointerState, EachWorldKeepsItsOwnPointer) {
    Input::Inject(Mouse(D, 5, 5));
    Frame();
    ASSERT_TRUE(Input::PointerHeld());
    {
        // Input reads from the current world, so while this one lives the held press of the
        // fixture's world is out of sight.
        engine::World other;  // the newest world is the current one
        EXPECT_FALSE(Input::PointerHeld());
    }
    // With the inner world destroyed, the fixture's world is current again and its press is
    // intact.
    EXPECT_TRUE(Input::PointerHeld());
}

}  // namespace
}  // namespace inputtest
