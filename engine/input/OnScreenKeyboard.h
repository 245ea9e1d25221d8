#pragma once
// The device's on-screen keyboard. A phone shows its own keyboard while one is visible (the platform
// learns of it through the visibility handler and starts or stops the system's text input); on
// desktop the same text input arrives from the physical keyboard. Either way the platform passes
// the typing on through FeedText (UTF-8 text) and FeedKey (Return, Backspace, Escape); tests and the
// bot feed it the same way.
//
// One keyboard is visible at a time: opening another cancels the one that was visible. Return ends
// a single-line entry (Done) and starts a new line in a multi-line one; Escape (or a phone's back
// button) cancels it; Backspace removes the last character.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/Key.h"

namespace engine {

class OnScreenKeyboard {
  public:
    enum class Status { Visible, Done, Canceled };

    // Shows a keyboard with the given text (UTF-8; malformed text is refused and the field starts
    // empty). A secure entry hides its characters on screen.
    static std::shared_ptr<OnScreenKeyboard> Open(bool secure, bool singleLine, std::string_view text = {});
    // The visible keyboard, if any.
    static std::shared_ptr<OnScreenKeyboard> Visible();
    static bool AnyVisible();

    static void FeedText(std::string_view utf8);
    static void FeedKey(Key key);
    // Called with true when a keyboard appears and false when none is visible any more.
    static void SetVisibilityHandler(std::function<void(bool visible)> handler);

    struct Private;  // only Open makes keyboards
    OnScreenKeyboard(const Private&, bool secure, bool singleLine);
    ~OnScreenKeyboard();
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    // UTF-8.
    std::string Text() const;
    // Refused with a diagnostic line when the text is not valid UTF-8; cut to the character limit.
    void SetText(std::string_view utf8);
    // What the field shows: the text, or one '*' per character for a secure entry.
    std::string DisplayText() const;
    Status GetStatus() const { return _status; }
    bool IsVisible() const { return _status == Status::Visible; }
    bool IsSecure() const { return _secure; }
    bool IsSingleLine() const { return _singleLine; }
    // At most this many characters (0: no limit); applies to what is typed from now on and cuts the
    // current text.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    // Hides it; an entry still being typed ends Canceled (what was typed stays readable).
    void Close();

  private:
    void Type(std::u32string_view characters);
    void Finish(Status status);

    std::u32string _characters;
    Status _status = Status::Visible;
    bool _secure = false;
    bool _singleLine = true;
    int _characterLimit = 0;
};

}  // namespace engine
