/*
 * Checks the mixer's arithmetic and its handling of voices by rendering samples offline and
 * reading them back. A test typically starts a clip of constant level, asks for a number of frames
 * and compares single samples or the peak with the level that volumes, mutes and fades should
 * leave. The handles from the play calls are followed across renders to see when a voice ends,
 * loses its slot or is replaced. No device pulls samples here, so time moves on only with a
 * render, and the order of control calls and renders decides where a change is heard. Refused
 * requests are checked through captured log lines.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

using audiotest::Constant;
using audiotest::Peak;
using engine::AudioClip;
using engine::AudioMixer;
using engine::ISound;
using engine::VoiceHandle;
using Track = engine::ISound::Track;

namespace {

// 480 / 48000 is 10 ms. Tests render a few frames more than this before they expect the final
// level.
constexpr int kRamp = 480;     // the track ramp at 48 kHz
// 192 / 48000 is 4 ms.
constexpr int kDeclick = 192;  // the shortest stop fade at 48 kHz

// A mixer without a device: what every test here listens to through Render.
class MixerTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no voice, volume or mute carries over.
    AudioMixer mixer;

    // Gives interleaved stereo, two floats a frame, so 10 frames are 20 floats. Each call
    // continues where the last one stopped.
    std::vector<float> Render(int frames) { return mixer.Render(frames); }
    // Left channel of frame i.
    static float Left(const std::vector<float>& s, int i) { return s[static_cast<size_t>(i) * 2]; }
    // The right sample follows the left one: frame 999 is at index 1999.
    static float Right(const std::vector<float>& s, int i) { return s[static_cast<size_t>(i) * 2 + 1]; }
};

// ---- voices ----

TEST_F(MixerTest, VoiceEndsAfterItsClip) {
    const VoiceHandle voice = mixer.Play(Constant(1000, 0.5f));
    ASSERT_TRUE(voice);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    const auto out = Render(2000);
    EXPECT_FLOAT_EQ(Left(out, 0), 0.5f);
    EXPECT_FLOAT_EQ(Right(out, 999), 0.5f);
    // The second argument counts samples, not frames: 2000 samples over two channels skip 1000
    // frames.
    EXPECT_EQ(Peak(out, 2000), 0.0f);  // frames 1000 on
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(MixerTest, LoopKeepsGoing) {
    const VoiceHandle voice = mixer.Play(Constant(100, 0.5f), Track::Effects, 1.0f, 1.0f, true);
    const auto out = Render(10000);
    // 37 and 100 share no factor, so the checks fall on every position of the 100-frame clip, the
    // seam between two rounds included.
    for (int i = 0; i < 10000; i += 37) ASSERT_FLOAT_EQ(Left(out, i), 0.5f) << i;
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, VolumeScalesThePeak) {
    for (float volume : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        // A new mixer for each volume, or the voices would add up in the peak. Volume 1.5 must
        // give 0.75, so values above 1 are not cut back.
        AudioMixer m;
        m.Play(Constant(500, 0.5f), Track::Effects, volume);
        EXPECT_FLOAT_EQ(Peak(m.Render(500)), 0.5f * volume) << volume;
    }
}

TEST_F(MixerTest, StereoClipsKeepTheirSides) {
    // Two frames of left and right. The sides differ in sign and size, so swapping them or mixing
    // them together would show.
    auto clip = std::make_shared<const AudioClip>(2, 48000, std::vector<float>{0.3f, -0.2f, 0.3f, -0.2f});
    mixer.Play(clip);
    const auto out = Render(2);
    EXPECT_FLOAT_EQ(Left(out, 1), 0.3f);
    EXPECT_FLOAT_EQ(Right(out, 1), -0.2f);
}

TEST_F(MixerTest, PitchAndClipRateSetThePlaybackSpeed) {
    struct Case {
        int clipRate;
        float pitch;
        // The clip's 1000 frames divided by pitch times clipRate / 48000. At 24000 Hz and pitch 1
        // the step is 0.5, which gives 2000 frames.
        int frames;  // at the mixer's 48 kHz
    };
    for (const Case& c : {Case{48000, 1.0f, 1000}, Case{48000, 2.0f, 500}, Case{48000, 0.5f, 2000},
                          Case{24000, 1.0f, 2000}, Case{96000, 1.0f, 500}}) {
        AudioMixer m;
        const VoiceHandle v = m.Play(Constant(1000, 0.5f, 1, c.clipRate), Track::Effects, 1.0f, c.pitch);
        const auto out = m.Render(3000);
        // At pitch 0.5 output frame 1999 falls on clip position 999.5, after the last whole frame.
        // So the edge is checked for some sound and not for an exact level, and the silence check
        // leaves one frame of slack.
        EXPECT_GT(std::fabs(Left(out, c.frames - 1)), 0.0f) << c.clipRate << " Hz at pitch " << c.pitch;
        EXPECT_EQ(Left(out, c.frames + 1), 0.0f) << c.clipRate << " Hz at pitch " << c.pitch;
        EXPECT_FALSE(m.IsPlaying(v));
    }
}

TEST_F(MixerTest, PitchRaisesAToneByItsFactor) {
    engine::Tone tone;
    tone.frequency = 1000.0f;
    tone.duration = 1.0f;
    tone.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    auto clip = std::make_shared<const AudioClip>(engine::Synth::Render(tone));
    mixer.Play(clip, Track::Effects, 0.5f, 1.5f);
    const auto out = Render(24000);
    AudioClip heard(2, 48000, out);
    // 1000 Hz at pitch 1.5 is 1500 Hz, and 24000 frames are half a second, hence 750 rising
    // crossings. The tolerance of 2 covers the two ends. The clip lasts 1 / 1.5 s, about 0.67 s,
    // so it does not run out first.
    EXPECT_NEAR(audiotest::RisingCrossings(heard, 0, 24000), 750, 2);
}

TEST_F(MixerTest, StopFadesOutQuicklyAndTheHandleReadsStoppedAtOnce) {
    const VoiceHandle voice = mixer.Play(Constant(100, 0.5f), Track::Effects, 1.0f, 1.0f, true);
    Render(100);
    mixer.Stop(voice);
    // The handle reads stopped before anything more is rendered, though the voice is still heard
    // while it fades.
    EXPECT_FALSE(mixer.IsPlaying(voice));
    const auto out = Render(1000);
    EXPECT_GT(Left(out, 0), 0.4f);  // no click: it fades
    // Ten frames before the end a straight fade from 0.5 would be at 0.5 * 10 / 192, about 0.026.
    EXPECT_LT(Left(out, kDeclick - 10), 0.05f);
    EXPECT_EQ(Peak(out, static_cast<size_t>(kDeclick + 2) * 2), 0.0f);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(MixerTest, StopAllSilencesBothTracks) {
    mixer.Play(Constant(100, 0.3f), Track::Effects, 1.0f, 1.0f, true);
    mixer.PlayMusic(Constant(100, 0.3f), 1.0f, 0.0f);
    mixer.StopAll();
    // Voices that are fading out no longer count, so this is 0 before the next render.
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_FALSE(mixer.CurrentMusic());
    const auto out = Render(1000);
    EXPECT_EQ(Peak(out, static_cast<size_t>(kDeclick + 2) * 2), 0.0f);
}

TEST_F(MixerTest, AnOldHandleNeverReachesTheSoundThatTookItsSlot) {
    const VoiceHandle first = mixer.Play(Constant(10, 0.5f));
    Render(100);
    const VoiceHandle second = mixer.Play(Constant(1000, 0.5f));
    // The premise of the test: if the second sound had another slot, the calls below would prove
    // nothing about old handles.
    ASSERT_EQ(first.slot, second.slot);
    EXPECT_NE(first, second);
    mixer.Stop(first);
    // Had this reached the new sound, the sample read below would be 0 and not 0.5.
    mixer.SetVoiceVolume(first, 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_FLOAT_EQ(Left(Render(10), 5), 0.5f);
    EXPECT_EQ(VoiceHandle::FromId(second.Id()), second);
    EXPECT_FALSE(mixer.IsPlaying(VoiceHandle{}));
}

TEST_F(MixerTest, VoiceVolumeAndPitchChangeWhilePlaying) {
    const VoiceHandle v = mixer.Play(Constant(4000, 0.5f));
    mixer.SetVoiceVolume(v, 0.5f);
    EXPECT_FLOAT_EQ(Left(Render(10), 5), 0.25f);
    mixer.SetVoicePitch(v, 2.0f);
    Render(1000);  // 2000 more clip frames: 2010 of 4000 played
    EXPECT_TRUE(mixer.IsPlaying(v));
    // Another 2000 clip frames would lead to 4010, past the clip's 4000, so the voice ends in this
    // render.
    Render(1000);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(MixerTest, ManyCopiesOfOneClipAreCapped) {
    auto clip = Constant(10000, 0.1f);
    std::vector<VoiceHandle> voices;
    // All plays share one clip object, which is what the cap counts. The two beyond the cap push
    // out voices 0 and 1.
    for (int i = 0; i < AudioMixer::kMaxInstancesPerClip + 2; ++i) voices.push_back(mixer.Play(clip));
    EXPECT_EQ(mixer.PlayingCount(), AudioMixer::kMaxInstancesPerClip);
    // The oldest made way; the newest play.
    EXPECT_FALSE(mixer.IsPlaying(voices[0]));
    EXPECT_FALSE(mixer.IsPlaying(voices[1]));
    EXPECT_TRUE(mixer.IsPlaying(voices.back()));
}

TEST_F(MixerTest, AFullMixerGivesTheOldestEffectsSlotToANewSound) {
    std::vector<VoiceHandle> voices;
    // Each voice gets a clip of its own, which keeps the cap on copies out of this test.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) voices.push_back(mixer.Play(Constant(10000, 0.01f)));
    EXPECT_EQ(mixer.PlayingCount(), AudioMixer::kMaxVoices);
    const VoiceHandle newest = mixer.Play(Constant(10000, 0.01f));
    EXPECT_TRUE(mixer.IsPlaying(newest));
    EXPECT_FALSE(mixer.IsPlaying(voices[0]));
    EXPECT_TRUE(mixer.IsPlaying(voices[1]));
}

TEST_F(MixerTest, MusicAndLoopsAreNeverCutForAnEffect) {
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
        mixer.Play(Constant(100, 0.01f), Track::Music, 1.0f, 1.0f, true);
    engine::LogCapture log;
    // With every slot held by looping music there is nothing to give up, so the new sound is
    // refused with an empty handle and a log line.
    EXPECT_FALSE(mixer.Play(Constant(100, 0.01f)));
    EXPECT_TRUE(log.Contains("voices"));
    EXPECT_EQ(mixer.PlayingCount(Track::Music), AudioMixer::kMaxVoices);
}

TEST_F(MixerTest, ManyLoudSoundsSaturateInsteadOfClipping) {
    // The levels run from 0.9 down to 0.71 and add up to 16.1, far beyond full scale. Separate
    // clips again avoid the cap on copies.
    for (int i = 0; i < 20; ++i) mixer.Play(Constant(1000, 0.9f - 0.01f * static_cast<float>(i)));
    const auto out = Render(1000);
    EXPECT_LE(Peak(out), 1.0f);
    EXPECT_GT(Peak(out), 0.95f);
}

TEST_F(MixerTest, InvalidRequestsPlayNothingAndSaySo) {
    struct Case {
        const char* what;
        std::shared_ptr<const AudioClip> clip;
        float volume;
        float pitch;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Volume 0 is not among these, as it is a valid request. Pitch 0 is refused: such a voice
    // would never move through its clip.
    const Case cases[] = {
        {"no clip", nullptr, 1.0f, 1.0f},
        {"empty clip", std::make_shared<const AudioClip>(), 1.0f, 1.0f},
        {"volume NaN", Constant(10, 0.5f), nan, 1.0f},
        {"negative volume", Constant(10, 0.5f), -1.0f, 1.0f},
        {"pitch 0", Constant(10, 0.5f), 1.0f, 0.0f},
        {"pitch infinite", Constant(10, 0.5f), 1.0f, inf},
        {"negative pitch", Constant(10, 0.5f), 1.0f, -2.0f},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that one log line is expected every time and not a
        // growing total.
        engine::LogCapture log;
        EXPECT_FALSE(mixer.Play(c.clip, Track::Effects, c.volume, c.pitch)) << c.what;
        EXPECT_EQ(log.Count("Audio:"), 1) << c.what;
    }
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_EQ(Peak(Render(100)), 0.0f);
}

// ---- tracks ----

TEST_F(MixerTest, AMutedTrackContributesSilence) {
    mixer.SetTrackMuted(Track::Effects, true);
    EXPECT_TRUE(mixer.IsTrackMuted(Track::Effects));
    EXPECT_FALSE(mixer.IsTrackMuted(Track::Music));
    const VoiceHandle effect = mixer.Play(Constant(2000, 0.5f));
    // Muted before the first render, the track is silent from frame 0, with no ramp to wait for.
    EXPECT_EQ(Peak(Render(1000)), 0.0f);
    // The effect still runs its course while muted.
    EXPECT_TRUE(mixer.IsPlaying(effect));
    mixer.Play(Constant(1000, 0.25f), Track::Music);
    const auto out = Render(1000);
    EXPECT_FLOAT_EQ(Peak(out), 0.25f);
    // 2000 frames have been rendered in two halves, the length of the effect, so it ended without
    // being heard.
    EXPECT_FALSE(mixer.IsPlaying(effect));
}

TEST_F(MixerTest, MutingWhilePlayingFadesOutAndUnmutingComesBack) {
    const VoiceHandle music = mixer.Play(Constant(100, 0.5f), Track::Music, 1.0f, 1.0f, true);
    Render(100);
    mixer.SetTrackMuted(Track::Music, true);
    // The 480 frames of the ramp and ten more, so frame 485 is already past it.
    const auto fading = Render(kRamp + 10);
    EXPECT_GT(Left(fading, 0), 0.45f);
    EXPECT_EQ(Left(fading, kRamp + 5), 0.0f);
    EXPECT_EQ(Peak(Render(2000)), 0.0f);
    // Muting ends no voice, which is why the loop can come back when the track is unmuted.
    EXPECT_TRUE(mixer.IsPlaying(music));
    mixer.SetTrackMuted(Track::Music, false);
    const auto back = Render(kRamp + 10);
    EXPECT_LT(Left(back, 0), 0.05f);
    EXPECT_FLOAT_EQ(Left(back, kRamp + 5), 0.5f);
}

TEST_F(MixerTest, TrackAndMasterVolumesMultiply) {
    mixer.SetTrackVolume(Track::Music, 0.5f);
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.TrackVolume(Track::Music), 0.5f);
    EXPECT_FLOAT_EQ(mixer.TrackVolume(Track::Effects), 1.0f);
    mixer.Play(Constant(100, 0.4f), Track::Music);
    // 0.4 * 0.5 * 0.5 = 0.1. The clip ends with this render, so it adds nothing to the effect
    // below, which has only the master volume on it: 0.4 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(Peak(Render(100)), 0.1f);
    mixer.Play(Constant(100, 0.4f), Track::Effects);
    EXPECT_FLOAT_EQ(Peak(Render(100)), 0.2f);
    engine::LogCapture log;
    mixer.SetTrackVolume(Track::Music, std::numeric_limits<float>::quiet_NaN());
    mixer.SetMasterVolume(-1.0f);
    // Refused values leave the earlier ones in place, with one log line expected for each.
    EXPECT_FLOAT_EQ(mixer.TrackVolume(Track::Music), 0.5f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.5f);
    EXPECT_EQ(log.Count("Audio:"), 2);
}

TEST_F(MixerTest, AnUnknownTrackIsRefused) {
    engine::LogCapture log;
    const auto bogus = static_cast<Track>(7);
    mixer.SetTrackMuted(bogus, true);
    EXPECT_FALSE(mixer.IsTrackMuted(bogus));
    EXPECT_FALSE(mixer.Play(Constant(10, 0.5f), bogus));
    // Two lines for three calls: being refused does not mean a log line every time.
    EXPECT_EQ(log.Count("Audio:"), 2);
}

// ---- music ----

TEST_F(MixerTest, MusicCrossfadesFromTheOldLoopToTheNew) {
    const VoiceHandle first = mixer.PlayMusic(Constant(100, 0.4f), 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(Left(Render(10), 5), 0.4f);
    const VoiceHandle second = mixer.PlayMusic(Constant(100, 0.2f), 1.0f, 0.1f);  // 4800 frames
    // The change shows in the handles at once, while the old loop is still heard through the
    // crossfade.
    EXPECT_EQ(mixer.CurrentMusic(), second);
    EXPECT_FALSE(mixer.IsPlaying(first));
    const auto out = Render(6000);
    EXPECT_NEAR(Left(out, 0), 0.4f, 0.01f);
    // Frame 2400 is halfway through 4800: 0.4 * 0.5 + 0.2 * 0.5 = 0.3.
    EXPECT_NEAR(Left(out, 2400), 0.3f, 0.01f);  // half of each
    EXPECT_NEAR(Left(out, 5000), 0.2f, 1e-5f);
    EXPECT_EQ(mixer.PlayingCount(Track::Music), 1);
    EXPECT_TRUE(mixer.IsPlaying(second));
}

TEST_F(MixerTest, AskingForTheMusicAlreadyPlayingKeepsItGoing) {
    auto loop = Constant(100, 0.4f);
    const VoiceHandle first = mixer.PlayMusic(loop, 1.0f, 0.0f);
    Render(50);
    // The same clip object, so the voice and its handle stay and the new volume is applied to it:
    // 0.4 * 0.5 = 0.2.
    const VoiceHandle again = mixer.PlayMusic(loop, 0.5f);
    EXPECT_EQ(first, again);
    EXPECT_FLOAT_EQ(Left(Render(10), 5), 0.2f);
    mixer.StopMusic(0.01f);
    EXPECT_FALSE(mixer.CurrentMusic());
    // The 0.01 s fade is 480 frames, well inside this render.
    Render(1000);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(MixerTest, MissingMusicLeavesTheMusicAlone) {
    const VoiceHandle playing = mixer.PlayMusic(Constant(100, 0.4f), 1.0f, 0.0f);
    engine::LogCapture log;
    EXPECT_FALSE(mixer.PlayMusic(nullptr));
    EXPECT_TRUE(log.Contains("music"));
    EXPECT_TRUE(mixer.IsPlaying(playing));
    EXPECT_EQ(mixer.CurrentMusic(), playing);
}

// ---- without a device ----

TEST_F(MixerTest, WithoutADeviceEverythingWorksSilently) {
    EXPECT_FALSE(mixer.IsOpen());
    mixer.SetPaused(true);
    mixer.SetPaused(false);
    // The frame counts throughout these tests rest on this default rate.
    EXPECT_EQ(mixer.SampleRate(), 48000);
    const VoiceHandle v = mixer.Play(Constant(10, 0.5f));
    EXPECT_TRUE(mixer.IsPlaying(v));
    // A null buffer must be tolerated even with a frame count above zero.
    mixer.Render(nullptr, 100);
    EXPECT_TRUE(mixer.Render(0).empty());
}

}  // namespace
