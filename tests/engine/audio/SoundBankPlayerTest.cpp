/*
 * Runs a SoundBankPlayer against a real AudioMixer and SoundBank with no audio device: a request
 * goes in through Play, the bank supplies the clip, and the test pulls the mix with Render. A
 * voice number of 0 means nothing was played. Installation is global state in FeedbackAudio, so a
 * test that installs a player also has to see it removed before it ends.
 */
#include "engine/audio/SoundBankPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AudioTestSupport.h"
#include "engine/core/Log.h"

using engine::AudioMixer;
using engine::FeedbackAudio;
using engine::SoundBank;
using engine::SoundBankPlayer;
using engine::VoiceHandle;
using Track = engine::ISound::Track;

namespace {

FeedbackAudio::Request Ask(const char* clip, Track track = Track::Effects, bool loop = false) {
    FeedbackAudio::Request r;
    r.clip = clip;
    r.track = track;
    r.loop = loop;
    return r;
}

// The player is built from the mixer and the bank, so it is declared last: members are destroyed
// in reverse order, and it goes before the two it works with.
class PlayerTest : public ::testing::Test {
  protected:
    AudioMixer mixer;
    SoundBank bank;
    SoundBankPlayer player{mixer, bank};
};

TEST_F(PlayerTest, FeedbackStepsPlayBankSoundsOnceInstalled) {
    EXPECT_EQ(FeedbackAudio::Installed(), nullptr);
    player.Install();
    EXPECT_EQ(FeedbackAudio::Installed(), &player);
    const uint64_t voice = FeedbackAudio::Player().Play(Ask("coin"));
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(FeedbackAudio::Player().IsPlaying(voice));
    EXPECT_GT(audiotest::Peak(mixer.Render(2400)), 0.1f);
    FeedbackAudio::Player().Stop(voice);
    EXPECT_FALSE(FeedbackAudio::Player().IsPlaying(voice));
    player.Uninstall();
    EXPECT_EQ(FeedbackAudio::Installed(), nullptr);
}

TEST_F(PlayerTest, UnknownNamesPlayNothing) {
    engine::LogCapture log;
    EXPECT_EQ(player.Play(Ask("kazoo")), 0u);
    EXPECT_TRUE(log.Contains("kazoo"));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(PlayerTest, ASoundWithVariantsNeverRepeatsTheLastOne) {
    // Which variant a voice plays is read back from what the mixer puts out while it plays alone.
    std::vector<std::vector<float>> variants;
    for (int v = 0; v < SoundBank::VariantCount("pop"); ++v)
        variants.push_back(bank.Get("pop", v)->Samples());
    int last = -1;
    std::set<int> used;
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(player.Play(Ask("pop")), 0u);
        const auto out = mixer.Render(2000);
        int which = -1;
        // The output holds two values per frame, so out[200] is frame 100 and is compared with
        // sample 100 of the variant. Two points, frames 100 and 1000, identify the variant by its
        // level alone.
        for (size_t v = 0; v < variants.size(); ++v)
            if (std::fabs(out[200] - variants[v][100]) < 1e-6f &&
                std::fabs(out[2000] - variants[v][1000]) < 1e-6f)
                which = static_cast<int>(v);
        ASSERT_GE(which, 0);
        EXPECT_NE(which, last);
        last = which;
        used.insert(which);
        mixer.StopAll();
        // Renders past the stopped voice so that its remains cannot mix into the next comparison.
        mixer.Render(1000);
    }
    EXPECT_EQ(static_cast<int>(used.size()), SoundBank::VariantCount("pop"));
}

TEST_F(PlayerTest, LoopingMusicCrossfadesAndStopsThroughTheMusicCall) {
    const uint64_t level = player.Play(Ask("music_level", Track::Music, true));
    ASSERT_NE(level, 0u);
    EXPECT_EQ(mixer.CurrentMusic().Id(), level);
    const uint64_t menu = player.Play(Ask("music_menu", Track::Music, true));
    EXPECT_EQ(mixer.CurrentMusic().Id(), menu);
    // No Render runs between the two Play calls, so the replaced voice has to report as not
    // playing at once.
    EXPECT_FALSE(player.IsPlaying(level));
    EXPECT_EQ(player.Play(Ask("music_menu", Track::Music, true)), menu);  // already playing
    player.Stop(menu);
    EXPECT_FALSE(mixer.CurrentMusic());
    EXPECT_FALSE(player.IsPlaying(menu));
}

TEST_F(PlayerTest, TheAdBreakStopsEverythingAndFreesTheClips) {
    player.Play(Ask("win"));
    player.Play(Ask("music_menu", Track::Music, true));
    EXPECT_GT(bank.CachedCount(), 0);
    player.StopAndFreeAll();
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_EQ(bank.CachedCount(), 0);
}

TEST_F(PlayerTest, UninstallingPutsBackThePreviousPlayer) {
    AudioMixer other;
    SoundBankPlayer first(other, bank);
    first.Install();
    {
        SoundBankPlayer second(mixer, bank);
        second.Install();
        EXPECT_EQ(FeedbackAudio::Installed(), &second);
    }
    // Leaving the block destroys the second player without an Uninstall call, and that alone has
    // to bring the first one back.
    EXPECT_EQ(FeedbackAudio::Installed(), &first);
    first.Uninstall();
    EXPECT_EQ(FeedbackAudio::Installed(), nullptr);
}

}  // namespace
