// Colours: the equality rule, the HTML forms, HSV.
#include <gtest/gtest.h>

#include "engine/math/Color.h"

using namespace engine;

namespace {

// The squared differences of all four channels are added before the comparison. With 6e-6 in each,
// one channel gives 3.6e-11 and would pass alone, but four give 1.44e-10 and fail.
TEST(ColorEquality, SumOfSquaredDifferencesBelowOneInTenBillion) {
    const Color base(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_TRUE(base == Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_TRUE(base == Color(0.2f + 5e-6f, 0.4f, 0.6f, 1.0f));                           // 2.5e-11
    EXPECT_FALSE(base == Color(0.2f + 2e-5f, 0.4f, 0.6f, 1.0f));                          // 4e-10
    EXPECT_FALSE(base == Color(0.2f + 6e-6f, 0.4f + 6e-6f, 0.6f + 6e-6f, 1.0f - 6e-6f));  // 1.44e-10
    EXPECT_FALSE(base == Color(0.2f, 0.4f, 0.6f, 0.0f)) << "alpha counts";
}

TEST(ColorHtml, ParsesEveryForm) {
    struct Case {
        const char* text;
        Color expected;
    };
    // In the short forms each digit is doubled, so the alpha 8 becomes 0x88 = 136, while the long
    // form 80 is 128. Names are matched regardless of case.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},   {"#00ff0080", {0, 1, 0, 128.0f / 255.0f}},
        {"#00F", {0, 0, 1, 1}},      {"#F008", {1, 0, 0, 136.0f / 255.0f}},
        {"red", {1, 0, 0, 1}},       {"Cyan", {0, 1, 1, 1}},
        {"#00FFFFFF", {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto parsed = color::ParseHtml(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_TRUE(*parsed == c.expected) << c.text;
    }
}

// After the hash only 3, 4, 6 or 8 digits are accepted. The list tries the lengths around them, a
// digit that is not hexadecimal, a missing hash and an unknown name.
TEST(ColorHtml, RejectsMalformedText) {
    for (const char* bad :
         {"", "#", "#12", "#12345", "#1234567", "#123456789", "#GG0000", "FF0000", "notacolour"})
        EXPECT_FALSE(color::ParseHtml(bad).has_value()) << bad;
}

TEST(ColorHtml, FormatsUpperCaseWithoutHash) {
    EXPECT_EQ(color::ToHexRGBA(Color(0, 1, 1, 1)), "00FFFFFF");
    EXPECT_EQ(color::ToHexRGB(Color(0, 1, 1, 1)), "00FFFF");
    // 0.5 * 255 = 127.5, which is rounded up to 128 and written as 80.
    EXPECT_EQ(color::ToHexRGBA(Color(1, 0.5f, 0, 0)), "FF800000");
    EXPECT_EQ(color::ToHexRGBA(Color(2, -1, 0, 1)), "FF0000FF") << "channels are clamped";
    // What is written reads back as the same colour (to a byte).
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    // ToHexRGBA writes no hash, and ParseHtml needs one to read digits.
    const auto back = color::ParseHtml("#" + color::ToHexRGBA(c));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(color::ToHexRGBA(*back), color::ToHexRGBA(c));
}

TEST(ColorHsv, RoundTripsAndKnowsThePrimaries) {
    float h = 0, s = 0, v = 0;
    color::ToHSV(Color(0, 1, 0, 1), h, s, v);
    // Hue runs from 0 to 1 around the circle, not in degrees, so green at 120 degrees is 1/3.
    EXPECT_NEAR(h, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(s, 1.0f, 1e-5f);
    EXPECT_NEAR(v, 1.0f, 1e-5f);
    for (const Color& c :
         {Color(0.2f, 0.4f, 0.6f, 1), Color(0.9f, 0.1f, 0.5f, 0.5f), Color(0.3f, 0.3f, 0.3f, 1)}) {
        color::ToHSV(c, h, s, v);
        // HSV carries no alpha, so it is handed over separately. The grey in the list has no hue
        // of its own and must come back unchanged all the same.
        const Color back = color::FromHSV(h, s, v, c.a);
        EXPECT_NEAR(back.r, c.r, 1e-5f);
        EXPECT_NEAR(back.g, c.g, 1e-5f);
        EXPECT_NEAR(back.b, c.b, 1e-5f);
        EXPECT_FLOAT_EQ(back.a, c.a);
    }
}

}  // namespace
