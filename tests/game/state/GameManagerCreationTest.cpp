// Creation, first activation, the one-instance rule, pausing and the developer time-scale keys.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Time.h"
#include "engine/tween/TweenRunner.h"
#include "tests/game/state/StateTestSupport.h"

namespace {

using game::GameManager;
using statetest::StateTest;

// The built object is the same whatever the name, because the tests tell the full and low-quality
// templates apart by Name() alone.
engine::Template Named(const std::string& name) {
    return engine::Template(name, [](engine::World& w) { return w.CreateObject("bubble"); });
}

class CreationTest : public StateTest {};

// The store, display and locale text are prepared before Create, since the game state reads and
// tunes them while it is being created. The three gems come from the catalogue text that the
// fixture supplies under "gems".
TEST_F(CreationTest, TunesThePlatformLoadsTheCatalogueAndTheSave) {
    store->SetInt("coins", 77);
    display.SetDebugOverlay(true);
    engine::Resources::RegisterText("locale", "Label,EN\n$combo,Combo!\n");
    auto* gm = Create([](GameManager& g) {
        g.targetFramerate = 30;
        g.availableLanguages = {"EN", "FR"};
        g.localeAsset = "locale";
        // A result is left over on purpose, so that the later empty check proves that creation
        // clears it.
        g.LastLevelResult = game::LevelResult{};
    });

    EXPECT_EQ(display.TargetFrameRate(), 30);
    EXPECT_FALSE(display.MultiTouch());
    EXPECT_FALSE(display.DebugOverlay());
    ASSERT_NE(engine::TweenRunner::Current(), nullptr);
    EXPECT_GE(engine::TweenRunner::Current()->TweenCapacity(), 3000);
    EXPECT_GE(engine::TweenRunner::Current()->SequenceCapacity(), 2000);
    EXPECT_FALSE(gm->LastLevelResult.has_value());
    ASSERT_EQ(gm->AllGems.size(), 3u);
    EXPECT_EQ(gm->AllGems[1].id, "opal");
    EXPECT_TRUE(log.Contains("Loaded 3 gems"));
    EXPECT_EQ(gm->Coins, 77);
    ASSERT_NE(gm->LocalizationManager, nullptr);
    EXPECT_EQ(gm->LocalizationManager->availableLanguages, (std::vector<std::string>{"EN", "FR"}));
    EXPECT_EQ(gm->LocalizationManager->locale, "Label,EN\n$combo,Combo!\n");
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_TRUE(gm->GetObject().IsPersistent());
}

TEST_F(CreationTest, AMissingCatalogueGivesADiagnosticAndNoGems) {
    // Removing the registered text is not enough by itself: the data directory is also pointed at
    // the test's own folder, so that no catalogue on disk can take its place.
    engine::Resources::UnregisterText("gems");
    engine::Resources::SetDataDirectory(folder.Path());
    auto* gm = Create();
    EXPECT_TRUE(gm->AllGems.empty());
    EXPECT_TRUE(log.Contains("Text resource \"gems\" not found"));
    EXPECT_TRUE(log.Contains("Loaded 0 gems"));
}

TEST_F(CreationTest, DiagnosticLoggingIsSwitchedOffOutsideDevMode) {
    Create();
    EXPECT_FALSE(engine::Log::Enabled());
}

TEST_F(CreationTest, DiagnosticLoggingStaysOnInDevMode) {
    // This has to come before Create, because the decision to switch logging off is taken during
    // creation.
    engine::Dev::SetAuthoringEnvironment(true);
    Create();
    EXPECT_TRUE(engine::Log::Enabled());
}

struct ChipCase {
    const char* device;
    bool weak;
};

// Test output prints the device name in quotes, so the blanks in "  IMG8322  " and the empty name
// stay visible.
std::ostream& operator<<(std::ostream& os, const ChipCase& c) {
    return os << "\"" << c.device << "\"";
}

class WeakChipTest : public StateTest, public ::testing::WithParamInterface<ChipCase> {};

// Quality starts at 2, so a drop to 0 and an untouched level give different results. For a weak
// chip the whole low-quality list takes the place of the full one, in the same order.
TEST_P(WeakChipTest, WeakChipsGetTheLowestQualityAndTheCheapBubbles) {
    display.SetGraphicsDeviceName(GetParam().device);
    display.SetQualityLevel(2);
    auto* gm = Create([](GameManager& g) {
        g.bubbleTemplates = {Named("full.a"), Named("full.b")};
        g.bubbleTemplatesLowQuality = {Named("low.a"), Named("low.b")};
    });
    EXPECT_EQ(display.QualityLevel(), GetParam().weak ? 0 : 2);
    ASSERT_EQ(gm->bubbleTemplates.size(), 2u);
    EXPECT_EQ(gm->bubbleTemplates[0].Name(), GetParam().weak ? "low.a" : "full.a");
    EXPECT_EQ(gm->bubbleTemplates[1].Name(), GetParam().weak ? "low.b" : "full.b");
}

// The match ignores letter case and surrounding blanks, as "PowerVR ge8300" and "  IMG8322  "
// show. The vendor alone does not decide: GE8100 is also a PowerVR but keeps full quality, and so
// does a device with an empty name.
INSTANTIATE_TEST_SUITE_P(Devices, WeakChipTest,
                         ::testing::Values(ChipCase{"PowerVR Rogue GE8320", true},
                                           ChipCase{"  IMG8322  ", true}, ChipCase{"PowerVR ge8300", true},
                                           ChipCase{"PowerVR BXM-8-256", true}, ChipCase{"img8300", true},
                                           ChipCase{"Mali-G52", false}, ChipCase{"PowerVR GE8100", false},
                                           ChipCase{"", false}));

TEST_F(CreationTest, FirstActivationClearsTheNewGemAndMutesSwitchedOffTracks) {
    store->SetInt("sound", 0);
    store->SetInt("music", 0);
    engine::Object* object = world->CreateObject("GameManager");
    object->SetActive(false);
    auto* gm = object->AddComponent<GameManager>();
    object->SetActive(true);
    // Set after activation but before the starts are flushed, so only the start step can clear it.
    // Set before activation, it would not show which of the two steps did the clearing.
    gm->newlyUnlockedGem = statetest::MakeGem("ruby", "w0");
    world->FlushStarts();

    EXPECT_FALSE(gm->newlyUnlockedGem.has_value());
    EXPECT_TRUE(sound.IsTrackMuted(engine::ISound::Track::Effects));
    EXPECT_TRUE(sound.IsTrackMuted(engine::ISound::Track::Music));
}

// With no switches stored, sound and music load as on, and the start step must then leave both
// tracks unmuted.
TEST_F(CreationTest, FirstActivationLeavesTracksOfSwitchedOnSettingsAlone) {
    Create();
    EXPECT_FALSE(sound.IsTrackMuted(engine::ISound::Track::Effects));
    EXPECT_FALSE(sound.IsTrackMuted(engine::ISound::Track::Music));
}

// The first game state is persistent and outlives the scene load, so the copy built by the Menu
// scene finds an instance already in place.
TEST_F(CreationTest, ASecondGameStateDestroysItselfAndTheFirstKeepsItsState) {
    world->RegisterScene("Menu", [](engine::World& w) {
        engine::Object* copy = w.CreateObject("GameManager");
        copy->AddComponent<GameManager>();
    });
    auto* first = Create();
    first->Coins = 345;
    first->LevelIndex = 7;
    store->SetInt("coins", 1);  // a copy that loaded the store would show this

    world->LoadSceneNow("Menu");
    std::vector<GameManager*> all = world->FindAll<GameManager>(true);
    // Destruction is only queued at this point, so both objects are still found. The next line
    // picks out the copy by comparison, without relying on the order of the search.
    ASSERT_EQ(all.size(), 2u);
    GameManager* copy = all[0] == first ? all[1] : all[0];
    EXPECT_TRUE(copy->GetObject().IsDestroyQueued());
    // No localization and no gems show that the copy gave up before loading anything, so it could
    // not overwrite the first one's state.
    EXPECT_EQ(copy->LocalizationManager, nullptr);
    EXPECT_TRUE(copy->AllGems.empty());

    // The queued destruction is carried out during this frame, leaving a single game state.
    Frame();
    EXPECT_EQ(world->FindAll<GameManager>(true).size(), 1u);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(first->Coins, 345);
    EXPECT_EQ(first->LevelIndex, 7);
}

// The coins are changed in memory only, and no Save is called here. Finding 901 through a separate
// reader of the file proves that pausing both wrote and committed the state.
TEST_F(CreationTest, PausingSavesAndResumingLogs) {
    auto* gm = Create();
    gm->Coins = 901;
    world->SetPaused(true);
    EXPECT_EQ(ReadFile()->GetInt("coins", -1), 901);
    EXPECT_FALSE(log.Contains("Game resumed"));
    world->SetPaused(false);
    EXPECT_TRUE(log.Contains("Game resumed"));
}

struct TimeKeysCase {
    const char* name;
    bool dev;
    std::vector<engine::Key> held;
    float expected;
};

std::ostream& operator<<(std::ostream& os, const TimeKeysCase& c) {
    return os << c.name;
}

class TimeKeysTest : public StateTest, public ::testing::WithParamInterface<TimeKeysCase> {};

// The scale starts at 0.75, which no dev row expects. A dev row therefore passes only if the frame
// set the scale, and a device row only if the frame left it alone.
TEST_P(TimeKeysTest, TheTimeScaleFollowsTheKeysOnlyInDevMode) {
    engine::Dev::SetAuthoringEnvironment(GetParam().dev);
    Create();
    engine::Time::SetScale(0.75f);
    for (engine::Key k : GetParam().held) engine::Keyboard::SetHeld(k, true);
    Frame();
    EXPECT_FLOAT_EQ(engine::Time::Scale(), GetParam().expected);
}

using engine::Key;
// In dev mode the scale is 1 without control, even with a digit held, and 0.5 with control alone.
// Control with a digit gives tenths: 3 gives 0.3 and 0 stops time. With 4 and 2 held together the
// 2 wins, giving 0.2. The names hold only letters and digits, as the test framework requires.
INSTANTIATE_TEST_SUITE_P(
    Keys, TimeKeysTest,
    ::testing::Values(TimeKeysCase{"DevNoControl", true, {}, 1.0f},
                      TimeKeysCase{"DevDigitWithoutControl", true, {Key::Digit0}, 1.0f},
                      TimeKeysCase{"DevControlOnly", true, {Key::LeftControl}, 0.5f},
                      TimeKeysCase{"DevControl0", true, {Key::LeftControl, Key::Digit0}, 0.0f},
                      TimeKeysCase{"DevControl1", true, {Key::LeftControl, Key::Digit1}, 0.1f},
                      TimeKeysCase{"DevControl3", true, {Key::LeftControl, Key::Digit3}, 0.3f},
                      TimeKeysCase{
                          "DevControl4And2", true, {Key::LeftControl, Key::Digit4, Key::Digit2}, 0.2f},
                      TimeKeysCase{"DevControl5", true, {Key::LeftControl, Key::Digit5}, 0.5f},
                      TimeKeysCase{"DeviceNoControl", false, {}, 0.75f},
                      TimeKeysCase{"DeviceControl0", false, {Key::LeftControl, Key::Digit0}, 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
