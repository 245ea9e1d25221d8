/*
 * Checks how locale names and the environment become a system language, which web addresses are
 * opened, how services are swapped in the registry, and how the local haptics, sound and display
 * treat requests. The registry and the environment are shared by the whole process, so a test that
 * changes either has to put it back before it ends; ScopedService and ScopedEnv do so at the end
 * of their scope. Fakes take the place of registered services to show which object a call reached.
 * A log capture is created ahead of the calls whose messages it counts.
 */
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/LocalDisplay.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/LocalSound.h"
#include "engine/services/LocalSystem.h"
#include "engine/services/ScopedService.h"

using engine::IHaptics;
using engine::ISound;
using engine::ISystem;
using engine::LocalSystem;
using engine::ScopedService;
using engine::Services;

namespace {

// ---- the system language ----

struct LocaleCase {
    const char* locale;
    const char* language;
};

// The language code decides, in either case ("ES_es" is Spanish), and encodings and @ modifiers
// have no effect. Chinese is split further by region or script, and a bare "zh" stays plain
// "Chinese". "C", "POSIX" and an empty name count as English, while a code that is not known gives
// "Unknown".
TEST(SystemLanguage, LocaleNamesMapToLanguageNames) {
    const LocaleCase cases[] = {
        {"fr_FR.UTF-8", "French"},
        {"de_DE", "German"},
        {"de_AT.ISO-8859-1@euro", "German"},
        {"en_US.UTF-8", "English"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"es-419", "Spanish"},
        {"ES_es", "Spanish"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"nn_NO", "Norwegian"},
        {"he_IL.UTF-8", "Hebrew"},
        {"iw_IL", "Hebrew"},
        {"id_ID", "Indonesian"},
        {"sr_RS@latin", "Serbo-Croatian"},
        {"hr_HR.UTF-8", "Serbo-Croatian"},
        {"be_BY.UTF-8", "Belarusian"},
        {"zh_TW.UTF-8", "Chinese (traditional)"},
        {"zh_HK", "Chinese (traditional)"},
        {"zh-Hant-TW", "Chinese (traditional)"},
        {"zh_CN.UTF-8", "Chinese (simplified)"},
        {"zh_SG", "Chinese (simplified)"},
        {"zh-Hans", "Chinese (simplified)"},
        {"zh", "Chinese"},
        {"hi_IN.UTF-8", "Hindi"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"tlh_KLINGON", "Unknown"},
        {"xx", "Unknown"},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(LocalSystem::LanguageFromLocale(c.locale), c.language) << c.locale;
}

// Sets (or clears, with null) an environment variable for one scope.
class ScopedEnv {
  public:
    // Keeps the pointer to the name and not a copy, so the name must outlive the object; string
    // literals do.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied into a string before the change, since the pointer from getenv
        // may no longer be valid after setenv.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Tells a variable that was unset from one that was set to an empty text, and restores each as
    // it was.
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

  private:
    const char* _name;
    // Empty when the variable did not exist before.
    std::optional<std::string> _old;
};

TEST(SystemLanguage, ComesFromLcAllThenLcMessagesThenLang) {
    struct EnvCase {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    // The second row shows that an empty LC_ALL counts as not set, so LC_MESSAGES decides. With
    // none of the three set, the answer is English.
    const EnvCase cases[] = {
        {"fr_FR.UTF-8", "de_DE", "it_IT", "French"},
        {"", "de_DE", "it_IT", "German"},
        {nullptr, nullptr, "it_IT.UTF-8", "Italian"},
        {nullptr, nullptr, nullptr, "English"},
    };
    // One object serves all rows, so the environment has to be read at each call; a language
    // remembered from the first row would fail the second.
    LocalSystem system;
    for (const EnvCase& c : cases) {
        // Every row sets or clears all three variables, so the settings of the machine running the
        // test cannot leak in. The guards undo their changes at the end of each round.
        ScopedEnv a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        EXPECT_EQ(system.SystemLanguage(), c.language) << (c.lang ? c.lang : "(no LANG)");
    }
}

// ---- web pages ----

TEST(OpenUrl, OnlyWebAddressesAreRecordedAndOpenedOnlyThroughAHandler) {
    engine::LogCapture log;
    LocalSystem system;
    EXPECT_FALSE(system.OpenUrl("https://example.org/privacy"));  // recorded, but nothing can open it
    EXPECT_TRUE(log.Contains("https://example.org/privacy"));

    std::vector<std::string> opened;
    // The handler's result becomes the result of OpenUrl, so an address containing "fail" is
    // passed on and yet reported as not opened.
    system.SetUrlHandler([&](const std::string& url) {
        opened.push_back(url);
        return url.find("fail") == std::string::npos;
    });
    // The scheme is matched without regard to case, and the address is passed on exactly as given.
    EXPECT_TRUE(system.OpenUrl("HTTP://example.org/a?b=c"));
    EXPECT_FALSE(system.OpenUrl("https://example.org/fail"));
    for (const char* refused :
         {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "http:///path",
          "https://example.org/a b", "https://example.org/\n", "example.org", "ftp://x.org"})
        EXPECT_FALSE(system.OpenUrl(refused)) << refused;

    // None of the refused addresses reached the handler: those with another scheme or none,
    // without a host, or with a space or line break.
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTP://example.org/a?b=c", "https://example.org/fail"}));
    // The record also holds the first address, which was valid but came before there was a
    // handler. Refused addresses are not recorded either.
    EXPECT_EQ(system.OpenedUrls(),
              (std::vector<std::string>{"https://example.org/privacy", "HTTP://example.org/a?b=c",
                                        "https://example.org/fail"}));
}

// ---- the registry ----

class FakeHaptics : public IHaptics {
  public:
    // Play counts even while disabled, so plays shows exactly what was passed to this object.
    void SetEnabled(bool e) override { enabled = e; }
    bool IsEnabled() const override { return enabled; }
    void Play(Kind) override { ++plays; }
    bool enabled = true;
    int plays = 0;
};

class FakeSystem : public ISystem {
  public:
    std::string SystemLanguage() const override { return "German"; }
    bool OpenUrl(std::string_view) override { return true; }
};

TEST(ServiceRegistry, ScopedOverridesNestAndRestoreTheDefault) {
    // Taken before anything is installed, so it is the default that the overrides must return to.
    IHaptics* const local = &Services::Haptics();
    EXPECT_EQ(local, static_cast<IHaptics*>(&Services::LocalHapticsService()));
    FakeHaptics outer, inner;
    {
        ScopedService<IHaptics> useOuter(outer);
        EXPECT_EQ(&Services::Haptics(), &outer);
        {
            ScopedService<IHaptics> useInner(inner);
            // Goes to the innermost override alone: inner.plays ends at 1.
            Services::Haptics().Play(IHaptics::Kind::Light);
            EXPECT_EQ(&Services::Haptics(), &inner);
        }
        EXPECT_EQ(&Services::Haptics(), &outer);
        // The switch is kept by the outer fake, which is why the local service still reads as
        // enabled after the scope.
        Services::Haptics().SetEnabled(false);
    }
    EXPECT_EQ(&Services::Haptics(), local);
    EXPECT_EQ(inner.plays, 1);
    EXPECT_FALSE(outer.enabled);
    EXPECT_TRUE(Services::Haptics().IsEnabled());  // the local service was not touched

    FakeSystem system;
    {
        ScopedService<ISystem> use(system);
        EXPECT_EQ(Services::System().SystemLanguage(), "German");
    }
    EXPECT_EQ(&Services::System(), static_cast<ISystem*>(&Services::LocalSystemService()));

    // Installing by hand and returning to the local one with null.
    Services::SetHaptics(&outer);
    EXPECT_EQ(&Services::Haptics(), &outer);
    // The registry holds a plain pointer and outer lives only until the test returns, so a service
    // installed by hand must be taken out again before that.
    Services::SetHaptics(nullptr);
    EXPECT_EQ(&Services::Haptics(), local);
}

// ---- local implementations ----

TEST(LocalServices, HapticsPlaysOnlyWhileEnabled) {
    engine::LocalHaptics haptics;
    haptics.Play(IHaptics::Kind::Heavy);
    haptics.SetEnabled(false);
    haptics.Play(IHaptics::Kind::Light);
    EXPECT_FALSE(haptics.IsEnabled());
    // The second request came while disabled, so it changes neither the count nor the last kind
    // played.
    EXPECT_EQ(haptics.PlayedCount(), 1);
    EXPECT_EQ(haptics.LastPlayed(), IHaptics::Kind::Heavy);
}

TEST(LocalServices, SoundTracksMuteSeparately) {
    engine::LocalSound sound;
    sound.SetTrackMuted(ISound::Track::Music, true);
    EXPECT_TRUE(sound.IsTrackMuted(ISound::Track::Music));
    EXPECT_FALSE(sound.IsTrackMuted(ISound::Track::Effects));
    sound.SetTrackMuted(ISound::Track::Effects, true);
    // Music is unmuted while effects stay muted, so one shared flag for both tracks would fail
    // here.
    sound.SetTrackMuted(ISound::Track::Music, false);
    EXPECT_TRUE(sound.IsTrackMuted(ISound::Track::Effects));
    EXPECT_FALSE(sound.IsTrackMuted(ISound::Track::Music));

    engine::LogCapture log;
    // A value outside the named tracks must be turned away and not used to look up a track. It
    // then reads as not muted, and the two calls log one message between them.
    const auto bogus = static_cast<ISound::Track>(7);
    sound.SetTrackMuted(bogus, true);
    EXPECT_FALSE(sound.IsTrackMuted(bogus));
    EXPECT_EQ(log.Count("no track 7"), 1);
}

TEST(LocalServices, DisplayKeepsValidRequestsAndRefusesOthers) {
    engine::LogCapture log;
    engine::LocalDisplay display;
    EXPECT_EQ(display.GraphicsDeviceName(), "");
    // Starts at the highest level; levels run from 0 to the count minus one.
    EXPECT_EQ(display.QualityLevel(), display.QualityLevelCount() - 1);

    display.SetTargetFrameRate(60);
    // A rate of zero or below is refused, and the earlier 60 stays.
    display.SetTargetFrameRate(0);
    display.SetTargetFrameRate(-1);
    EXPECT_EQ(display.TargetFrameRate(), 60);

    display.SetQualityLevel(0);
    EXPECT_EQ(display.QualityLevel(), 0);
    // Quality is clamped where the frame rate is refused: 99 becomes the top level and -3 becomes
    // 0.
    display.SetQualityLevel(99);
    EXPECT_EQ(display.QualityLevel(), display.QualityLevelCount() - 1);
    display.SetQualityLevel(-3);
    EXPECT_EQ(display.QualityLevel(), 0);

    display.SetShadowDistance(21.5f);
    display.SetShadowDistance(-1.0f);
    // NaN compares false with everything, so a check for values below zero would not catch it on
    // its own.
    display.SetShadowDistance(std::nanf(""));
    EXPECT_EQ(display.ShadowDistance(), 21.5f);
    // Two frame rates, two quality levels and two shadow distances make six; the valid requests
    // log nothing.
    EXPECT_EQ(log.Lines().size(), 6u);  // one line per refused or clamped request

    display.SetMultiTouch(false);
    display.SetDebugOverlay(true);
    display.SetGraphicsDeviceName("PowerVR Rogue GE8320");
    EXPECT_FALSE(display.MultiTouch());
    EXPECT_TRUE(display.DebugOverlay());
    EXPECT_EQ(display.GraphicsDeviceName(), "PowerVR Rogue GE8320");
}

}  // namespace
