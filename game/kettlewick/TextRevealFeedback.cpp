/*
 * Reveals text by raising one of the renderer's three visibility limits from zero, one unit at a
 * time. Play writes the text, measures it, opens all three limits, closes the one for the chosen
 * mode and starts a coroutine on the owning player: RevealCharacters for characters, RevealUnits
 * for words and lines. The coroutine reads the totals and the delay that Play stored, so Play must
 * fill them before starting it. Stop and Skip share _isPlaying with it: Stop ends the coroutine
 * from outside, while Skip shows the full text and leaves the coroutine to finish by itself.
 */
#include "game/kettlewick/TextRevealFeedback.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Utf8.h"
#include "game/kettlewick/FeedbackTextTarget.h"
#include "game/kettlewick/TextSetFeedback.h"
#include "game/localization/TextCase.h"

namespace Kettlewick {

// Walks the bytes once, with inTag muting everything between angle brackets. An "é" inside a pair
// of bold tags, followed by a br tag and "x", gives 3: one for the two bytes of "é", one for the
// break and one for "x".
int TextRevealFeedback::RichTextLength(std::string_view text) {
    int count = 0;
    bool inTag = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested before the tag check and stepped over whole, so the '<' of a break does not
        // switch inTag on.
        if (text.substr(i, 4) == "<br>") {
            ++count;
            i += 4;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '<') {
            inTag = true;
        } else if (byte == '>') {
            inTag = false;
        } else if (!inTag && (byte & 0xC0) != 0x80) {
            // A character starts at every byte that does not continue a multi-byte one.
            ++count;
        }
        ++i;
    }
    return count;
}

// The element found is kept in TargetText, so the search runs again only when that reference tests
// empty.
engine::TextRenderer* TextRevealFeedback::Target() {
    if (!TargetText) TargetText = FeedbackTextTarget::FindOnOwner(*this);
    return TargetText.Get();
}

int TextRevealFeedback::RevealCount(engine::TextRenderer& target) const {
    switch (RevealMode) {
        case RevealModes::Words:
            return target.Layout().wordCount;
        case RevealModes::Lines:
            return target.Layout().lineCount;
        case RevealModes::Character:
            break;
    }
    return RichTextLength(target.GetText());
}

// Relies on the totals measured by the last Play. Before the first one they are 0 and would hide
// the text instead.
void TextRevealFeedback::ShowAll(engine::TextRenderer& target) const {
    switch (RevealMode) {
        case RevealModes::Words:
            target.maxVisibleWords = _totalWords;
            break;
        case RevealModes::Lines:
            target.maxVisibleLines = _totalLines;
            break;
        case RevealModes::Character:
            target.maxVisibleCharacters = _richTextLength;
            break;
    }
}

