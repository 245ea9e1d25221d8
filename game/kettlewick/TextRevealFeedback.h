#pragma once
// A feedback step that reveals a text character by character, word by word or line by line,
// optionally the localization table's text for a key. OnReveal is raised for every revealed letter
// or digit (for typing sounds; spaces and punctuation stay silent), or for every word or line.
//
// In Interval mode every reveal waits IntervalBetweenReveals (at least a frame); in TotalDuration
// mode the whole text takes RevealDuration, and a reveal that falls behind (slow frames) catches up,
// several characters a frame if need be.
#include <string>
#include <string_view>

#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/feedback/FeedbackStepOf.h"
#include "engine/render/TextRenderer.h"

namespace Kettlewick {

class TextRevealFeedback : public engine::FeedbackStepOf<TextRevealFeedback> {
  public:
    enum class RevealModes { Character = 0, Lines = 1, Words = 2 };
    enum class DurationModes { Interval = 0, TotalDuration = 1 };

    // Found on the sequence's object (or below it) when not set.
    engine::Ref<engine::TextRenderer> TargetText;
    bool ReplaceText = true;  // write NewText first; otherwise reveal the text that is there
    std::string NewText = "Hello World";
    std::string LocaleID;  // a "$" key; when set, its text replaces NewText at play
    bool IgnoreLocalizationInEditor = false;
    RevealModes RevealMode = RevealModes::Character;
    DurationModes DurationMode = DurationModes::Interval;
    float IntervalBetweenReveals = 0.02f;
    float RevealDuration = 1.0f;
    engine::CallbackList OnReveal;

    void Play(const engine::Vec3& position, float intensity) override;
    void Stop() override;
    void Skip() override;
    void Restore() override;
    void Reset() override;
    float Duration() const override;
    void SetDuration(float seconds) override;

    // The characters a reader sees: "<br>" is one, tags in angle brackets none (counted in code
    // points, so "é" is one).
    static int RichTextLength(std::string_view text);

  private:
    engine::TextRenderer* Target();
    // Words, lines or rich-text characters of the target's text, by mode.
    int RevealCount(engine::TextRenderer& target) const;
    void ShowAll(engine::TextRenderer& target) const;
    engine::Routine RevealCharacters();
    engine::Routine RevealUnits();
    void NotifyCharacter(engine::TextRenderer& target, int visible);

    float _delay = 0;
    engine::RoutineHandle _revealRoutine;
    int _richTextLength = 0;
    int _totalCharacters = 0;
    int _totalLines = 0;
    int _totalWords = 0;
    std::string _initialText;
    int _indexLastTime = -1;
    bool _played = false;  // Restore has something to put back
};

}  // namespace Kettlewick
