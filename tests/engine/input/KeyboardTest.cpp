// Held keys and the edges of one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Keyboard.h"

namespace {

using engine::Key;
using engine::Keyboard;

// The keyboard's state is static and shared by all tests, so it is reset on both sides of each
// one: keys left held by other code do not leak in, and none leak out.
class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { Keyboard::Reset(); }
    void TearDown() override { Keyboard::Reset(); }
};

TEST_F(KeyboardTest, AKeyIsDownInTheFrameItWentDownAndHeldUntilReleased) {
    // No world runs in these tests, so the frame's end is marked by hand with EndFrame.
    Keyboard::SetHeld(Key::LeftControl, true);
    EXPECT_TRUE(Keyboard::KeyHeld(Key::LeftControl));
    EXPECT_TRUE(Keyboard::KeyDown(Key::LeftControl));
    EXPECT_FALSE(Keyboard::KeyUp(Key::LeftControl));
    // Clears the down and up edges but leaves the held state alone.
    Keyboard::EndFrame();
    EXPECT_TRUE(Keyboard::KeyHeld(Key::LeftControl));
    EXPECT_FALSE(Keyboard::KeyDown(Key::LeftControl));
    // A repeat report of a held key is no new press.
    Keyboard::SetHeld(Key::LeftControl, true);
    EXPECT_FALSE(Keyboard::KeyDown(Key::LeftControl));
    Keyboard::SetHeld(Key::LeftControl, false);
    EXPECT_FALSE(Keyboard::KeyHeld(Key::LeftControl));
    EXPECT_TRUE(Keyboard::KeyUp(Key::LeftControl));
    Keyboard::EndFrame();
    EXPECT_FALSE(Keyboard::KeyUp(Key::LeftControl));
}

TEST_F(KeyboardTest, APressAndReleaseInsideOneFrameStillCountsAsAPress) {
    Keyboard::SetHeld(Key::R, true);
    // By the time anyone asks, the key is no longer held. The press is still seen because the
    // edges are kept apart from the held state until the frame ends.
    Keyboard::SetHeld(Key::R, false);
    EXPECT_TRUE(Keyboard::KeyDown(Key::R));
    EXPECT_TRUE(Keyboard::KeyUp(Key::R));
    EXPECT_FALSE(Keyboard::KeyHeld(Key::R));
}

TEST_F(KeyboardTest, DigitsAndLettersMapToTheirKeys) {
    EXPECT_EQ(engine::DigitKey(0), Key::Digit0);
    EXPECT_EQ(engine::DigitKey(9), Key::Digit9);
    EXPECT_EQ(engine::LetterKey('r'), Key::R);
    EXPECT_EQ(engine::LetterKey('Z'), Key::Z);
    // Key::Count stands for no key: a character that is not a letter maps to it, and its name is
    // Unknown.
    EXPECT_EQ(engine::LetterKey('1'), Key::Count);
    EXPECT_EQ(engine::KeyName(Key::Digit4), "Digit4");
    EXPECT_EQ(engine::KeyName(Key::Count), "Unknown");
    // Keys that do not exist are never held.
    Keyboard::SetHeld(Key::Count, true);
    EXPECT_FALSE(Keyboard::KeyHeld(Key::Count));
}

}  // namespace

namespace inputtest {
namespace {

using engine::Key;
using engine::Keyboard;

// What the updates of each frame saw of one key.
struct KeyWatcher : engine::Component {
    Key key = Key::R;
    std::vector<std::string> frames;
    void OnUpdate() override {
        // One letter per question, in the order down, held, up, with a dash for no. A frame with a
        // fresh press reads DH-, and one with a release reads --U.
        std::string s;
        s += Keyboard::KeyDown(key) ? 'D' : '-';
        s += Keyboard::KeyHeld(key) ? 'H' : '-';
        s += Keyboard::KeyUp(key) ? 'U' : '-';
        frames.push_back(s);
    }
};

using KeyFrames = InputTest;

TEST_F(KeyFrames, KeysReportedBetweenFramesHaveTheirEdgesForExactlyTheNextFrame) {
    auto* watcher = world.CreateObject("watcher")->AddComponent<KeyWatcher>();
    Keyboard::SetHeld(Key::R, true);  // as the platform reports while polling
    Frame();
    Frame();
    Keyboard::SetHeld(Key::R, false);
    Frame();
    Frame();
    // The four frames are the press, the key still held, the release, and a frame in which nothing
    // happens.
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"DH-", "-H-", "--U", "---"}));
}

TEST_F(KeyFrames, InjectedKeysWaitForTheNextFrameAndATapTakesTwoFrames) {
    auto* watcher = world.CreateObject("watcher")->AddComponent<KeyWatcher>();
    // Unlike SetHeld, Inject queues its change, so these three calls leave the key as it is until
    // frames run.
    Keyboard::Inject(Key::R, true);
    Keyboard::Inject(Key::R, false);
    Keyboard::Inject(Key::R, true);
    EXPECT_FALSE(Keyboard::KeyHeld(Key::R)) << "nothing changes before the frame";
    EXPECT_EQ(Keyboard::PendingCount(), 3);
    Frame(4);
    // One change of the key is taken per frame, so a press and its release stay visible to
    // updates. The fourth frame finds the queue empty and the key still held from the third.
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"DH-", "--U", "DH-", "-H-"}));
    EXPECT_EQ(Keyboard::PendingCount(), 0);
}

TEST_F(KeyFrames, KeysTheGameDoesNotReadAreRefused) {
    engine::LogCapture log;
    Keyboard::Inject(Key::Count, true);
    EXPECT_TRUE(log.Contains("not a key the game reads"));
    // The refused key is not queued either, so it cannot hold up later input.
    EXPECT_EQ(Keyboard::PendingCount(), 0);
}

}  // namespace
}  // namespace inputtest