void TextRevealFeedback::Play(const engine::Vec3&, float) {
    engine::TextRenderer* target = Target();
    engine::FeedbackPlayer* owner = Owner();
    if (!target || !owner) {
        engine::Log::Info(
            engine::Log::Cat("Feedback: text reveal ", Describe(), " has no text element; nothing shown"));
        return;
    }
    // A reveal still running on this step gives way to the new one.
    if (_revealRoutine) owner->StopRoutine(_revealRoutine);
    _revealRoutine = {};
    _indexLastTime = -1;

    // Must be read before SetText below, because Restore writes this text back.
    _initialText = target->GetText();
    _played = true;
    // Localize overwrites NewText itself, so a Duration call made after Play measures the
    // localized text when one was found.
    TextSetFeedback::Localize(NewText, LocaleID, IgnoreLocalizationInEditor);
    if (ReplaceText) {
        target->SetText(NewText);
        // The counts below are read from the layout, so it has to describe the new text by then.
        target->RebuildLayout();
    }
    const engine::TextLayout& layout = target->Layout();
    _totalCharacters = layout.characterCount;
    _totalWords = layout.wordCount;
    _totalLines = layout.lineCount;
    _richTextLength = RichTextLength(target->GetText());

    // In TotalDuration mode the delay starts as an even share: 1 s over 20 units gives 0.05 s.
    // RevealUnits keeps that value for its whole run, while RevealCharacters recomputes it after
    // each reveal.
    const bool total = DurationMode == DurationModes::TotalDuration;
    // An empty text has nothing to spread the duration over: it is revealed at once.
    const auto delayFor = [&](int count) {
        return total ? (count > 0 ? RevealDuration / count : 0.0f) : IntervalBetweenReveals;
    };
    // Every limit is opened first, so one left low by an earlier play in another mode cannot clip
    // this reveal.
    target->maxVisibleCharacters = INT_MAX;
    target->maxVisibleWords = INT_MAX;
    target->maxVisibleLines = INT_MAX;
    switch (RevealMode) {
        case RevealModes::Words:
            _delay = delayFor(_totalWords);
            target->maxVisibleWords = 0;
            _revealRoutine = owner->StartRoutine(RevealUnits());
            break;
        case RevealModes::Lines:
            _delay = delayFor(_totalLines);
            target->maxVisibleLines = 0;
            _revealRoutine = owner->StartRoutine(RevealUnits());
            break;
        case RevealModes::Character:
            _delay = delayFor(_richTextLength);
            target->maxVisibleCharacters = 0;
            _revealRoutine = owner->StartRoutine(RevealCharacters());
            break;
    }
}

engine::Routine TextRevealFeedback::RevealCharacters() {
    const float start = SequenceTime();
    const int total = _richTextLength;
    int visible = 0;
    float last = 0;
    _isPlaying = true;
    const bool totalMode = DurationMode == DurationModes::TotalDuration;
    while (true) {
        engine::TextRenderer* target = TargetText.Get();
        if (!target) break;
        // visible is the limit about to be set, so total itself is still shown and the loop ends
        // on the pass after it.
        if (visible > total || IsSkipping()) {
            target->maxVisibleCharacters = _richTextLength;
            break;
        }
        // No two reveals closer than the interval; a reveal that is behind its total duration is not
        // held back, so it can catch up.
        const float spacing = totalMode ? std::min(IntervalBetweenReveals, _delay) : IntervalBetweenReveals;
        // With an interval of 0.02 s and a delay that has shrunk to 0.005 s, the spacing is 0.005
        // s. Once the duration has been used up the delay is zero or negative, and this loop no
        // longer waits at all.
        float t = SequenceTime();
        while (t - last < spacing && !IsSkipping()) {
            co_await engine::NextFrame();
            t = SequenceTime();
        }
        // The text element may have gone away during the frames waited above, so the reference is
        // resolved again before it is written to.
        target = TargetText.Get();
        if (!target) break;
        target->maxVisibleCharacters = visible;
        NotifyCharacter(*target, visible);
        ++visible;
        last = t;
        if (totalMode) {
            // Shares the time left among the characters left. With a duration of 1 s, 10
            // characters, 0.3 s elapsed and visible at 3, the next delay is 0.7 / 7 = 0.1 s. The
            // test keeps the divisor above zero; on the last passes the previous delay stays.
            if (visible < total)
                _delay = (RevealDuration - (t - start)) / static_cast<float>(total - visible);
        } else {
            _delay = std::max(IntervalBetweenReveals, SequenceDeltaTime());
        }
        // One frame's time is taken off the wait, and the spacing loop above makes up any
        // shortfall. At an interval of 0.02 s and frames of 0.016 s this asks for 0.004 s, and the
        // next character still appears no sooner than 0.02 s after this one.
        co_await Wait(_delay - SequenceDeltaTime());
    }
    // Each way out of the loop ends here, so Stop and Play do not find the handle of a finished
    // coroutine.
    _isPlaying = false;
    _revealRoutine = {};
}

