// The mixer with and without an audio device. SDL's dummy driver stands in for a sound card (it pulls
// samples in real time and throws them away); a driver name that does not exist stands in for a
// machine without sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/services/LocalSound.h"
#include "engine/services/ScopedService.h"
#include "engine/services/Services.h"

using engine::AudioMixer;
using engine::ISound;
using engine::Services;
using Track = engine::ISound::Track;

namespace {

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* before = std::getenv("SDL_AUDIODRIVER");
        _driver = before ? std::optional<std::string>(before) : std::nullopt;
        for (Track t : {Track::Effects, Track::Music}) Services::LocalSoundService().SetTrackMuted(t, false);
    }
    void TearDown() override {
        if (_driver)
            setenv("SDL_AUDIODRIVER", _driver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        for (Track t : {Track::Effects, Track::Music}) Services::LocalSoundService().SetTrackMuted(t, false);
        EXPECT_EQ(Services::Installed<ISound>(), nullptr);
    }
    static void UseDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

  private:
    std::optional<std::string> _driver;
};

TEST_F(DeviceTest, WithoutSoundTheMixerStaysSilentAndTheServiceStaysLocal) {
    UseDriver("no_such_driver");
    AudioMixer mixer;
    engine::LogCapture log;
    EXPECT_FALSE(mixer.Open());
    EXPECT_FALSE(mixer.IsOpen());
    EXPECT_EQ(log.Count("Audio: sound is off"), 1);
    EXPECT_EQ(Services::Installed<ISound>(), nullptr);
    // Muting through the service still reports its state.
    Services::Sound().SetTrackMuted(Track::Music, true);
    EXPECT_TRUE(Services::Sound().IsTrackMuted(Track::Music));
    // And the mixer keeps working offline.
    const auto voice = mixer.Play(audiotest::Constant(100, 0.5f));
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_FLOAT_EQ(audiotest::Peak(mixer.Render(50)), 0.5f);
    mixer.Close();  // nothing to close: harmless
}

TEST_F(DeviceTest, AnOpenMixerIsTheSoundServiceAndCarriesTheSwitchesBothWays) {
    UseDriver("dummy");
    Services::Sound().SetTrackMuted(Track::Effects, true);  // set before there was a mixer
    {
        AudioMixer mixer;
        ASSERT_TRUE(mixer.Open());
        EXPECT_TRUE(mixer.IsOpen());
        EXPECT_TRUE(mixer.Open());  // already open
        EXPECT_EQ(Services::Installed<ISound>(), &mixer);
        EXPECT_GT(mixer.SampleRate(), 0);
        EXPECT_TRUE(mixer.IsTrackMuted(Track::Effects));
        EXPECT_FALSE(mixer.IsTrackMuted(Track::Music));
        // The game mutes through the service: it is the mixer now.
        Services::Sound().SetTrackMuted(Track::Music, true);
        Services::Sound().SetTrackMuted(Track::Effects, false);
        EXPECT_TRUE(mixer.IsTrackMuted(Track::Music));
        EXPECT_FALSE(mixer.IsTrackMuted(Track::Effects));
    }
    // Closed (by the destructor): the local service is back and knows the switches.
    EXPECT_EQ(Services::Installed<ISound>(), nullptr);
    EXPECT_TRUE(Services::Sound().IsTrackMuted(Track::Music));
    EXPECT_FALSE(Services::Sound().IsTrackMuted(Track::Effects));
}

TEST_F(DeviceTest, ClosingPutsBackTheServiceThatWasInstalledBefore) {
    UseDriver("dummy");
    engine::LocalSound fake;
    engine::ScopedService<ISound> use(fake);
    AudioMixer mixer;
    ASSERT_TRUE(mixer.Open());
    mixer.SetTrackMuted(Track::Effects, true);
    mixer.Close();
    EXPECT_EQ(Services::Installed<ISound>(), &fake);
    EXPECT_TRUE(fake.IsTrackMuted(Track::Effects));
}

TEST_F(DeviceTest, TheDevicePullsVoicesToTheirEndAndPauseHoldsThem) {
    UseDriver("dummy");
    AudioMixer mixer;
    ASSERT_TRUE(mixer.Open());
    // A tenth of a second of sound: the device's thread plays it out in real time.
    const auto voice = mixer.Play(audiotest::Constant(mixer.SampleRate() / 10, 0.5f));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.IsPlaying(voice));

    mixer.SetPaused(true);
    EXPECT_TRUE(mixer.IsPaused());
    const auto held = mixer.Play(audiotest::Constant(mixer.SampleRate() / 20, 0.5f));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(mixer.IsPlaying(held));
    mixer.SetPaused(false);
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.IsPlaying(held) && std::chrono::steady_clock::now() < later)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.IsPlaying(held));
}

TEST_F(DeviceTest, TheGameThreadCanPlayAndStopWhileTheDeviceMixes) {
    UseDriver("dummy");
    AudioMixer mixer;
    ASSERT_TRUE(mixer.Open());
    auto clip = audiotest::Constant(480, 0.2f);
    for (int i = 0; i < 2000; ++i) {
        const auto v = mixer.Play(clip, i % 3 == 0 ? Track::Music : Track::Effects, 0.5f,
                                  1.0f + 0.001f * (i % 50), i % 7 == 0);
        if (i % 2 == 0) mixer.Stop(v);
        if (i % 100 == 0) mixer.SetTrackMuted(Track::Music, (i / 100) % 2 == 0);
        if (i % 250 == 0) mixer.StopAll();
    }
    mixer.StopAll();
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

}  // namespace
