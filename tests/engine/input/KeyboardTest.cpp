// Held keys and the edges of one frame.
#include <gtest/gtest.h>

#include "engine/input/Keyboard.h"

namespace {

using engine::Key;
using engine::Keyboard;

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { Keyboard::Reset(); }
    void TearDown() override { Keyboard::Reset(); }
};

TEST_F(KeyboardTest, AKeyIsDownInTheFrameItWentDownAndHeldUntilReleased) {
    Keyboard::SetHeld(Key::LeftControl, true);
    EXPECT_TRUE(Keyboard::KeyHeld(Key::LeftControl));
    EXPECT_TRUE(Keyboard::KeyDown(Key::LeftControl));
    EXPECT_FALSE(Keyboard::KeyUp(Key::LeftControl));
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
    EXPECT_EQ(engine::LetterKey('1'), Key::Count);
    EXPECT_EQ(engine::KeyName(Key::Digit4), "Digit4");
    EXPECT_EQ(engine::KeyName(Key::Count), "Unknown");
    // Keys that do not exist are never held.
    Keyboard::SetHeld(Key::Count, true);
    EXPECT_FALSE(Keyboard::KeyHeld(Key::Count));
}

}  // namespace
