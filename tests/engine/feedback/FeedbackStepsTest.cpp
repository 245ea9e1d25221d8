// The step kinds: sound, haptics, shake, flash, set-active, invoke and destroy.
#include "FeedbackFixture.h"
#include "engine/feedback/DestroyFeedback.h"
#include "engine/feedback/FlashFeedback.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/PauseFeedback.h"
#include "engine/feedback/SetActiveFeedback.h"
#include "engine/feedback/ShakeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/services/ScopedService.h"

namespace engine {
namespace {

// Adds nothing to the fixture; it gives the tests of the step kinds a suite name of their own.
class FeedbackSteps : public FeedbackFixture {};

TEST_F(FeedbackSteps, SoundGoesToTheAudioPlayerScaledByIntensity) {
    auto* music = player->AddStep<SoundFeedback>();
    music->clip = "level";
    music->track = ISound::Track::Music;
    music->loop = true;
    music->volume = 0.8f;
    // Has no clip, so it sends no request and logs its label instead, which is why one sound is
    // expected from two steps.
    auto* empty = player->AddStep<SoundFeedback>();
    empty->label = "Silent";
    // The intensity multiplies the step's volume: 0.8 * 0.5 = 0.4. The position is passed on
    // unchanged.
    player->Play(Vec3(1, 2, 3), 0.5f);
    ASSERT_EQ(audio.played.size(), 1u);
    const auto& r = audio.played[0];
    EXPECT_EQ(r.clip, "level");
    EXPECT_EQ(r.track, ISound::Track::Music);
    EXPECT_TRUE(r.loop);
    EXPECT_FLOAT_EQ(r.volume, 0.4f);
    EXPECT_EQ(r.position, Vec3(1, 2, 3));
    EXPECT_TRUE(log.Contains("step 'Silent' has no clip"));
    EXPECT_FALSE(player->IsPlaying()) << "a looping clip does not hold the sequence";
    // The game swaps the clip (the bonus music) before playing again; Stop ends the voice.
    player->FindStep<SoundFeedback>()->clip = "bonus";
    player->Play();
    EXPECT_EQ(audio.played.back().clip, "bonus");
    player->Stop();
    // Asks for at least one stopped voice and leaves open how many, since the sound was played
    // twice.
    EXPECT_FALSE(audio.stopped.empty());
}

TEST_F(FeedbackSteps, HapticsPlayOnlyWhileSwitchedOn) {
    RecordingHaptics haptics;
    // Puts the recorder in place as the haptics service for this scope. Declared after the
    // recorder, it is destroyed first and never outlives it.
    ScopedService<IHaptics> use(haptics);
    auto* step = player->AddStep<HapticsFeedback>();
    step->pattern = "Heavy";
    // The recorder notes a Play even while disabled, so an empty list means that the switch was
    // looked at before the call was made.
    haptics.SetEnabled(false);
    player->Play();
    EXPECT_TRUE(haptics.played.empty());
    haptics.SetEnabled(true);
    player->Play();
    EXPECT_EQ(haptics.played, std::vector<IHaptics::Kind>{IHaptics::Kind::Heavy});
    step->pattern = "wobble";
    player->Play();
    // Still the one pulse from before: an unknown pattern name is logged and not replaced by some
    // default.
    EXPECT_EQ(haptics.played.size(), 1u);
    EXPECT_TRUE(log.Contains("unknown pattern 'wobble'"));
}

TEST_F(FeedbackSteps, ShakeUsesTheSequencesClockAndIntensity) {
    Object* camera = world.CreateObject("camera");
    auto* shake = player->AddStep<ShakeFeedback>();
    shake->target = camera;
    shake->mode = ShakeFeedback::Mode::Rotation;
    shake->strength = Vec3(2.0f);
    shake->duration = 0.5f;
    player->timeMode = FeedbackTimeMode::Unscaled;
    // The world's scaled time stands still, so any movement of the camera must come from the
    // unscaled clock.
    world.GetClock().timeScale = 0.0f;
    player->Play(Vec3(0.0f), 3.0f);
    float largest = 0.0f;
    // Thirty frames cover the whole 0.5 s. The largest angle is kept because a shake may be close
    // to rest in any single frame.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        largest = std::max(largest, math::Angle(camera->GetTransform().LocalRotation(), math::Identity()));
    }
    EXPECT_GT(largest, 2.0f) << "intensity 3 shakes harder than the strength of 2 degrees";
    // Strength 2 times intensity 3 allows 6 degrees on each axis. Three axes together reach at
    // most 6 * sqrt(3), about 10.4 degrees, and 0.1 is left for rounding.
    EXPECT_LE(largest, 6.0f * std::sqrt(3.0f) + 0.1f);
    // Lets the shake pass its end and put the rotation back before it is compared with the
    // identity.
    Frames(2);
    EXPECT_FALSE(shake->IsPlaying()) << "an unscaled sequence's shake runs at time scale 0";
    EXPECT_LT(math::Angle(camera->GetTransform().LocalRotation(), math::Identity()), 1e-3f);

