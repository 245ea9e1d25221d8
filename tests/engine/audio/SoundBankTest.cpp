/*
 * Checks the bank's catalogue of generated sounds and how it caches them. The catalogue tests
 * share one preloaded bank and measure each clip's level, length, ending and loop seam. The later
 * tests build their own banks, because they count cached clips, free them or start the background
 * worker, which would disturb a shared one. Names and variant counts are static, so they can be
 * asked for without a bank.
 */
#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "AudioTestSupport.h"
#include "engine/core/Log.h"

using engine::AudioClip;
using engine::SoundBank;

namespace {

// One bank for the whole suite: making every sound, the loops included, takes a moment.
class BankTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. Tests that use this bank should only read from
    // it, since a FreeAll here would change what the following tests find.
    static void SetUpTestSuite() {
        bank = new SoundBank();
        bank->Preload();
    }
    static void TearDownTestSuite() {
        delete bank;
        bank = nullptr;
    }
    static SoundBank* bank;
};
SoundBank* BankTest::bank = nullptr;

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that does not scan the rest of the name.
bool IsMusic(const std::string& name) {
    return name.rfind("music_", 0) == 0;
}

TEST_F(BankTest, HasEveryNamedSound) {
    const char* wanted[] = {"pop",      "bounce",      "miss",     "shoot",       "coin",
                            "combo",    "core_reveal", "core_hit", "rock_hit",    "button",
                            "win",      "lose",        "pearl",    "glass_break", "metal_hit",
                            "ka_ching", "star_chime",  "tick",     "boom",        "zap",
                            "whirr",    "whoosh",      "fizzle",   "music_level", "music_menu"};
    for (const char* name : wanted) {
        EXPECT_TRUE(SoundBank::Has(name)) << name;
        EXPECT_NE(bank->Get(name), nullptr) << name;
    }
    // Together with the loop above, the equal count makes the list exhaustive: a sound added to
    // the bank fails here until it is added to the list too.
    EXPECT_EQ(SoundBank::Names().size(), std::size(wanted));
    EXPECT_GE(SoundBank::VariantCount("pop"), 3);
    EXPECT_EQ(SoundBank::VariantCount("coin"), 1);
    EXPECT_EQ(SoundBank::VariantCount("kazoo"), 0);
}

TEST_F(BankTest, EverySoundIsAudibleUnclippedAndOfAReasonableLength) {
    for (const std::string& name : SoundBank::Names()) {
        for (int v = 0; v < SoundBank::VariantCount(name); ++v) {
            const auto clip = bank->Get(name, v);
            ASSERT_NE(clip, nullptr) << name << " #" << v;
            const float seconds = static_cast<float>(clip->Duration());
            if (IsMusic(name)) {
                EXPECT_GE(seconds, 8.0f) << name;
                EXPECT_LE(seconds, 40.0f) << name;
                EXPECT_EQ(clip->Channels(), 2) << name;
            } else {
                EXPECT_GE(seconds, 0.04f) << name;
                EXPECT_LE(seconds, 4.0f) << name;
            }
            EXPECT_EQ(clip->SampleRate(), 48000) << name;
            EXPECT_GT(clip->Peak(), 0.3f) << name << " #" << v;
            EXPECT_LE(clip->Peak(), 1.0f) << name << " #" << v;
            EXPECT_GT(clip->Rms(), 0.02f) << name << " #" << v;
            // Stops at the first bad sample, since a NaN or infinity would also spoil the mean
            // computed below.
            for (float s : clip->Samples()) ASSERT_TRUE(std::isfinite(s)) << name;
            // A one-shot ends in silence, never cut off mid-sound.
            if (!IsMusic(name)) {
                // Looks at the last eight samples only. The subtraction is unsigned, so it relies
                // on the clip having at least eight samples; the shortest length accepted above,
                // 0.04 s, is 1920 frames at 48 kHz.
                const auto& s = clip->Samples();
                EXPECT_LT(audiotest::Peak(s, s.size() - 8), 0.02f) << name << " #" << v;
            }
            // No offset that would thump when the sound starts and stops.
            double mean = 0.0;
            for (float s : clip->Samples()) mean += s;
            EXPECT_LT(std::fabs(mean / static_cast<double>(clip->Samples().size())), 0.02) << name;
        }
    }
}

TEST_F(BankTest, VariantsAreDifferentSounds) {
    for (const char* name : {"pop", "pearl"}) {
        // The set compares whole sample vectors by content, so two identical variants collapse
        // into one entry and the count falls short.
        std::set<std::vector<float>> distinct;
        for (int v = 0; v < SoundBank::VariantCount(name); ++v)
            distinct.insert(bank->Get(name, v)->Samples());
        EXPECT_EQ(static_cast<int>(distinct.size()), SoundBank::VariantCount(name)) << name;
    }
}

