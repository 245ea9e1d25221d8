// The special-ball stock and the settings switches.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/game/state/StateTestSupport.h"

namespace {

using game::BallType;
using game::GameManager;
using statetest::StateTest;

// Adds nothing to StateTest, so Create, ReadFile and the sound, haptics and display objects used
// below are inherited.
class StockTest : public StateTest {};

struct AddCase {
    int start;
    int diff;
    int expected;
};

// GoogleTest prints parameters with this operator, so a failing case reads "2 + -5 -> 0" instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const AddCase& c) {
    return os << c.start << " + " << c.diff << " -> " << c.expected;
}

class AddToStockTest : public StateTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddToStockTest, AddingRaisesALockedKindToZeroAndNeverGoesBelowZero) {
    auto* gm = Create();
    // Written straight into the map so that a case can start from any count, including the locked
    // value -1. The key must be the one GameManager uses for BallType::Bomb, or the add would work
    // on another entry.
    gm->BallCounts["Bomb"] = GetParam().start;
    gm->AddToSpecialBallCount(BallType::Bomb, GetParam().diff);
    // A locked kind counts from zero, not from -1: -1 with 3 gives 3, not 2. A result below zero
    // stops at zero, as in 2 with -5.
    EXPECT_EQ(gm->GetSpecialBallCount(BallType::Bomb), GetParam().expected);
    EXPECT_TRUE(gm->IsSpecialBallTypeUnlocked(BallType::Bomb));
}

// The last case adds up to 4,000,000,000, which does not fit a 32-bit int. The stock must stop at
// the largest int instead of overflowing.
INSTANTIATE_TEST_SUITE_P(Cases, AddToStockTest,
                         ::testing::Values(AddCase{2, -5, 0}, AddCase{-1, -5, 0}, AddCase{-1, 3, 3},
                                           AddCase{-1, 0, 0}, AddCase{4, -1, 3}, AddCase{0, 1, 1},
                                           AddCase{2'000'000'000, 2'000'000'000, 2'147'483'647}));

TEST_F(StockTest, NormalHasNoStock) {
    auto* gm = Create();
    EXPECT_EQ(gm->GetSpecialBallCount(BallType::Normal), -1);
    gm->AddToSpecialBallCount(BallType::Normal, 4);
    EXPECT_EQ(gm->GetSpecialBallCount(BallType::Normal), -1);
    // The add must not leave an entry behind either. contains is used because operator[] would
    // insert the key it looks for.
    EXPECT_FALSE(gm->BallCounts.contains("Normal"));
    EXPECT_FALSE(gm->IsSpecialBallTypeUnlocked(BallType::Normal));
}

TEST_F(StockTest, TheDebugAddGivesOneBallOrUnlocksALockedKind) {
    auto* gm = Create();
    gm->BallCounts = {{"Rainbow", -1}, {"Bomb", 2}};
    gm->AddSpecialBall(BallType::Rainbow);
    gm->AddSpecialBall(BallType::Bomb);
    gm->AddSpecialBall(BallType::Propeller);
    // Rainbow goes from -1 to 0, so unlocking gives no ball, while the absent Propeller starts at
    // zero and gets 1. Comparing the whole map also shows that no other key appears.
    EXPECT_EQ(gm->BallCounts, (std::map<std::string, int>{{"Bomb", 3}, {"Propeller", 1}, {"Rainbow", 0}}));
}

TEST_F(StockTest, UnlockedMeansAKeyWithACountOfZeroOrMore) {
    auto* gm = Create();
    EXPECT_FALSE(gm->IsAnySpecialBallsUnlocked());
    EXPECT_FALSE(gm->IsSpecialBallTypeUnlocked(BallType::Propeller));
    gm->AddToSpecialBallCount(BallType::Propeller, 0);
    EXPECT_TRUE(gm->IsSpecialBallTypeUnlocked(BallType::Propeller));
    EXPECT_FALSE(gm->IsSpecialBallTypeUnlocked(BallType::Rainbow));
    EXPECT_TRUE(gm->IsAnySpecialBallsUnlocked());
}

TEST_F(StockTest, StockOperationsDoNotSave) {
    auto* gm = Create();
    // Puts a file on disk with the stock still locked, so the reads below can tell whether the
    // adds wrote to it.
    gm->Save();
    gm->AddToSpecialBallCount(BallType::Rainbow, 5);
    gm->AddSpecialBall(BallType::Bomb);
    auto file = ReadFile();
    // The fallback -9 is no valid count, so reading -1 proves that the key is in the file.
    EXPECT_EQ(file->GetInt("Rainbow", -9), -1);
    EXPECT_EQ(file->GetInt("Bomb", -9), -1);
    gm->Save();
    EXPECT_EQ(ReadFile()->GetInt("Rainbow", -9), 5);
}

TEST_F(StockTest, TheSoundAndMusicSwitchesMuteTheirTrackAndSave) {
    auto* gm = Create();
    gm->SoundToggle(false);
    EXPECT_FALSE(gm->sound);
    EXPECT_TRUE(sound.IsTrackMuted(engine::ISound::Track::Effects));
    EXPECT_FALSE(sound.IsTrackMuted(engine::ISound::Track::Music));
    // No Save call comes before this read, so the switch itself must have written the file. The
    // fallback -1 tells a missing key from a stored 0.
    EXPECT_EQ(ReadFile()->GetInt("sound", -1), 0);

    gm->MusicToggle(false);
    EXPECT_TRUE(sound.IsTrackMuted(engine::ISound::Track::Music));
    EXPECT_EQ(ReadFile()->GetInt("music", -1), 0);

    gm->SoundToggle(true);
    gm->MusicToggle(true);
    EXPECT_FALSE(sound.IsTrackMuted(engine::ISound::Track::Effects));
    EXPECT_FALSE(sound.IsTrackMuted(engine::ISound::Track::Music));
    auto file = ReadFile();
    EXPECT_EQ(file->GetInt("sound", -1), 1);
    EXPECT_EQ(file->GetInt("music", -1), 1);
}

TEST_F(StockTest, TheHapticsSwitchDrivesTheHapticsServiceAndSaves) {
    auto* gm = Create();
    gm->HapticsToggle(false);
    EXPECT_FALSE(haptics.IsEnabled());
    EXPECT_EQ(ReadFile()->GetInt("haptics", -1), 0);
    gm->HapticsToggle(true);
    EXPECT_TRUE(haptics.IsEnabled());
    EXPECT_EQ(ReadFile()->GetInt("haptics", -1), 1);
}

TEST_F(StockTest, TheShadowDistanceGoesToTheDisplay) {
    auto* gm = Create();
    gm->SetShadowDistance(23.5f);
    EXPECT_FLOAT_EQ(display.ShadowDistance(), 23.5f);
}

}  // namespace
