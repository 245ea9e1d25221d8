// `--give`: the stock an autoplay run starts with, and clear errors for everything else.
#include <gtest/gtest.h>

#include "app/GiveOption.h"

namespace {

using app::GiveOption;
using game::BallType;

// Feeds option texts to GiveOption::Parse and checks the two sides of its result: counts per ball
// kind with an empty error, or an error with no counts at all.
TEST(GiveOption, ReadsKindsAndCounts) {
    const GiveOption g = GiveOption::Parse("Bomb:3,Propeller:3");
    EXPECT_TRUE(g.error.empty()) << g.error;
    EXPECT_EQ(g.counts, (std::map<BallType, int>{{BallType::Bomb, 3}, {BallType::Propeller, 3}}));
    // Spaces around an entry are accepted, and 0 and 999 are the two ends of the allowed range.
    const GiveOption all = GiveOption::Parse("Rainbow:0, Bomb:999 ,Propeller:1");
    EXPECT_TRUE(all.error.empty()) << all.error;
    EXPECT_EQ(all.counts.at(BallType::Rainbow), 0);
    EXPECT_EQ(all.counts.at(BallType::Bomb), 999);
}

TEST(GiveOption, RefusesWhatItCannotRead) {
    struct Row {
        const char* text;
        const char* says;
    };
    const Row rows[] = {
        {"", "needs kinds"},           {"Bomb", "is not KIND:COUNT"}, {"Bomb:", "is not a count"},
        {"Bomb:x", "is not a count"},  {"Bomb:-1", "is not a count"}, {"Bomb:1000", "from 0 to 999"},
        {"Bomb:3x", "is not a count"}, {"Normal:2", "not a special"}, {"bomb:2", "not a special"},
        {"Bomb:1,Bomb:2", "twice"},    {"Bomb:1,", "empty entry"},    {",Bomb:1", "empty entry"},
    };
    // One bad entry voids the whole option: in "Bomb:1,Bomb:2" the first part is fine alone, yet
    // no count may remain. The message must name the option and the reason.
    for (const Row& r : rows) {
        const GiveOption g = GiveOption::Parse(r.text);
        EXPECT_TRUE(g.counts.empty()) << r.text;
        EXPECT_NE(g.error.find("--give: "), std::string::npos) << r.text;
        EXPECT_NE(g.error.find(r.says), std::string::npos) << r.text << " -> " << g.error;
    }
}

}  // namespace
