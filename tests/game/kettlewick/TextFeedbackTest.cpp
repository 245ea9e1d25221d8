// The game's text steps on a feedback sequence: revealing by characters, words and lines with their
// timing and notifications, skipping, restoring, localizing, and the step that sets a text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/TextRenderer.h"
#include "engine/services/ISystem.h"
#include "engine/services/ScopedService.h"
#include "game/kettlewick/TextRevealFeedback.h"
#include "game/kettlewick/TextSetFeedback.h"
#include "game/localization/LocalizationManager.h"

namespace {

using Kettlewick::TextRevealFeedback;
using Kettlewick::TextSetFeedback;

// Holds one text and one sequence on the same object, plus the count of reveal notifications and
// the recorded counts. Both add up over several plays, so a test that plays twice clears them in
// between or expects the sum.
class TextSteps : public ::testing::Test {
  protected:
    TextSteps() {
        object = world.CreateObject("Speech");
        player = object->AddComponent<engine::FeedbackPlayer>();
        text = object->AddComponent<engine::TextRenderer>("before");
        // The sequence's clock has run for a while when a step is played, as in a scene.
        Frames(30);
    }

    void Frames(int n, float frame = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.Frame(frame);
    }

    // Adds another step to the shared sequence without removing earlier ones. Each step gets its
    // own listener on the common counter, so a test that wants to play only the latest step
    // switches the previous one off with Active.
    TextRevealFeedback* Reveal(const std::string& newText) {
        auto* step = player->AddStep<TextRevealFeedback>();
        step->NewText = newText;
        step->OnReveal.AddListener([this] { ++reveals; });
        return step;
    }

    // Plays and records what is shown after each frame until the step has finished; the seconds
    // taken come back.
    float PlayAndRecord(TextRevealFeedback& step, float frame = 1.0f / 60.0f, int maxFrames = 2000) {
        // The sequence's clock is not at zero when a step is played, so the time taken is a
        // difference.
        const float start = player->Time();
        player->Play();
        // Recorded before the first frame as well, which is how the starting count of 0 enters the
        // history.
        Record(step);
        // The frame limit ends a reveal that would never finish, after about 33 s of game time at
        // the default frame length, so a broken step fails its checks instead of hanging the run.
        for (int i = 0; i < maxFrames && step.IsPlaying(); ++i) {
            world.Frame(frame);
            Record(step);
        }
        return player->Time() - start;
    }

    // Reads the limit that belongs to the step's mode and stores it only when it differs from the
    // last one: frames showing 0, 0, 1, 1, 2 become 0, 1, 2. INT_MAX means that no limit is set,
    // and such frames are left out.
    void Record(const TextRevealFeedback& step) {
        int shown = text->maxVisibleCharacters;
        if (step.RevealMode == TextRevealFeedback::RevealModes::Words) shown = text->maxVisibleWords;
        if (step.RevealMode == TextRevealFeedback::RevealModes::Lines) shown = text->maxVisibleLines;
        if (shown == INT_MAX) return;
        if (history.empty() || history.back() != shown) history.push_back(shown);
    }

    engine::LogCapture log;
    engine::World world;
    engine::Object* object = nullptr;
    engine::FeedbackPlayer* player = nullptr;
    engine::TextRenderer* text = nullptr;
    int reveals = 0;
    std::vector<int> history;
};

struct LengthCase {
    const char* text;
    int length;
};

// Lets the test framework print the text of a failing case instead of the bytes of the struct. It
// is found because it stands in the same namespace as the type.
std::ostream& operator<<(std::ostream& os, const LengthCase& c) {
    return os << "\"" << c.text << "\"";
}

class RichLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RichLength, CountsWhatAReaderSees) {
    EXPECT_EQ(TextRevealFeedback::RichTextLength(GetParam().text), GetParam().length);
}

// Tags count for nothing except a line break, which counts as one. Letters are counted as
// characters and not as UTF-8 bytes, so the case with two accented letters gives 8 although it
// takes 10 bytes.
INSTANTIATE_TEST_SUITE_P(Texts, RichLength,
                         ::testing::Values(LengthCase{"", 0}, LengthCase{"ab cdefg", 8},
                                           LengthCase{"<color=#FF0000>red</color> ok", 6},
                                           LengthCase{"a<br>b", 3}, LengthCase{"<br><br>", 2},
                                           LengthCase{"Straße ñ", 8}, LengthCase{"<b>é</b>", 1}));

