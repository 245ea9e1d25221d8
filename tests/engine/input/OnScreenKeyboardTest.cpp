// The on-screen keyboard: typing, finishing, cancelling, what it refuses, and what the platform is
// told about its visibility.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/OnScreenKeyboard.h"

namespace {

using engine::Key;
using engine::OnScreenKeyboard;
using Status = engine::OnScreenKeyboard::Status;

class KeyboardEntry : public ::testing::Test {
  protected:
    KeyboardEntry() {
        engine::Log::SetStderr(false);
        // The handler captures the fixture and writes to its list, so it must not outlive it.
        OnScreenKeyboard::SetVisibilityHandler([this](bool visible) { shown.push_back(visible); });
    }
    ~KeyboardEntry() override {
        // Closes a keyboard that is still up, while the list that the handler writes to still
        // exists; the handler is removed afterwards.
        if (auto k = OnScreenKeyboard::Visible()) k->Close();
        OnScreenKeyboard::SetVisibilityHandler(nullptr);
    }
    std::vector<bool> shown;
};

TEST_F(KeyboardEntry, APasswordIsTypedCorrectedAndConfirmed) {
    // The first flag makes the entry secure and the second makes it single-line; the tests of
    // hidden text and of line breaks show their effect.
    auto keyboard = OnScreenKeyboard::Open(true, true);
    EXPECT_EQ(keyboard->GetStatus(), Status::Visible);
    EXPECT_EQ(OnScreenKeyboard::Visible(), keyboard);
    OnScreenKeyboard::FeedText("abcx");
    // Removes the x, so the text goes from abcx to abc and then to abc12. Five characters give the
    // five stars below.
    OnScreenKeyboard::FeedKey(Key::Backspace);
    OnScreenKeyboard::FeedText("12");
    OnScreenKeyboard::FeedKey(Key::A);  // letters arrive as text, not as keys
    EXPECT_EQ(keyboard->Text(), "abc12");
    EXPECT_EQ(keyboard->DisplayText(), "*****") << "a secure entry hides its characters";
    // In a single-line entry Return confirms; in a multi-line one it adds a line break.
    OnScreenKeyboard::FeedKey(Key::Return);
    EXPECT_EQ(keyboard->GetStatus(), Status::Done);
    EXPECT_FALSE(OnScreenKeyboard::AnyVisible());
    // Typing after the entry is done goes nowhere.
    OnScreenKeyboard::FeedText("zzz");
    EXPECT_EQ(keyboard->Text(), "abc12");
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(KeyboardEntry, EscapeOrClosingCancelsAndKeepsWhatWasTyped) {
    auto keyboard = OnScreenKeyboard::Open(false, true, "hi");
    // Typed text is added behind the text the keyboard was opened with.
    OnScreenKeyboard::FeedText(" there");
    EXPECT_EQ(keyboard->DisplayText(), "hi there");
    OnScreenKeyboard::FeedKey(Key::Escape);
    EXPECT_EQ(keyboard->GetStatus(), Status::Canceled);
    EXPECT_EQ(keyboard->Text(), "hi there");

    auto second = OnScreenKeyboard::Open(false, true);
    second->Close();
    EXPECT_EQ(second->GetStatus(), Status::Canceled);
    // Closing a second time does nothing: the list below has one hide for each keyboard.
    second->Close();
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

TEST_F(KeyboardEntry, OpeningAnotherKeyboardCancelsTheFirst) {
    auto first = OnScreenKeyboard::Open(false, true);
    // The first keyboard is replaced without a hide in between, so the platform is told true once
    // and sees no flicker.
    auto second = OnScreenKeyboard::Open(false, true);
    EXPECT_EQ(first->GetStatus(), Status::Canceled);
    OnScreenKeyboard::FeedText("x");
    EXPECT_EQ(first->Text(), "");
    EXPECT_EQ(second->Text(), "x");
    EXPECT_EQ(shown, (std::vector<bool>{true})) << "the keyboard stays up for the platform";
    // Letting go of the visible keyboard hides it.
    second.reset();
    // The test held the last handle, so the keyboard's static side does not keep an entry alive by
    // itself.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(OnScreenKeyboard::AnyVisible());
}

TEST_F(KeyboardEntry, LinesBreakOnlyInAMultiLineEntry) {
    auto multi = OnScreenKeyboard::Open(false, false);
    // Each kind of line end becomes one newline: the pair after a counts once, and the lone
    // carriage return after b is converted. Return then adds the last newline.
    OnScreenKeyboard::FeedText("a\r\nb\rc");
    OnScreenKeyboard::FeedKey(Key::Return);
    EXPECT_EQ(multi->GetStatus(), Status::Visible);
    EXPECT_EQ(multi->Text(), "a\nb\nc\n");
    auto single = OnScreenKeyboard::Open(false, true);
    // The newline, the tab and the delete character are dropped one by one, while the letters
    // around them are kept.
    OnScreenKeyboard::FeedText("a\nb\tc\x7f");
    EXPECT_EQ(single->Text(), "abc") << "control characters never reach the field";
}

TEST_F(KeyboardEntry, MalformedTextIsRefusedAndBackspaceRemovesWholeCharacters) {
    auto keyboard = OnScreenKeyboard::Open(false, true);
    OnScreenKeyboard::FeedText("\xC3\xA9t\xC3\xA9");  // "été"
    // The last character is two bytes long, and both must go; removing one byte would leave broken
    // UTF-8 behind.
    OnScreenKeyboard::FeedKey(Key::Backspace);
    EXPECT_EQ(keyboard->Text(), "\xC3\xA9t");
    const std::string malformed[] = {
        "\xC0\x80",          // an overlong NUL
        "\xED\xA0\x80",      // a surrogate half
        "\xE2\x82",          // cut short
        "\xFF",              // never valid
        "ok\x80",            // a stray continuation byte
        "\xF4\x90\x80\x80",  // past U+10FFFF
    };
    engine::LogCapture log;
    // The chunk that begins with ok is valid up to its last byte, yet nothing of it is typed, so a
    // chunk is accepted or refused as a whole.
    for (const std::string& text : malformed) OnScreenKeyboard::FeedText(text);
    EXPECT_EQ(keyboard->Text(), "\xC3\xA9t") << "nothing of a malformed chunk is typed";
    // One log line for each of the six chunks.
    EXPECT_EQ(log.Count("not valid UTF-8"), 6);
    OnScreenKeyboard::FeedText("\xF0\x9F\x98\x80");  // one character beyond the basic plane
    EXPECT_EQ(keyboard->DisplayText(), "\xC3\xA9t\xF0\x9F\x98\x80");
}

TEST_F(KeyboardEntry, TheCharacterLimitCutsAndStopsTyping) {
    auto keyboard = OnScreenKeyboard::Open(true, true, "abcdef");
    // The limit applies at once to the text already there and cuts abcdef to its first four
    // characters.
    keyboard->SetCharacterLimit(4);
    EXPECT_EQ(keyboard->Text(), "abcd");
    OnScreenKeyboard::FeedText("xyz");
    EXPECT_EQ(keyboard->Text(), "abcd");
    OnScreenKeyboard::FeedKey(Key::Backspace);
    // The backspace left abc, with room for one more character, so x is taken and the rest of the
    // chunk is dropped.
    OnScreenKeyboard::FeedText("xyz");
    EXPECT_EQ(keyboard->Text(), "abcx");
}

TEST_F(KeyboardEntry, ANewHandlerLearnsThatAKeyboardIsAlreadyUp) {
    auto keyboard = OnScreenKeyboard::Open(false, true);
    std::vector<bool> late;
    // Replaces the fixture's handler and is called straight away with true, so a platform that
    // attaches late still learns the state.
    OnScreenKeyboard::SetVisibilityHandler([&late](bool visible) { late.push_back(visible); });
    EXPECT_EQ(late, (std::vector<bool>{true}));
    // At the end of the test late is destroyed before keyboard, so closing here also keeps the
    // handler from being called when its list is already gone.
    keyboard->Close();
    EXPECT_EQ(late, (std::vector<bool>{true, false}));
}

}  // namespace
