// The level's ball count: configured, unlimited or computed, and the extra balls for rock zones.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/shooting/BallShooter.h"

namespace {

using game::BallShooter;
using game::PatternType;
using In = BallShooter::BallCountInputs;

// One row of the table: the inputs and both results. GoogleTest finds PrintTo through the
// argument's type and prints the row's text instead of raw bytes when a case fails.
struct Case {
    const char* what;
    In in;
    int balls;
    int rockBonus;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class BallCountCases : public ::testing::TestWithParam<Case> {};

// Every case is independent of the draw (t = 0 and b*0.18 < 1, or a configured count), so it must
// hold for any seed.
TEST_P(BallCountCases, Count) {
    const Case& c = GetParam();
    for (int seed = 1; seed <= 25; ++seed) {
        engine::RandomGenerator random(seed);
        const auto count = BallShooter::ComputeBallCount(c.in, random);
        EXPECT_EQ(count.balls, c.balls) << c.what << ", seed " << seed;
        EXPECT_EQ(count.rockBonus, c.rockBonus) << c.what;
    }
}

// A configured count of -1 asks for the computed one; 0 means unlimited and a positive number is
// taken as it is.
In Computed(int minimum, int levelIndex = 0) {
    In in;
    in.configuredBalls = -1;
    in.minimumBalls = minimum;
    in.levelIndex = levelIndex;
    return in;
}
// Takes the inputs by value, lets f change that copy and returns it, so a row can be written as
// one expression with only its differences.
template <class F>
In With(In in, F f) {
    f(in);
    return in;
}

// The computed rows fit int(m * 1.1) + 1 with a floor of 3: m = 3 gives 3 + 1 = 4, m = 4 gives 4 +
// 1 = 5, and m = 0 gives 1, raised to 3. Adjustments come after the floor, so 3 - 1 = 2 is
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Rules, BallCountCases,
    ::testing::Values(
        Case{"configured", With(In{}, [](In& i) { i.configuredBalls = 7; }), 7, 0},
        Case{"configured with 3 rock zones, base < 10: +ceil(1.5)",
             With(In{},
                  [](In& i) {
                      // Below 10 balls each rock zone is worth half a ball, rounded up: 3 * 0.5 =
                      // 1.5 becomes 2, and 7 + 2 = 9.
                      i.configuredBalls = 7;
                      i.rockZones = 3;
                  }),
             9, 2},
        Case{"configured 12 with 4 rock zones: +ceil(1.2)",
             With(In{},
                  [](In& i) {
                      // At 12 balls the rate is lower: 4 * 0.3 = 1.2 rounds up to 2, giving 14.
                      i.configuredBalls = 12;
                      i.rockZones = 4;
                  }),
             14, 2},
        Case{"configured 20: no rock bonus",
             With(In{},
                  [](In& i) {
                      i.configuredBalls = 20;
                      i.rockZones = 9;
                  }),
             20, 0},
        Case{"unlimited: no rock bonus",
             With(In{},
                  [](In& i) {
                      // Adding a bonus to the unlimited value would change it, and the comparison
                      // with kUnlimitedBalls would no longer hold.
                      i.configuredBalls = 0;
                      i.rockZones = 9;
                  }),
             BallShooter::kUnlimitedBalls, 0},
        Case{"computed, m = 3 gives 4", Computed(3), 4, 0},
        Case{"computed, never below 3", Computed(0), 3, 0}, Case{"m = 4 gives 5", Computed(4), 5, 0},
        Case{"level 21 takes one off 5", Computed(4, 21), 4, 0},
        Case{"level 24 takes one off 5", Computed(4, 24), 4, 0},
        Case{"level 22 does not", Computed(4, 22), 5, 0},
        Case{"level 18 does not (below 21)", Computed(4, 18), 5, 0},
        Case{"level 21 leaves 4 alone", Computed(3, 21), 4, 0},
        Case{"world adjustment", With(Computed(3), [](In& i) { i.worldBallAdjustment = 2; }), 6, 0},
        Case{"shield extra balls", With(Computed(3), [](In& i) { i.shieldExtraBalls = 3; }), 7, 0},
        Case{"spiral +1", With(Computed(3), [](In& i) { i.pattern = PatternType::Spiral; }), 5, 0},
        Case{"striped +1", With(Computed(3), [](In& i) { i.pattern = PatternType::Striped; }), 5, 0},
        Case{"voronoi +0", With(Computed(3), [](In& i) { i.pattern = PatternType::Voronoi; }), 4, 0},
        Case{"3 propeller bubbles: -ceil(1.2)", With(Computed(3), [](In& i) { i.propellerCount = 3; }), 2, 0},
        Case{"adjustments after the floor of 3 may go lower",
             With(Computed(0), [](In& i) { i.worldBallAdjustment = -1; }), 2, 0},
        Case{"computed count with rocks", With(Computed(3), [](In& i) { i.rockZones = 1; }), 5, 1}));

TEST(BallCount, UnlimitedHidesTheCounter) {
    engine::RandomGenerator random(1);
    In in;
    in.configuredBalls = 0;
    EXPECT_TRUE(BallShooter::ComputeBallCount(in, random).hideCounter);
    // The same inputs are used again with only the count changed, so the flag can depend on
    // nothing else.
    in.configuredBalls = 5;
    EXPECT_FALSE(BallShooter::ComputeBallCount(in, random).hideCounter);
}

// A big level: t = 1, so between 10 % and 33 % of the balls are taken off.
TEST(BallCount, BigLevelsLoseAShareWithinTheDrawnRange) {
    for (int seed = 1; seed <= 50; ++seed) {
        engine::RandomGenerator random(seed);
        const int b = static_cast<int>(50 * 1.1f) + 1;  // 56
        const int balls = BallShooter::ComputeBallCount(Computed(50), random).balls;
        // With b = 56 the smallest share is int(5.6) = 5 and the largest int(18.48) = 18, so each
        // draw must leave between 38 and 51 balls.
        EXPECT_LE(balls, b - static_cast<int>(b * 0.1f));
        EXPECT_GE(balls, b - static_cast<int>(b * 0.33f));
    }
}

}  // namespace
