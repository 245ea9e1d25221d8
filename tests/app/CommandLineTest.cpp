/*
 * Checks how ParseCommandLine turns arguments into options or into an error message. Tests of
 * valid lines first assert that the error is empty, so a refused line stops the test before its
 * options are read. The table of bad lines looks only for the argument's name in the message,
 * which leaves the wording free to change.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace app {
namespace {

ParseResult Parse(std::vector<std::string> args) {
    return ParseCommandLine(args);
}

TEST(CommandLine, HeadlessFramesAndDataDir) {
    auto r = Parse({"--headless", "--frames", "120", "--data-dir", "/tmp/x", "--dev"});
    ASSERT_EQ(r.error, "");
    // No command word was given, so the command is Play.
    EXPECT_EQ(r.options.command, Command::Play);
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_TRUE(r.options.dev);
}

// Both ends of a range are stored as given, and a single level is stored as a range of one:
// --level 7 gives first 7 and last 7.
TEST(CommandLine, LevelInfoRangeAndSingleLevel) {
    auto range = Parse({"level-info", "--world", "3", "--levels", "0-500"});
    ASSERT_EQ(range.error, "");
    EXPECT_EQ(range.options.command, Command::LevelInfo);
    // The world is an optional value; it may be dereferenced here because the empty error was
    // asserted first.
    EXPECT_EQ(*range.options.world, 3);
    EXPECT_EQ(range.options.levelFirst, 0);
    EXPECT_EQ(range.options.levelLast, 500);

    auto one = Parse({"level-info", "--world", "0", "--level", "7"});
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.options.levelFirst, 7);
    EXPECT_EQ(one.options.levelLast, 7);
}

TEST(CommandLine, AutoplayTakesALevelASeedAndUnlimitedBalls) {
    auto r = Parse({"autoplay", "--world", "2", "--level", "20", "--seed", "7", "--unlimited"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.command, Command::Autoplay);
    // The arguments do not contain --headless: autoplay turns it on by itself.
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.world, 2);
    EXPECT_EQ(r.options.levelFirst, 20);
    EXPECT_EQ(r.options.seed, 7);
    EXPECT_TRUE(r.options.unlimited);
    // Without them the run is limited and seeded with 0, so two runs play the same.
    auto plain = Parse({"autoplay", "--world", "0", "--level", "3"});
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.options.seed, 0);
    EXPECT_FALSE(plain.options.unlimited);
}

// A session plays on from the save: a number of levels, a data folder and a seed, no level of its own.
TEST(CommandLine, AutoplaySessionTakesANumberOfLevels) {
    auto r = Parse({"autoplay", "--levels", "12", "--data-dir", "/tmp/x", "--seed", "3"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.command, Command::Autoplay);
    // For autoplay, --levels is a count of levels to play, whereas level-info reads it as a range
    // such as 0-500.
    EXPECT_EQ(r.options.sessionLevels, 12);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.seed, 3);
    EXPECT_FALSE(r.options.world.has_value());
    // A run of one given level leaves the session count at 0.
    EXPECT_EQ(Parse({"autoplay", "--world", "0", "--level", "3"}).options.sessionLevels, 0);
}

// Every bad argument is refused with a message that names it.
TEST(CommandLine, BadArgumentsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // The rows cover unknown options, missing or malformed values, missing required options and
    // options that do not fit the command. An option valid elsewhere can be refused here: --levels
    // 1-3 needs a command that takes a range, and an autoplay session refuses --world and --level.
    // Keep at least one argument in each row, because the failure message reads args[0].
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--window", "100"}, "--window"},
        {{"level-info", "--world", "1", "--level", "-1"}, "--level"},
        {{"level-info", "--world", "x", "--level", "1"}, "--world"},
        {{"level-info", "--world", "1", "--levels", "9-3"}, "--levels"},
        {{"level-info", "--level", "1"}, "--world"},
        {{"level-info", "--world", "1"}, "--level"},
        {{"level-info", "--world", "1", "--level", "2", "--frobnicate"}, "--frobnicate"},
        {{"--screenshot"}, "--screenshot"},
        {{"--levels", "1-3"}, "--levels"},
        {{"autoplay", "--level", "1"}, "--world"},
        {{"autoplay", "--world", "1"}, "--level"},
        {{"autoplay", "--world", "1", "--level", "2", "--seed", "x"}, "--seed"},
        {{"--unlimited"}, "--unlimited"},
        {{"autoplay", "--levels", "0"}, "--levels"},
        {{"autoplay", "--levels", "two"}, "--levels"},
        {{"autoplay", "--levels"}, "--levels"},
        {{"autoplay", "--levels", "3", "--world", "0"}, "--world"},
        {{"autoplay", "--levels", "3", "--level", "2"}, "--level"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        // EXPECT lets the loop go on, so one failing row does not hide the others. The whole error
        // is printed because args[0] may be the command and not the bad argument.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos)
            << "args[0]=" << c.args[0] << " error=" << r.error;
    }
}

}  // namespace
}  // namespace app