TEST_F(BankTest, MusicLoopsJoinSeamlessly) {
    for (const char* name : {"music_level", "music_menu"}) {
        const AudioClip& loop = *bank->Get(name);
        const int n = loop.FrameCount();
        for (int c = 0; c < 2; ++c) {
            // The step from the last frame to the first is no bigger than the steps just around it.
            const float seam = std::fabs(loop.At(0, c) - loop.At(n - 1, c));
            // Takes the largest of the eight steps after the start and the eight before the end.
            // With i = 1 these are frames 0 to 1 and n-2 to n-1, so the seam itself is left out of
            // its own yardstick.
            float around = 0.0f;
            for (int i = 1; i <= 8; ++i) {
                around = std::max(around, std::fabs(loop.At(i, c) - loop.At(i - 1, c)));
                around = std::max(around, std::fabs(loop.At(n - i, c) - loop.At(n - i - 1, c)));
            }
            EXPECT_LE(seam, 2.0f * around) << name << " channel " << c;
        }
    }
}

TEST_F(BankTest, SoundsAreMadeOnceAndKept) {
    const auto a = bank->Get("coin");
    const auto b = bank->Get("coin");
    // Compares addresses, not samples: the second Get has to hand out the very same clip.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->Name(), "coin");
    EXPECT_EQ(bank->Get("pop", 2)->Name(), "pop#2");
}

TEST(SoundBank, TwoBanksMakeTheSameSamples) {
    SoundBank a, b;
    for (const char* name : {"pop", "shoot", "glass_break", "rock_hit", "core_hit"}) {
        const auto& x = a.Get(name)->Samples();
        const auto& y = b.Get(name)->Samples();
        ASSERT_EQ(x.size(), y.size()) << name;
        // A bitwise comparison, so even a rounding difference between the two banks fails. The
        // size check above keeps it within both buffers.
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0) << name;
    }
}

TEST(SoundBank, UnknownSoundsReturnNothingAndAreReportedOnce) {
    SoundBank bank;
    engine::LogCapture log;
    EXPECT_EQ(bank.Get("kazoo"), nullptr);
    EXPECT_EQ(bank.Get("kazoo"), nullptr);
    EXPECT_EQ(bank.Get("pop", 99), nullptr);
    EXPECT_EQ(bank.Get("pop", -1), nullptr);
    EXPECT_EQ(log.Count("kazoo"), 1);
    // Variants 99 and -1 are separate mistakes and each gets its own report, while the repeated
    // unknown name is reported once.
    EXPECT_EQ(log.Count("variant"), 2);
    // Failed lookups must not leave empty entries in the cache.
    EXPECT_EQ(bank.CachedCount(), 0);
}

TEST(SoundBank, FreeAllDropsTheClipsButNotThoseStillHeld) {
    SoundBank bank;
    auto held = bank.Get("button");
    bank.Get("pearl", 1);
    EXPECT_EQ(bank.CachedCount(), 2);
    bank.FreeAll();
    EXPECT_EQ(bank.CachedCount(), 0);
    EXPECT_GT(held->Peak(), 0.0f);
    // The held clip is still alive, so its address cannot be reused, and a different pointer
    // proves that a new clip was made.
    EXPECT_NE(bank.Get("button").get(), held.get());  // made afresh
}

TEST(SoundBank, BackgroundPreloadMakesTheSameSoundsAsPlayingThemWould) {
    SoundBank background;
    background.PreloadInBackground();
    background.PreloadInBackground();  // a second call while at work does nothing
    // Asking while the worker runs waits for that sound only, and gets the worker's clip.
    const auto coin = background.Get("coin");
    SoundBank direct;
    EXPECT_EQ(coin->Samples(), direct.Get("coin")->Samples());
    EXPECT_EQ(background.Get("music_menu")->Samples(), direct.Get("music_menu")->Samples());
    int total = 0;
    for (const auto& name : SoundBank::Names()) total += SoundBank::VariantCount(name);
    // The destructor waits for the worker; until then, every sound gets made once.
    for (const auto& name : SoundBank::Names())
        for (int v = 0; v < SoundBank::VariantCount(name); ++v) EXPECT_NE(background.Get(name, v), nullptr);
    // Each name and variant counts once, whether the worker or a Get call made it. A sound made by
    // both and stored twice would push the count over the total.
    EXPECT_EQ(background.CachedCount(), total);
}

TEST(SoundBank, FreeAllDuringABackgroundPreloadStopsIt) {
    SoundBank bank;
    bank.PreloadInBackground();
    // Called straight after the start, so the worker may be anywhere in its list, or may not have
    // begun.
    bank.FreeAll();
    // The worker stops after at most the sound it was making.
    bank.PreloadInBackground();  // and can be started again
    EXPECT_NE(bank.Get("lose"), nullptr);
}

TEST(SoundBank, ABadRateFallsBackToTheDefault) {
    engine::LogCapture log;
    SoundBank bank(0);
    EXPECT_EQ(bank.SampleRate(), 48000);
    EXPECT_TRUE(log.Contains("SoundBank"));
}

}  // namespace
