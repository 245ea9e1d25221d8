// The player: order, pauses, holding pauses, stop, skip, clocks, lookup and the step base's clock.
#include <stdexcept>

#include "FeedbackFixture.h"
#include "engine/feedback/FeedbackStepOf.h"
#include "engine/feedback/HoldingPauseFeedback.h"
#include "engine/feedback/PauseFeedback.h"
#include "engine/feedback/ShakeFeedback.h"
#include "engine/feedback/SoundFeedback.h"

namespace engine {
namespace {

// A step of the game's kind: it runs a routine on its sequence that ticks three times, once every
// half second of the sequence's time, and stops early when the sequence skips to its end.
class TickFeedback : public FeedbackStepOf<TickFeedback> {
  public:
    int ticks = 0;
    bool sawSkip = false;

    void Play(const Vec3&, float) override {
        // Set before the routine starts and cleared by the routine at its end, so the step counts
        // as playing across all the waits in between.
        _isPlaying = true;
        Owner()->StartRoutine(Ticks());
    }

  private:
    Routine Ticks() {
        for (int i = 0; i < 3; ++i) {
            // Waits in the sequence's time, not the world's: at a sequence time scale of 2 this
            // half second passes in 0.25 s.
            co_await Wait(0.5f);
            // Checked after waking and before counting, so a wait cut short by a skip adds no
            // tick.
            if (IsSkipping()) {
                sawSkip = true;
                break;
            }
            ++ticks;
        }
        // Reached after the third tick and after the break alike, so a skipped step does not stay
        // marked as playing.
        _isPlaying = false;
    }
};

class FailingFeedback : public FeedbackStepOf<FailingFeedback> {
  public:
    // Lets the tests see what the player does with an exception thrown out of a step.
    void Play(const Vec3&, float) override { throw std::runtime_error("broken step"); }
};

class FeedbackPlayerTest : public FeedbackFixture {
  protected:
    PauseFeedback* Pause(float seconds) {
        auto* p = player->AddStep<PauseFeedback>();
        p->pauseDuration = seconds;
        return p;
    }
    ShakeFeedback* Shake(Object* target, float seconds) {
        auto* s = player->AddStep<ShakeFeedback>();
        s->target = target;
        s->duration = seconds;
        return s;
    }
};

// The sequence puts a at 0 s, b at 0.5 s and c at 0.75 s; the runs below stop shortly before and
// after those moments.
TEST_F(FeedbackPlayerTest, StepsPlayInOrderAndPausesHoldBackWhatFollows) {
    Mark("a");
    Pause(0.5f);
    Mark("b");
    Pause(0.25f);
    Mark("c");
    int completed = 0;
    player->onComplete.AddListener([&] { ++completed; });
    player->Play();
    EXPECT_EQ(events, std::vector<std::string>{"a"}) << "what can play at once plays inside Play";
    EXPECT_TRUE(player->IsPlaying());
    Run(0.45f);
    EXPECT_EQ(events, std::vector<std::string>{"a"});
    // 0.55 s in total, just past the first pause.
    Run(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    // 0.70 s in total. The second pause began at 0.5 s and ends at 0.75 s, so c is still held
    // back.
    Run(0.15f);
    EXPECT_EQ(events.size(), 2u);
    Run(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
    // With the last step played and nothing running, the sequence is over and has reported its
    // completion once.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(completed, 1);
}

TEST_F(FeedbackPlayerTest, AnInitialDelayHoldsBackOnlyItsOwnStep) {
    Mark("late", 0.3f);
    Mark("now");
    player->Play();
    // late stands first in the list, yet its delay does not keep the next step from playing at
    // once.
    EXPECT_EQ(events, std::vector<std::string>{"now"});
    Run(0.35f);
    EXPECT_EQ(events, (std::vector<std::string>{"now", "late"}));
}

TEST_F(FeedbackPlayerTest, AHoldingPauseWaitsForTheStepsBeforeIt) {
    Object* camera = world.CreateObject("camera");
    Shake(camera, 0.5f);
    Mark("delayed", 0.7f);
    auto* hold = player->AddStep<HoldingPauseFeedback>();
    hold->label = "BonusPause";
    Mark("after");

    // Switched off, as authored: the step after it plays at once.
    hold->Active = false;
    player->Play();
    EXPECT_EQ(events, std::vector<std::string>{"after"});
    // Long enough for the first play to end, the delayed step included, so its late event is
    // cleared here and cannot mix with the second play.
    Run(1.0f);
    events.clear();

    // Switched on by the game: it waits for the shake (0.5 s) and the delayed step (0.7 s).
    player->FindStep<HoldingPauseFeedback>("BonusPause")->Active = true;
    player->Play();
    // The shake ended at 0.5 s, but the delayed step is not due until 0.7 s, so the pause still
    // holds.
    Run(0.6f);
    EXPECT_TRUE(events.empty());
    Run(0.15f);
    EXPECT_EQ(events, (std::vector<std::string>{"delayed", "after"}));
}

TEST_F(FeedbackPlayerTest, StopHaltsTheStepsNotReachedYet) {
    Object* camera = world.CreateObject("camera");
    Mark("a");
    ShakeFeedback* shake = Shake(camera, 2.0f);
    Pause(1.0f);
    Mark("b");
    bool completed = false;
    player->onComplete.AddListener([&] { completed = true; });
    player->Play();
    // Stops in the middle of both the 2 s shake and the 1 s pause, so there is a running step to
    // halt and a waiting one to cancel.
    Run(0.5f);
    player->Stop();
    // Brings the time to 1.5 s, past the 1 s at which b would have played.
    Run(1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"a"});
    EXPECT_FALSE(player->IsPlaying());
    // A stopped sequence does not count as completed, so listeners of onComplete are not called.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(shake->IsPlaying()) << "the running shake was stopped";
    EXPECT_EQ(camera->GetTransform().LocalPosition(), Vec3(0.0f));

    // Deactivating the object stops it too; playing it while inactive does nothing.
    player->Play();
    // Done while the new play is under way, so the check below sees the player stop because of its
    // object.
    object->SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    events.clear();
    player->Play();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Contains("its object is inactive"));
}

TEST_F(FeedbackPlayerTest, SkipToEndFinishesEverythingAtOnce) {
    Object* camera = world.CreateObject("camera");
    // A rest position away from the origin, so a shake that ended at zero instead of at its
    // starting point would fail the check.
    camera->GetTransform().SetLocalPosition(Vec3(0, 0, -10));
    Mark("a");
    Shake(camera, 1.0f);
    auto* tick = player->AddStep<TickFeedback>();
    Pause(2.0f);
    auto* sound = player->AddStep<SoundFeedback>();
    sound->clip = "fanfare";
    Mark("end");
    bool completed = false;
    player->onComplete.AddListener([&] { completed = true; });
    player->Play();
    Run(0.2f);
    // Called at 0.2 s, during the 2 s pause. The end step plays and onComplete fires before the
    // call returns.
    player->SkipToEnd();
    EXPECT_EQ(events, (std::vector<std::string>{"a", "end"}));
    EXPECT_TRUE(audio.played.empty()) << "sounds stay silent while skipping";
    EXPECT_EQ(camera->GetTransform().LocalPosition(), Vec3(0, 0, -10)) << "the shake is back at rest";
    EXPECT_TRUE(completed);
    EXPECT_FALSE(player->IsPlaying());
    // The skip flag outlasts the sequence on purpose of the check below: the tick routine reads it
    // when it wakes in the next frame. The next Play clears it.
    EXPECT_TRUE(player->IsSkipping());
    // The routine of the game's step wakes up, sees the skip and ends.
    Frames(1);
    EXPECT_TRUE(tick->sawSkip);
    EXPECT_FALSE(tick->IsPlaying());
    player->Play();
    EXPECT_FALSE(player->IsSkipping());
}

TEST_F(FeedbackPlayerTest, UnscaledSequencesPlayAtTimeScaleZero) {
    Mark("a");
    Pause(0.5f);
    Mark("b");
    // The world's clock stands still, so a still plays, needing no time, but the pause after it
    // can never run out.
    world.GetClock().timeScale = 0.0f;
    player->Play();
    Run(1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"a"}) << "a scaled sequence stands still";
    player->Stop();
    events.clear();
    // Changed between Stop and Play, so the new sequence runs on unscaled time from its start.
    player->timeMode = FeedbackTimeMode::Unscaled;
    player->Play();
    Run(0.55f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
}

TEST_F(FeedbackPlayerTest, TheStepBaseWaitsOnTheSequencesOwnTimeScale) {
    auto* tick = player->AddStep<TickFeedback>();
    Mark("after");
    player->AddStep<HoldingPauseFeedback>();
    Mark("held");
    // Sequence time runs twice as fast, which puts the three ticks at 0.25, 0.5 and 0.75 s of
    // world time.
    player->timeScale = 2.0f;
    player->Play();
    // The tick step does not block the plain step behind it; the holding pause is what keeps held
    // waiting.
    EXPECT_EQ(events, std::vector<std::string>{"after"});
    Run(0.3f);
    EXPECT_EQ(tick->ticks, 1);
    EXPECT_NEAR(tick->SequenceDeltaTime(), 2.0f * kFrame, 1e-6f);
    // 0.8 s in total, past the third tick at 0.75 s.
    Run(0.5f);
    EXPECT_EQ(tick->ticks, 3);
    // Leaves the holding pause a little room to notice that the tick step has ended.
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"after", "held"}));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FeedbackPlayerTest, PlayingAgainStartsOverFromTheFirstStep) {
    Mark("a");
    Pause(0.5f);
    Mark("b");
    player->Play();
    Run(0.3f);
    // Starts over at 0.3 s, which moves b from 0.5 s to 0.8 s. The check at 0.6 s would catch a b
    // left from the first play, and the one at 0.9 s finds the new one.
    player->Play();
    Run(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "a"})) << "b of the first play never comes";
    Run(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(FeedbackPlayerTest, FindStepByTypeAndLabel) {
    Mark("first");
    auto* music = player->AddStep<SoundFeedback>();
    music->label = "Music";
    auto* click = player->AddStep<SoundFeedback>();
    click->label = "Click";
    // Without a label the first step of the type in list order wins, so music is returned and not
    // click.
    EXPECT_EQ(player->FindStep<SoundFeedback>(), music);
    EXPECT_EQ(player->FindStep<SoundFeedback>("Click"), click);
    EXPECT_EQ(player->FindStep<SoundFeedback>("first"), nullptr) << "the label belongs to another type";
    EXPECT_EQ(player->FindStep<InvokeFeedback>("first"), player->Steps().front().get());
    EXPECT_EQ(player->FindStep<PauseFeedback>(), nullptr);
    // Asking for the base type matches steps of any kind, which leaves the label to decide.
    EXPECT_EQ(player->FindStep<FeedbackStep>("Click"), click);
}

TEST_F(FeedbackPlayerTest, UnauthorizedTypesAndInactiveStepsArePassedOver) {
    Mark("a")->Active = false;
    Mark("b");
    player->Play();
    EXPECT_EQ(events, std::vector<std::string>{"b"});
    events.clear();
    InvokeFeedback::FeedbackTypeAuthorized = false;
    player->Play();
    // Put back before the checks, because the switch is static: left off, it would silence the
    // invoke steps of later tests as well.
    InvokeFeedback::FeedbackTypeAuthorized = true;
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(PauseFeedback::FeedbackTypeAuthorized) << "each type has its own switch";
}

TEST_F(FeedbackPlayerTest, AFailingStepIsReportedAndTheSequenceGoesOn) {
    // Placed first, so that the marked step behind it shows whether the sequence went on after the
    // exception.
    player->AddStep<FailingFeedback>();
    Mark("after");
    player->Play();
    EXPECT_TRUE(log.Contains("broken step"));
    EXPECT_EQ(events, std::vector<std::string>{"after"});
}

TEST_F(FeedbackPlayerTest, TotalDurationFollowsDelaysPausesAndSteps) {
    Object* camera = world.CreateObject("camera");
    Shake(camera, 0.5f)->initialDelay = 0.2f;  // ends at 0.7
    Pause(0.3f);                               // at 0.3
    Mark("x", 0.1f);                           // ends at 0.4
    player->AddStep<HoldingPauseFeedback>();   // waits until 0.7
    Shake(camera, 0.25f);                      // 0.7 - 0.95
    // The total is the latest end, not the sum of all times, which would be 1.35. The delayed
    // shake does not push back the first pause, which counts from 0.
    EXPECT_NEAR(player->TotalDuration(), 0.95f, 1e-5f);
}

}  // namespace
}  // namespace engine
