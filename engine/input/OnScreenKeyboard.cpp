/*
 * Keeps the text of an on-screen entry and tracks which keyboard, if any, is visible. Typing comes
 * in through FeedText and FeedKey, which look up the visible keyboard and pass decoded characters
 * to Type or end the entry through Finish. Text is held as code points, so limits, Backspace and
 * masking count characters, not bytes; Decode and Encode convert at the edges. Open, Finish and
 * the destructor update the shared record or the status first and then call NotifyVisibility,
 * which calls the handler only when the answer changes.
 */
#include "engine/input/OnScreenKeyboard.h"

#include <optional>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// Defined only here, so other files cannot make one, while the constructor can stay public as
// make_shared needs.
struct OnScreenKeyboard::Private {};

namespace {

// The weak pointer leaves ownership with whoever called Open: dropping the last reference hides
// the keyboard. visibleRaw is only compared, never followed.
struct Shared {
    std::weak_ptr<OnScreenKeyboard> visible;
    const OnScreenKeyboard* visibleRaw = nullptr;  // still known while it is being destroyed
    bool shown = false;                            // as last told to the handler
    std::function<void(bool)> handler;
};

Shared& GetShared() {
    static Shared s;
    return s;
}

// Tells the platform when the answer to "is a keyboard visible?" changes.
void NotifyVisibility() {
    Shared& s = GetShared();
    const auto k = s.visible.lock();
    const bool shown = k && k->IsVisible();
    if (shown == s.shown) return;
    // Stored before the call, so a handler that opens or closes a keyboard itself is compared
    // against the new answer.
    s.shown = shown;
    if (s.handler) s.handler(shown);
}

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and cut sequences are refused.
std::optional<std::u32string> Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // i + extra is the index of the sequence's last byte. A three-byte lead at i = 0 in a
        // two-byte text gives 2 >= 2 and is refused before anything past the end is read.
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            // Each following byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Does not check its input; the characters stored here come from Decode or are line breaks. U+20AC
// becomes E2 82 AC.
std::string Encode(std::u32string_view characters) {
    std::string out;
    out.reserve(characters.size());
    for (const char32_t cp : characters) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Control characters (other than a line break) never reach a text field.
bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

}  // namespace

OnScreenKeyboard::OnScreenKeyboard(const Private&, bool secure, bool singleLine)
    : _secure(secure), _singleLine(singleLine) {}

OnScreenKeyboard::~OnScreenKeyboard() {
    Shared& s = GetShared();
    // By now the weak pointer can no longer be locked, so the raw one tells whether this was the
    // recorded keyboard. One that has been replaced must leave its successor's record alone.
    if (s.visibleRaw != this) return;
    s.visible.reset();
    s.visibleRaw = nullptr;
    NotifyVisibility();
}

std::shared_ptr<OnScreenKeyboard> OnScreenKeyboard::Open(bool secure, bool singleLine,
                                                         std::string_view text) {
    const auto previous = Visible();
    auto keyboard = std::make_shared<OnScreenKeyboard>(Private{}, secure, singleLine);
    keyboard->SetText(text);
    Shared& s = GetShared();
    // The new keyboard takes the old one's place: a keyboard stays up for the platform throughout.
    if (previous) previous->_status = Status::Canceled;
    s.visible = keyboard;
    s.visibleRaw = keyboard.get();
    NotifyVisibility();
    return keyboard;
}

std::shared_ptr<OnScreenKeyboard> OnScreenKeyboard::Visible() {
    auto k = GetShared().visible.lock();
    return k && k->IsVisible() ? k : nullptr;
}

bool OnScreenKeyboard::AnyVisible() {
    return Visible() != nullptr;
}

void OnScreenKeyboard::FeedText(std::string_view utf8) {
    // This reference keeps the keyboard alive even if the handler, called from Finish, drops the
    // owner's.
    const auto keyboard = Visible();
    if (!keyboard) return;  // typing with no field open goes nowhere
    const auto characters = Decode(utf8);
    if (!characters) {
        Log::Warning("OnScreenKeyboard: typed text that is not valid UTF-8 was ignored");
        return;
    }
    keyboard->Type(*characters);
}

void OnScreenKeyboard::FeedKey(Key key) {
    const auto keyboard = Visible();
    if (!keyboard) return;
    switch (key) {
        case Key::Return:
            if (keyboard->_singleLine)
                keyboard->Finish(Status::Done);
            else
                keyboard->Type(U"\n");
            return;
        case Key::Backspace:
            // Removes one code point, so a letter followed by a combining accent takes two
            // presses.
            if (!keyboard->_characters.empty()) keyboard->_characters.pop_back();
            return;
        case Key::Escape:
            keyboard->Finish(Status::Canceled);
            return;
        default:
            return;  // other keys arrive as text
    }
}

void OnScreenKeyboard::SetVisibilityHandler(std::function<void(bool)> handler) {
    Shared& s = GetShared();
    s.handler = std::move(handler);
    // The new handler starts from the truth.
    s.shown = AnyVisible();
    if (s.handler && s.shown) s.handler(true);
}

std::string OnScreenKeyboard::Text() const {
    return Encode(_characters);
}

void OnScreenKeyboard::SetText(std::string_view utf8) {
    // Decoded before the old text is cleared, so a refusal loses nothing. Type then applies the
    // same filters and limit as for typing.
    const auto characters = Decode(utf8);
    if (!characters) {
        Log::Warning("OnScreenKeyboard: the text given is not valid UTF-8; the field is left as it was");
        return;
    }
    _characters.clear();
    Type(*characters);
}

std::string OnScreenKeyboard::DisplayText() const {
    if (!_secure) return Text();
    return std::string(_characters.size(), '*');
}

void OnScreenKeyboard::SetCharacterLimit(int limit) {
    _characterLimit = limit > 0 ? limit : 0;
    // Without the first test, a limit of 0 would cut the text to nothing instead of lifting the
    // limit.
    if (_characterLimit > 0 && _characters.size() > static_cast<std::size_t>(_characterLimit))
        _characters.resize(static_cast<std::size_t>(_characterLimit));
}

void OnScreenKeyboard::Close() {
    if (_status == Status::Visible) Finish(Status::Canceled);
}

void OnScreenKeyboard::Type(std::u32string_view characters) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
        char32_t cp = characters[i];
        if (cp == U'\r') {
            // "\r\n" and a lone "\r" are one line break.
            if (i + 1 < characters.size() && characters[i + 1] == U'\n') ++i;
            cp = U'\n';
        }
        // Line breaks are decided first, since IsControl would reject them too. "a\\r\\nb" is
        // stored as three characters in a multi-line entry and as "ab" in a single-line one.
        if (cp == U'\n' ? _singleLine : IsControl(cp)) continue;
        if (_characterLimit > 0 && _characters.size() >= static_cast<std::size_t>(_characterLimit)) return;
        _characters.push_back(cp);
    }
}

void OnScreenKeyboard::Finish(Status status) {
    // The first ending stands: closing an entry that is already Done does not make it Canceled.
    if (_status != Status::Visible) return;
    _status = status;
    NotifyVisibility();
}

}  // namespace engine