TEST_F(TextSteps, ACharacterRevealShowsEveryCountAndTicksOncePerLetter) {
    TextRevealFeedback* step = Reveal("ab cdefg");
    PlayAndRecord(*step);
    EXPECT_EQ(text->GetText(), "ab cdefg");
    // No count is skipped because the default interval, 0.02 s, is longer than one frame of 1/60
    // s.
    EXPECT_EQ(history, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(reveals, 7);  // the space stays silent
    // The step finishes first; the sequence notices this one frame later.
    Frames(1);
    EXPECT_FALSE(player->IsPlaying());  // the sequence ends with its step
}

TEST_F(TextSteps, TagsAreNotRevealedAndPunctuationStaysSilent) {
    TextRevealFeedback* step = Reveal("<color=#FF0000>Oh</color>, é!");
    PlayAndRecord(*step);
    EXPECT_EQ(history.back(), 6);  // "Oh, é!"
    EXPECT_EQ(reveals, 3);         // O, h, é
}

// TextSteps is already a test class, so only the parameter interface is added. TestWithParam would
// bring in the test base a second time.
class TotalDurationReveal : public TextSteps, public ::testing::WithParamInterface<float> {};

TEST_P(TotalDurationReveal, FinishesCloseToItsDurationWhateverTheFrameRate) {
    // Fifty characters in one second are due every 0.02 s. With frames of 0.1 s about five fall
    // due in each, so the step has to reveal several in one frame and still notify for each of
    // them.
    TextRevealFeedback* step = Reveal(std::string(50, 'x'));
    step->DurationMode = TextRevealFeedback::DurationModes::TotalDuration;
    step->RevealDuration = 1.0f;
    const float frame = GetParam();
    const float taken = PlayAndRecord(*step, frame);
    // The tolerance grows with the frame length, since the end can only be seen at a frame
    // boundary.
    EXPECT_NEAR(taken, 1.0f, 0.1f + frame);
    EXPECT_EQ(text->maxVisibleCharacters, 50);
    EXPECT_EQ(reveals, 50);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TotalDurationReveal,
                         ::testing::Values(1.0f / 120, 1.0f / 60, 1.0f / 20, 0.1f));

TEST_F(TextSteps, IntervalRevealWaitsAtLeastTheIntervalBetweenCharacters) {
    TextRevealFeedback* step = Reveal("abcdefghij");
    step->IntervalBetweenReveals = 0.1f;
    const float taken = PlayAndRecord(*step);
    // Eleven counts (0 to 10), each at least 0.1 s after the one before.
    EXPECT_GE(taken, 1.0f);
    // Eleven waits of 0.1 s make 1.1 s, and each may overrun by up to one frame of 1/60 s, which
    // gives at most about 1.28 s.
    EXPECT_LT(taken, 1.35f);
    EXPECT_EQ(reveals, 10);
}

TEST_F(TextSteps, WordsAndLinesAreRevealedOneAtATime) {
    TextRevealFeedback* words = Reveal("one two, three");
    words->RevealMode = TextRevealFeedback::RevealModes::Words;
    PlayAndRecord(*words);
    EXPECT_EQ(history, (std::vector<int>{0, 1, 2, 3}));
    // Words are separated by the spaces, so the comma stays with its word and brings no
    // notification of its own.
    EXPECT_EQ(reveals, 3);

    history.clear();
    reveals = 0;
    // Otherwise the next play would run both steps on the same text.
    words->Active = false;
    TextRevealFeedback* lines = Reveal("first<br>second<br>third");
    lines->RevealMode = TextRevealFeedback::RevealModes::Lines;
    lines->DurationMode = TextRevealFeedback::DurationModes::TotalDuration;
    lines->RevealDuration = 0.6f;
    const float taken = PlayAndRecord(*lines);
    EXPECT_EQ(history, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(reveals, 3);
    EXPECT_NEAR(taken, 0.8f, 0.05f);  // four waits of 0.2 s: the last one before it ends
}

TEST_F(TextSteps, SkippingShowsEverythingAtOnce) {
    TextRevealFeedback* step = Reveal("a long sentence to reveal");
    // The long interval keeps the reveal near its start: three frames are only 0.05 s, so few
    // characters can be visible before the skip.
    step->IntervalBetweenReveals = 0.5f;
    player->Play();
    Frames(3);
    ASSERT_TRUE(step->IsPlaying());
    EXPECT_LT(text->maxVisibleCharacters, 5);
    player->SkipToEnd();
    EXPECT_EQ(text->maxVisibleCharacters, 25);
    // Further frames must not lower the limit again, which would happen if the interrupted reveal
    // went on writing its own count.
    Frames(2);
    EXPECT_FALSE(step->IsPlaying());
    EXPECT_EQ(text->maxVisibleCharacters, 25);
}

TEST_F(TextSteps, StopHaltsTheRevealAndRestorePutsTheOldTextBackWhole) {
    TextRevealFeedback* step = Reveal("Hello World");
    step->IntervalBetweenReveals = 0.2f;
    player->Play();
    // A third of a second at 0.2 s for each character leaves the reveal partway through.
    Frames(20);
    player->Stop();
    const int shown = text->maxVisibleCharacters;
    EXPECT_FALSE(step->IsPlaying());
    // Half a second more would add at least two characters if the reveal were still running.
    Frames(30);
    EXPECT_EQ(text->maxVisibleCharacters, shown);
    player->RestoreInitialValues();
    EXPECT_EQ(text->GetText(), "before");
    // The limit has to be lifted along with the text, or the old text would stay cut off at the
    // count where the reveal stopped.
    EXPECT_EQ(text->maxVisibleCharacters, INT_MAX);
}

TEST_F(TextSteps, WithoutReplaceTextTheShownTextIsRevealed) {
    TextRevealFeedback* step = Reveal("ignored");
    step->ReplaceText = false;
    PlayAndRecord(*step);
    EXPECT_EQ(text->GetText(), "before");
    EXPECT_EQ(history.back(), 6);
}

TEST_F(TextSteps, AnEmptyTextFinishesAtOnceInBothModes) {
    for (auto mode :
         {TextRevealFeedback::DurationModes::Interval, TextRevealFeedback::DurationModes::TotalDuration}) {
        TextRevealFeedback* step = Reveal("");
        step->DurationMode = mode;
        // With no characters there is nothing to divide the total duration by, and no interval to
        // wait for; in both modes the step has to end on its own, well before the frame limit.
        const float taken = PlayAndRecord(*step);
        EXPECT_FALSE(step->IsPlaying());
        EXPECT_LT(taken, 0.1f);
        step->Active = false;
    }
    EXPECT_EQ(reveals, 0);
}

TEST_F(TextSteps, DurationIsReadAndSetOnTheTextTheStepWillShow) {
    TextRevealFeedback* step = Reveal("Hello World");  // 11 characters, 2 words, 1 line
    // The duration is the count times the interval: 11 characters at 0.02 s make 0.22 s, and the
    // two words further down make 0.04 s.
    EXPECT_FLOAT_EQ(step->Duration(), 0.22f);
    EXPECT_EQ(text->GetText(), "before");  // measured, then put back
    step->RevealMode = TextRevealFeedback::RevealModes::Words;
    EXPECT_FLOAT_EQ(step->Duration(), 0.04f);
    // In interval mode the duration is turned back into an interval for the current count, here 1
    // s over 2 words. In total mode it is stored as it is.
    step->SetDuration(1.0f);
    EXPECT_FLOAT_EQ(step->IntervalBetweenReveals, 0.5f);
    step->DurationMode = TextRevealFeedback::DurationModes::TotalDuration;
    step->SetDuration(3.0f);
    EXPECT_FLOAT_EQ(step->RevealDuration, 3.0f);
    EXPECT_FLOAT_EQ(step->Duration(), 3.0f);
    EXPECT_FLOAT_EQ(player->TotalDuration(), 3.0f);
}

TEST_F(TextSteps, ATextStepFindsATextBelowItsSequenceWhenNoneIsSet) {
    engine::Object* root = world.CreateObject("Bubble");
    auto* sequence = root->AddComponent<engine::FeedbackPlayer>();
    engine::Object* child = world.CreateObject("Label");
    // The text sits on a child, so the search has to go down from the sequence's object and not
    // only look at the object itself.
    child->GetTransform().SetParent(&root->GetTransform());
    auto* label = child->AddComponent<engine::TextRenderer>();
    auto* step = sequence->AddStep<TextSetFeedback>();
    step->NewText = "found";
    sequence->Play();
    EXPECT_EQ(label->GetText(), "found");
    // The text that was found is kept in the step as its target. It was also written during Play
    // itself, as no frame has run.
    EXPECT_EQ(step->TargetText.Get(), label);
}

// ---- localized steps and the text set ----

class FakeSystem : public engine::ISystem {
  public:
    std::string SystemLanguage() const override { return "French"; }
    bool OpenUrl(std::string_view) override { return false; }
};

// The members are built in order before the constructor body runs, so the fake system is already
// in use when Init chooses a language. They go in reverse order, the manager before the service it
// may ask.
class LocalizedSteps : public TextSteps {
  protected:
    LocalizedSteps() { manager.Init({"EN", "FR"}, "Label,EN,FR\n$hi,Hello!,Salut !\n"); }
    FakeSystem system;
    engine::ScopedService<engine::ISystem> use{system};
    game::LocalizationManager manager;
};

TEST_F(LocalizedSteps, TheKeysTextReplacesNewTextAndAMissingKeyKeepsIt) {
    TextRevealFeedback* step = Reveal("fallback");
    step->LocaleID = "$hi";
    PlayAndRecord(*step);
    EXPECT_EQ(text->GetText(), "Salut !");
    // The localized text is written into the step itself, so the fallback it was given is gone
    // after a play with a known key.
    EXPECT_EQ(step->NewText, "Salut !");

    auto* set = player->AddStep<TextSetFeedback>();
    set->TargetText = text;
    set->NewText = "kept";
    set->LocaleID = "$nope";
    // The reveal step would otherwise play too and write to the same text.
    step->Active = false;
    player->Play();
    EXPECT_EQ(text->GetText(), "kept");
}

TEST_F(LocalizedSteps, InTheAuthoringEnvironmentLocalizationCanBeIgnored) {
    auto* set = player->AddStep<TextSetFeedback>();
    set->NewText = "authored";
    set->LocaleID = "$hi";
    set->IgnoreLocalizationInEditor = true;
    // The flag is global, so it is put back straight after the play and before the check; other
    // tests would otherwise run as if in the authoring environment.
    engine::Dev::SetAuthoringEnvironment(true);
    player->Play();
    engine::Dev::SetAuthoringEnvironment(false);
    EXPECT_EQ(text->GetText(), "authored");
    player->Play();  // a device build localizes
    EXPECT_EQ(text->GetText(), "Salut !");
}

TEST_F(TextSteps, TextSetWritesAndRestoresAndSaysWhenItHasNoTarget) {
    auto* set = player->AddStep<TextSetFeedback>();
    // The step must know whether it has stored a text yet. Restoring without that would overwrite
    // the shown text with an empty one.
    player->RestoreInitialValues();  // nothing played yet: nothing to put back
    EXPECT_EQ(text->GetText(), "before");
    player->Play();
    // No text was given to the step, so this is its default.
    EXPECT_EQ(text->GetText(), "Hello World");
    player->RestoreInitialValues();
    EXPECT_EQ(text->GetText(), "before");

    // Neither this object nor anything below it holds a text, so the search finds nothing, and the
    // step logs a message instead of writing.
    engine::Object* bare = world.CreateObject("Bare");
    auto* lonely = bare->AddComponent<engine::FeedbackPlayer>();
    lonely->AddStep<TextSetFeedback>();
    lonely->Play();
    EXPECT_TRUE(log.Contains("has no text element"));
    (void)set;
}

}  // namespace
