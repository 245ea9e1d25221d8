// The choice of the next shot colour from the planet's zones.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/shooting/ShotColorChoice.h"

namespace {

using engine::Color;
using game::ShotColorChoice;
using Zone = ShotColorChoice::Zone;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};

// Takes the size before the flags, unlike Zone's own field order, so that tests can leave out the
// flags for an intact, unexploded zone.
Zone Z(Color c, float radius, int size, bool intact = true, bool exploded = false) {
    return Zone{c, radius, intact, size, exploded};
}

// Turns a colour into a word for readable failures. It compares with SameColor, so tiny
// differences still match, and a colour outside the four, white included, gives "other".
std::string Name(const Color& c) {
    if (ShotColorChoice::SameColor(c, kRed)) return "red";
    if (ShotColorChoice::SameColor(c, kBlue)) return "blue";
    if (ShotColorChoice::SameColor(c, kGreen)) return "green";
    if (ShotColorChoice::SameColor(c, kYellow)) return "yellow";
    return "other";
}

// The draw v that the choice makes first (striped levels aside), read from a copy of the generator.
float FirstDraw(const engine::RandomGenerator& random) {
    // Drawing from a copy leaves the caller's generator untouched, so Choose makes the same first
    // draw that the test has just read.
    engine::RandomGenerator copy = random;
    return copy.Value();
}

TEST(ShotColorChoice, ColoursAreEqualBelowTheSquaredDistanceThreshold) {
    // The squared distances are about 1e-12 here, 1e-6 for the next colour and 0.25 for the alpha
    // case, so the threshold must lie between the first two.
    EXPECT_TRUE(ShotColorChoice::SameColor(kRed, Color(1.0f, 0.0f, 0.000001f, 1.0f)));
    EXPECT_FALSE(ShotColorChoice::SameColor(kRed, Color(1.0f, 0.0f, 0.001f, 1.0f)));
    EXPECT_FALSE(ShotColorChoice::SameColor(kRed, Color(1.0f, 0.0f, 0.0f, 0.5f))) << "alpha counts too";
}

// The outer layer (radius 6) has lost a zone; the intact layer inside it holds a bigger zone. Seven
// draws in ten take the outermost layer's biggest zone, the others the intact layer's.
TEST(ShotColorChoice, OutermostLayerUsuallyOutermostIntactLayerSometimes) {
    // At radius 6 red's 9 beats blue's 5, and at radius 5 green's 40 beats yellow's 3. Each rule
    // therefore has its own answer, and the result shows which one ran.
    const std::vector<Zone> zones = {Z(kBlue, 6, 5, false), Z(kRed, 6, 9, false), Z(kGreen, 5, 40, true),
                                     Z(kYellow, 5, 3, true)};
    int outer = 0, intact = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        engine::RandomGenerator random(seed);
        const float v = FirstDraw(random);
        const Color c = ShotColorChoice::Choose(zones, std::nullopt, false, 10, random);
        // The boundary 0.3 itself belongs to the intact layer's rule.
        if (v <= 0.3f) {
            EXPECT_EQ(Name(c), "green") << "seed " << seed;
            ++intact;
        } else {
            EXPECT_EQ(Name(c), "red") << "seed " << seed;
            ++outer;
        }
    }
    // About 60 and 140 of the 200 draws are expected. The loose bounds only make sure that both
    // branches were really exercised.
    EXPECT_GT(intact, 30);
    EXPECT_GT(outer, 100);
}