    // No target: a diagnostic line and nothing else.
    shake->target = nullptr;
    player->Play();
    EXPECT_TRUE(log.Contains("has no target"));
}

TEST_F(FeedbackSteps, FlashGoesThroughItsColoursAndBack) {
    Color tint(0.2f, 0.2f, 0.2f, 1.0f);
    auto* flash = player->AddStep<FlashFeedback>();
    // The step reaches the colour through these two callbacks alone, so the test can use a local
    // variable as the thing that flashes.
    flash->getColor = [&] { return tint; };
    flash->setColor = [&](const Color& c) { tint = c; };
    flash->colors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    flash->duration = 0.6f;  // three legs of 0.2 s
    player->Play();
    Run(0.2f);
    EXPECT_EQ(tint, Color(1, 0, 0, 1));
    Run(0.2f);
    EXPECT_EQ(tint, Color(0, 0, 1, 1));
    // Slightly more than the last leg of 0.2 s, so the run ends at 0.65 s with the flash surely
    // over.
    Run(0.25f);
    EXPECT_EQ(tint, Color(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_FALSE(player->IsPlaying());

    // Stopped half-way, and played again while running: the colour kept is the real one.
    player->Play();
    Run(0.1f);
    // At this moment tint is half-way to red. If the new play took that as the starting colour,
    // the Stop below would restore the wrong one.
    player->Play();
    Run(0.1f);
    player->Stop();
    EXPECT_EQ(tint, Color(0.2f, 0.2f, 0.2f, 1.0f));
}

TEST_F(FeedbackSteps, SetActiveAndRestoreInitialValues) {
    Object* screen = world.CreateObject("won screen");
    // The two objects start in opposite states, so both switching on and switching off have to be
    // undone.
    screen->SetActive(false);
    Object* hud = world.CreateObject("hud");
    auto* show = player->AddStep<SetActiveFeedback>();
    show->target = screen;
    show->state = true;
    auto* hide = player->AddStep<SetActiveFeedback>();
    hide->target = hud;
    hide->state = false;
    player->Play();
    EXPECT_TRUE(screen->ActiveSelf());
    EXPECT_FALSE(hud->ActiveSelf());
    player->Play();  // the second play does not take the changed states as the initial ones
    player->RestoreInitialValues();
    EXPECT_FALSE(screen->ActiveSelf());
    EXPECT_TRUE(hud->ActiveSelf());
}

TEST_F(FeedbackSteps, InvokeAndDestroyRunAlsoWhenSkipping) {
    Object* missile = world.CreateObject("missile");
    auto* pause = player->AddStep<PauseFeedback>();
    // Holds the steps behind it back, so hit and the destroy run because of the skip and not
    // inside Play.
    pause->pauseDuration = 1.0f;
    Mark("hit");
    auto* destroy = player->AddStep<DestroyFeedback>();
    destroy->target = missile;
    // Tells after the frame whether the object is gone, when the raw pointer may no longer be
    // used.
    Ref<Object> ref(missile);
    player->Play();
    player->SkipToEnd();
    EXPECT_EQ(events, std::vector<std::string>{"hit"});
    // The destroy is queued until the frame, so the pointer is still valid here.
    EXPECT_TRUE(missile->IsDestroyQueued());
    Frames(1);
    EXPECT_TRUE(ref.IsNone());
    // Played again with its target gone: a diagnostic line.
    player->Play();
    player->SkipToEnd();
    EXPECT_TRUE(log.Contains("has no target; nothing destroyed"));
}

}  // namespace
}  // namespace engine
