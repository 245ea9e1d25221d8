// When the bot spends a special ball, and which.
#include <gtest/gtest.h>

#include "game/debug/SpecialShotPolicy.h"

namespace {

using game::BallType;
using Policy = game::SpecialShotPolicy;

// Stock fields run rainbow, bomb, propeller, and -1 means locked. Situation fields run zones left,
// special already loaded, a shot exists for the loaded colour, and the count since the last
// special, which the default spacing lets through at 1 but not at 0.
TEST(SpecialShotPolicy, ChoosesByStockAndSituation) {
    struct Row {
        Policy::Stock stock;
        Policy::Situation situation;
        std::optional<BallType> chosen;
        const char* why;
    };
    // Row order shows which rule wins: a missing shot earns a rainbow even at count 0, yet one
    // remaining zone refuses even that.
    const Row rows[] = {
        {{0, 3, 3}, {10, false, true, 1}, BallType::Bomb, "a tie on a big planet: the bomb"},
        {{0, 3, 3}, {3, false, true, 1}, BallType::Propeller, "a tie on a small planet: missiles"},
        {{0, 2, 3}, {10, false, true, 1}, BallType::Propeller, "the larger stock first"},
        {{0, 3, 1}, {10, false, true, 1}, BallType::Bomb, "the larger stock first"},
        {{2, 3, 3}, {10, false, false, 0}, BallType::Rainbow, "no shot for the colour: a rainbow"},
        {{0, 3, 3}, {10, false, false, 0}, std::nullopt, "no shot, no rainbow, too soon"},
        {{0, 3, 3}, {10, false, true, 0}, std::nullopt, "too soon after the last special"},
        {{0, 3, 3}, {10, true, true, 5}, std::nullopt, "a special is loaded already"},
        {{5, 3, 3}, {1, false, false, 5}, std::nullopt, "one zone left: not worth one"},
        {{2, 0, 0}, {10, false, true, 1}, BallType::Rainbow, "only rainbows left"},
        {{-1, -1, -1}, {10, false, false, 9}, std::nullopt, "everything locked"},
    };
    const Policy policy;
    for (const Row& r : rows) EXPECT_EQ(policy.Choose(r.stock, r.situation), r.chosen) << r.why;
}

// The limit is inclusive: with a spacing of 3, a count of 2 is held back and 3 is enough.
TEST(SpecialShotPolicy, SpacingHoldsSpecialsBack) {
    Policy policy;
    policy.spacing = 3;
    const Policy::Stock stock{0, 3, 3};
    EXPECT_EQ(policy.Choose(stock, {10, false, true, 2}), std::nullopt);
    EXPECT_EQ(policy.Choose(stock, {10, false, true, 3}), BallType::Bomb);
}

}  // namespace