struct Case {
    const char* what;
    std::vector<Zone> zones;
    std::optional<Color> skip;
    const char* expected;
    // GoogleTest finds this friend by argument lookup and prints the description in place of the
    // raw bytes of the case.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class ShotColorCases : public ::testing::TestWithParam<Case> {};

// Whatever the draw: cases where both branches agree.
TEST_P(ShotColorCases, AnswerForEveryDraw) {
    const Case& c = GetParam();
    // Forty seeds give draws on both sides of 0.3, so a case passes only if both rules lead to the
    // same colour.
    for (int seed = 1; seed <= 40; ++seed) {
        engine::RandomGenerator random(seed);
        EXPECT_EQ(Name(ShotColorChoice::Choose(c.zones, c.skip, false, 10, random)), c.expected)
            << c.what << ", seed " << seed;
    }
}

// In the 0.5 case, 4.6 lies 0.4 below the outermost radius 5.0 and joins its layer, so red's 20
// beats blue's 8. Radius 4.4 lies 0.6 below and is left out, although green's 50 is the largest.
// In the last case blue wins with 8 against a deeper 30, because size is compared within the
// chosen layer only.
INSTANTIATE_TEST_SUITE_P(
    Rules, ShotColorCases,
    ::testing::Values(
        Case{"the skip colour is not offered", {Z(kRed, 5, 30), Z(kBlue, 5, 4)}, kRed, "blue"},
        Case{"only one colour left: the skip falls back to it", {Z(kRed, 5, 30), Z(kRed, 4, 4)}, kRed, "red"},
        Case{"exploded zones are no candidates",
             {Z(kRed, 5, 30, true, true), Z(kBlue, 5, 4)},
             std::nullopt,
             "blue"},
        Case{"equal sizes: the first in scene order", {Z(kBlue, 5, 8), Z(kRed, 5, 8)}, std::nullopt, "blue"},
        Case{"layers within 0.5 of the outermost count as one",
             {Z(kBlue, 5.0f, 8, false), Z(kRed, 4.6f, 20, false), Z(kGreen, 4.4f, 50, false)},
             std::nullopt,
             "red"},
        Case{"no intact layer: the outermost rule",
             {Z(kBlue, 5, 8, false), Z(kRed, 4, 30, false)},
             std::nullopt,
             "blue"}));

// Red is passed as the skip colour and must still turn up, so the skip does not apply once every
// zone has exploded. Comparing whole sets also rules out a white or unknown answer.
TEST(ShotColorChoice, NothingUnexplodedAnswersAnyZoneExplodedOrNot) {
    const std::vector<Zone> zones = {Z(kRed, 5, 3, false, true), Z(kBlue, 4, 3, false, true)};
    std::set<std::string> seen;
    for (int seed = 1; seed <= 60; ++seed) {
        engine::RandomGenerator random(seed);
        seen.insert(Name(ShotColorChoice::Choose(zones, kRed, false, 10, random)));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"red", "blue"}));
}

TEST(ShotColorChoice, StripedLevelsDrawAtRandomOnEveryThirdBall) {
    // A small zone deep inside is never chosen by size; only the random draw reaches it.
    const std::vector<Zone> zones = {Z(kRed, 6, 40), Z(kBlue, 6, 30), Z(kGreen, 2, 1)};
    // 9, 6 and 3 divide by three and take the random draw; 10 and 7 do not and follow the size
    // rules.
    for (int ballsLeft : {9, 6, 3, 10, 7}) {
        std::set<std::string> seen;
        for (int seed = 1; seed <= 120; ++seed) {
            engine::RandomGenerator random(seed);
            seen.insert(Name(ShotColorChoice::Choose(zones, std::nullopt, true, ballsLeft, random)));
        }
        // On a random ball green must appear, and red or blue may appear too. On the others both
        // rules pick the intact layer at radius 6, where red's 40 beats blue's 30, so red must be
        // the sole answer.
        if (ballsLeft % 3 == 0)
            EXPECT_TRUE(seen.count("green")) << ballsLeft << " balls left";
        else
            EXPECT_EQ(seen, (std::set<std::string>{"red"})) << ballsLeft << " balls left";
    }
}

TEST(ShotColorChoice, AnEmptySceneAnswersWhite) {
    engine::RandomGenerator random(3);
    // With no zones there is not even an exploded one to fall back on, so the answer is a fixed
    // colour.
    EXPECT_TRUE(ShotColorChoice::SameColor(ShotColorChoice::Choose({}, std::nullopt, false, 5, random),
                                           Color::White()));
}

}  // namespace