// Sets the limit to 0, 1, 2 and so on up to total. A text of 3 words raises OnReveal three times,
// as the pass with limit 0 shows nothing, and the pass where visible is 4 ends the loop.
engine::Routine TextRevealFeedback::RevealUnits() {
    const bool words = RevealMode == RevealModes::Words;
    const int total = words ? _totalWords : _totalLines;
    int visible = 0;
    _isPlaying = true;
    while (true) {
        engine::TextRenderer* target = TargetText.Get();
        if (!target) break;
        if (visible > total || IsSkipping()) {
            ShowAll(*target);
            break;
        }
        (words ? target->maxVisibleWords : target->maxVisibleLines) = visible;
        if (visible >= 1) OnReveal.Raise();
        ++visible;
        co_await Wait(_delay);
    }
    _isPlaying = false;
    _revealRoutine = {};
}

void TextRevealFeedback::NotifyCharacter(engine::TextRenderer& target, int visible) {
    if (visible < 1) return;
    const int index = visible - 1;
    const engine::TextLayout& layout = target.Layout();
    // visible follows RichTextLength, which can differ from the layout's own character count, so
    // the index is checked before the array is read. _indexLastTime keeps one character from
    // raising OnReveal twice.
    if (index >= layout.characterCount || index == _indexLastTime) return;
    _indexLastTime = index;
    if (game::TextCase::IsLetterOrDigit(layout.characters[static_cast<std::size_t>(index)].codepoint))
        OnReveal.Raise();
}

// Leaves the visibility limits alone, so a text stopped halfway stays partly revealed. _isPlaying
// is cleared here because a coroutine stopped from outside does not reach its own last lines.
void TextRevealFeedback::Stop() {
    if (_revealRoutine)
        if (engine::FeedbackPlayer* owner = Owner()) owner->StopRoutine(_revealRoutine);
    _revealRoutine = {};
    _isPlaying = false;
}

// The coroutine is not stopped here; it ends on the pass where it sees IsSkipping().
void TextRevealFeedback::Skip() {
    if (!_isPlaying) return;
    if (engine::TextRenderer* target = TargetText.Get()) ShowAll(*target);
}

void TextRevealFeedback::Restore() {
    // Reads the reference directly instead of calling Target(), so the saved text is not written
    // into an element found only now.
    engine::TextRenderer* target = TargetText.Get();
    if (!target || !_played) return;
    target->SetText(_initialText);
    // The text that was there before is shown whole again.
    target->maxVisibleCharacters = INT_MAX;
    target->maxVisibleWords = INT_MAX;
    target->maxVisibleLines = INT_MAX;
}

void TextRevealFeedback::Reset() {
    Stop();
    _indexLastTime = -1;
}

// In Interval mode this is the interval times the unit count: 100 characters at 0.02 s give 2 s.
// Being const, it looks an element up without storing it in TargetText, and it returns 0 when
// there is none.
float TextRevealFeedback::Duration() const {
    if (DurationMode == DurationModes::TotalDuration) return RevealDuration;
    engine::TextRenderer* target = TargetText.Get();
    if (!target) target = FeedbackTextTarget::FindOnOwner(*this);
    if (!target) return 0.0f;
    if (!ReplaceText) return IntervalBetweenReveals * static_cast<float>(RevealCount(*target));
    // Measured on the text the step will show: swapped in and back.
    std::string shown = target->GetText();
    target->SetText(NewText);
    const int count = RevealCount(*target);
    target->SetText(std::move(shown));
    return IntervalBetweenReveals * static_cast<float>(count);
}

// The inverse of Duration: in Interval mode 2 s over 50 units sets the interval to 0.04 s. A text
// with no units leaves the interval unchanged, which also avoids a division by zero.
void TextRevealFeedback::SetDuration(float seconds) {
    if (DurationMode == DurationModes::TotalDuration) {
        RevealDuration = seconds;
        return;
    }
    engine::TextRenderer* target = Target();
    if (!target) return;
    int count = 0;
    if (ReplaceText) {
        std::string shown = target->GetText();
        target->SetText(NewText);
        count = RevealCount(*target);
        target->SetText(std::move(shown));
    } else {
        count = RevealCount(*target);
    }
    if (count > 0) IntervalBetweenReveals = seconds / static_cast<float>(count);
}

}  // namespace Kettlewick
