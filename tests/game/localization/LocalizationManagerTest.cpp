// Putting a value into a text's placeholder.
#include <gtest/gtest.h>

#include <ostream>

#include "game/localization/LocalizationManager.h"

namespace {

using game::LocalizationManager;

struct FormatCase {
    const char* input;
    const char* value;
    bool toUpper;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << "\"" << c.input << "\" with " << c.value << (c.toUpper ? " upper" : "");
}

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, TheValueReplacesThePlaceholder) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(LocalizationManager::FormatText(c.input, c.value, c.toUpper), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FormatTextTest,
    ::testing::Values(
        FormatCase{"Level {0} completed!", "12", false, "Level 12 completed!"},
        FormatCase{"Level {0} completed!", "12", true, "LEVEL 12 COMPLETED!"},
        FormatCase{"No braces here", "12", false, "No braces here"},
        FormatCase{"no braces", "12", true, "NO BRACES"}, FormatCase{"World {n}", "2", false, "World 2"},
        // The match runs as far as the last closing brace, so with two placeholders
        // everything from the first to the last brace is the one placeholder.
        FormatCase{"{0} of {1}", "5", false, "5"}, FormatCase{"a {0} and {0} b", "3", false, "a 3 b"},
        FormatCase{"a {x)y} b", "7", false, "a {x)y} b"}, FormatCase{"{0}", "{0}", false, "{0}"},
        FormatCase{"a {x)y} {1} b", "7", false, "a {x)y} 7 b"}, FormatCase{"} {0", "7", false, "} {0"},
        FormatCase{"{{0}}", "7", false, "7"}));

TEST(LocalizationManagerTest, InitKeepsTheOfferedLanguagesAndEveryKeyIsEmptyWithoutATable) {
    LocalizationManager manager;
    manager.Init({"EN", "FR"}, "Label,EN\n$combo,Combo!\n");
    EXPECT_EQ(manager.availableLanguages, (std::vector<std::string>{"EN", "FR"}));
    EXPECT_EQ(manager.CurrentLang(), "EN");
    EXPECT_EQ(manager.GetText("$combo"), "");
    EXPECT_EQ(LocalizationManager::FormatText("x{0}", 42, false), "x42");
}

}  // namespace
