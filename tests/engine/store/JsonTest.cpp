/*
 * Checks the JSON layer from text to values and back: writing and parsing, typed field reads that
 * fall back to a default, colours as HTML text, and UTC times as ticks. Most checks are round
 * trips, where a value is written, parsed and compared with the original. Parsing reports failure
 * through an empty result and a field read through the caller's default, so bad input is tested
 * without expecting exceptions. A tick is 100 nanoseconds, counted from the start of year 1, which
 * is why written times have seven decimals.
 */
#include "engine/store/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace json = engine::json;
using engine::OrderedJson;

namespace {

// ---- text ----

// The stored form of a list of records: a wrapper object, four-space indent, fields as declared.
TEST(JsonText, RecordsAreIndentedByFourSpacesInDeclarationOrder) {
    // The order of these assignments is the order in the text. A JSON type that sorts its keys
    // would write "id" first.
    OrderedJson gem;
    gem["unlockTime"] = "2025-01-31T17:04:05.1234567Z";
    gem["id"] = "ruby";
    gem["worldId"] = "w1";
    gem["name"] = "Ruby";
    gem["rarity"] = 2;
    // Assigning 0.1f directly would widen it to double and print 0.10000000149011612; FromFloat
    // gives 0.1.
    gem["uvX"] = json::FromFloat(0.1f);
    gem["uvY"] = json::FromFloat(0.75f);
    gem["levelIndex"] = 3;
    gem["stolen"] = 0;
    OrderedJson wrapper;
    wrapper["data"] = OrderedJson::array({gem});
    EXPECT_EQ(json::ToIndentedText(wrapper),
              "{\n"
              "    \"data\": [\n"
              "        {\n"
              "            \"unlockTime\": \"2025-01-31T17:04:05.1234567Z\",\n"
              "            \"id\": \"ruby\",\n"
              "            \"worldId\": \"w1\",\n"
              "            \"name\": \"Ruby\",\n"
              "            \"rarity\": 2,\n"
              "            \"uvX\": 0.1,\n"
              "            \"uvY\": 0.75,\n"
              "            \"levelIndex\": 3,\n"
              "            \"stolen\": 0\n"
              "        }\n"
              "    ]\n"
              "}");
    EXPECT_EQ(json::ToCompactText(wrapper).find('\n'), std::string::npos);
}

TEST(JsonText, FloatsPrintShortAndReadBackExactly) {
    // Picks values that are hard to print: 1/3 never ends in decimal, 16777217 is 2^24 + 1 and
    // already rounds to 16777216 as a float, and the last is the largest float.
    for (float f : {0.1f, 1.0f / 3.0f, -2.5e-7f, 123456.789f, 0.0f, 16777217.0f, 3.4028235e38f}) {
        const std::string text = json::FromFloat(f).dump();
        const auto back = json::Parse(text);
        ASSERT_TRUE(back) << text;
        // The text is read as a double and then narrowed, and must give the very same float, so
        // the comparison is exact.
        EXPECT_EQ(static_cast<float>(back->get<double>()), f) << text;
        EXPECT_LE(text.size(), 15u) << text;  // no 17-digit double noise
    }
}

TEST(JsonText, InvalidUtf8IsWrittenWithReplacementsInsteadOfFailing) {
    OrderedJson o;
    // The byte C3 opens a two-byte UTF-8 sequence, but a space follows it, so the sequence is
    // broken.
    o["name"] = std::string("bad \xC3 byte");
    std::string text;
    EXPECT_NO_THROW(text = json::ToIndentedText(o));
    EXPECT_NE(text.find("bad"), std::string::npos);
    // The result must still be valid JSON, so one bad name cannot make a whole saved text
    // unreadable.
    EXPECT_TRUE(json::Parse(text));
}

TEST(JsonText, ParseReportsTheParserMessageOnFailure) {
    // Empty text, an object left open, a comma before a closing bracket and a cut-off "null".
    for (const char* bad : {"", "{", "{\"data\": [1, 2,]}", "nul"}) {
        // A fresh string for each input, so a message left from the one before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(json::Parse(bad, &error)) << bad;
        EXPECT_NE(error.find("parse error"), std::string::npos) << bad << ": " << error;
    }
    const auto ok = json::Parse("{\"b\": 1, \"a\": 2}");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->begin().key(), "b");  // file order is kept
}

// ---- lenient fields ----

TEST(JsonFields, MissingOrWrongTypedFieldsKeepTheirDefaults) {
    // Copies the parsed value out of the temporary result, so o stays valid for the whole test.
    const auto o = *json::Parse(R"({
        "int": 7, "big": 3000000000, "whole": 4.0, "half": 4.5, "negative": -12,
        "float": 2.5, "text": "hi", "flag": true, "null": null, "list": [1],
        "color": "#FF000080", "name": "cyan", "badColor": "#12"
    })");
    struct IntCase {
        const char* field;
        int expected;
    };
    // A number counts as an int only if it is whole and fits: 4.0 gives 4, while 4.5 and
    // 3000000000, above the limit of 2147483647, give the default. It is never rounded or cut, and
    // true is not taken as 1.
    for (const IntCase& c : std::vector<IntCase>{{"int", 7},
                                                 {"negative", -12},
                                                 {"whole", 4},
                                                 {"big", -1},  // outside int
                                                 {"half", -1},
                                                 {"text", -1},
                                                 {"flag", -1},
                                                 {"null", -1},
                                                 {"list", -1},
                                                 {"missing", -1}})
        EXPECT_EQ(json::GetInt(o, c.field, -1), c.expected) << c.field;
    EXPECT_EQ(json::GetInt64(o, "big", -1), 3000000000LL);

    EXPECT_EQ(json::GetFloat(o, "float", -1.0f), 2.5f);
    // A whole number is accepted where a float is asked for, but text and numbers are not turned
    // into each other.
    EXPECT_EQ(json::GetFloat(o, "int", -1.0f), 7.0f);
    EXPECT_EQ(json::GetFloat(o, "text", -1.0f), -1.0f);
    EXPECT_EQ(json::GetDouble(o, "null", -1.0), -1.0);
    EXPECT_EQ(json::GetString(o, "text", "d"), "hi");
    EXPECT_EQ(json::GetString(o, "int", "d"), "d");
    EXPECT_EQ(json::GetBool(o, "flag", false), true);
    EXPECT_EQ(json::GetBool(o, "int", false), false);

    // The digits are red, green, blue and alpha, so the final 80 is 128 of 255. Colour names are
    // accepted as well; a malformed code or a field that is not text gives the default.
    EXPECT_EQ(json::GetColor(o, "color", engine::Color::White()), engine::Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(json::GetColor(o, "name", engine::Color::White()), engine::Color(0, 1, 1, 1));
    EXPECT_EQ(json::GetColor(o, "badColor", engine::Color::Black()), engine::Color::Black());
    EXPECT_EQ(json::GetColor(o, "int", engine::Color::Black()), engine::Color::Black());

    // Anything that is not an object has no fields.
    for (const char* notObject : {"[1, 2]", "\"text\"", "3", "null"})
        EXPECT_EQ(json::GetInt(*json::Parse(notObject), "int", -5), -5) << notObject;
    EXPECT_EQ(json::Find(o, "list")->size(), 1u);
    // Find tells a missing field by a null pointer, so a caller has to check before using the
    // result.
    EXPECT_EQ(json::Find(o, "missing"), nullptr);
}

TEST(JsonColor, HtmlTextRoundTrips) {
    const engine::Color c(0, 1, 1, 1);
    EXPECT_EQ(json::ColorToHtml(c), "#00FFFFFF");
    EXPECT_EQ(json::ColorFromHtml(json::ColorToHtml(c)), c);
    // These parts fall on whole bytes, 51, 102, 153 and 204, giving #336699CC. The texts are
    // compared, since the floats read back may differ in their last bits.
    const engine::Color odd(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_EQ(json::ColorToHtml(*json::ColorFromHtml(json::ColorToHtml(odd))), json::ColorToHtml(odd));
    EXPECT_FALSE(json::ColorFromHtml("not a colour"));
}

// ---- UTC time ----

struct TimeCase {
    const char* text;
    int64_t ticks;
};

// Ticks worked out by hand: days since 0001-01-01 times 864,000,000,000 plus the time of day.
const TimeCase kTimes[] = {
    {"0001-01-01T00:00:00.0000000Z", 0},
    {"0001-01-01T00:00:00.0000001Z", 1},
    {"1970-01-01T00:00:00.0000000Z", 621355968000000000},
    {"2000-02-29T12:00:00.0000000Z", 630874224000000000},  // a leap day of a 400-year
    {"2024-02-29T23:59:59.9999999Z", 638448479999999999},  // a leap day
    {"2024-03-01T00:00:00.0000000Z", 638448480000000000},  // ...and the next moment
    {"2025-01-31T17:04:05.1234567Z", 638739398451234567},
    {"9999-12-31T23:59:59.9999999Z", engine::json::kMaxTicks},
};

TEST(JsonTime, FormatsWithSevenDigitsAndParsesBack) {
    // Each row is checked in both directions, so formatting and parsing cannot share a mistake
    // that cancels out.
    for (const TimeCase& c : kTimes) {
        EXPECT_EQ(json::FormatUtcTicks(c.ticks), c.text);
        EXPECT_EQ(json::ParseUtcTicks(c.text), c.ticks) << c.text;
    }
    // 719,162 days lie between the start of year 1 and 1970; times 864,000,000,000 ticks a day,
    // that is this number.
    EXPECT_EQ(json::kUnixEpochTicks, 621355968000000000);
    // Out of range is clamped, never garbled.
    EXPECT_EQ(json::FormatUtcTicks(-5), "0001-01-01T00:00:00.0000000Z");
    EXPECT_EQ(json::FormatUtcTicks(std::numeric_limits<int64_t>::max()), "9999-12-31T23:59:59.9999999Z");
}

TEST(JsonTime, RoundTripsAcrossTheCalendar) {
    // Steps that are not a divisor of a day, so every time of day and every month gets visited.
    for (int64_t t = 0; t < json::kMaxTicks - 99'999'999'999'999; t += 99'999'999'999'999 + 7) {
        const std::string text = json::FormatUtcTicks(t);
        // 19 characters up to the seconds, the point, seven digits and the Z make 28. A step is
        // about 115.7 days, so the loop makes over 31,000 rounds; ASSERT stops it at the first
        // failure.
        ASSERT_EQ(text.size(), 28u) << text;
        ASSERT_EQ(json::ParseUtcTicks(text), t) << text;
    }
}

TEST(JsonTime, ParseIsLenientAboutDigitsTheZAndOffsets) {
    const int64_t base = 638739398450000000;  // 2025-01-31T17:04:05Z
    // Half a second is 5,000,000 ticks, so ".5" counts as tenths and not as five ticks. An offset
    // is subtracted to reach UTC: 19:04 at +02:00 and 12:34 at -0430 are both 17:04, and 01:04 on
    // 1 February at +08:00 falls back to 17:04 on 31 January.
    const TimeCase lenient[] = {
        {"2025-01-31T17:04:05Z", base},
        {"2025-01-31T17:04:05", base},
        {"2025-01-31T17:04:05.5Z", base + 5000000},
        {"2025-01-31T17:04:05.123", base + 1230000},
        {"2025-01-31T17:04:05.123456789Z", base + 1234567},  // digits past the seventh are cut
        {"2025-01-31t17:04:05z", base},
        {"  2025-01-31T17:04:05.1234567Z\n", base + 1234567},
        {"2025-01-31T19:04:05+02:00", base},
        {"2025-01-31T12:34:05-0430", base},
        {"2025-02-01T01:04:05.0000000+08:00", base},
    };
    for (const TimeCase& c : lenient) EXPECT_EQ(json::ParseUtcTicks(c.text), c.ticks) << c.text;
}

// Covers dates that do not exist, such as 29 February in 2025 and in 1900, a century year not
// divisible by 400. Also refused are an hour of 24, a minute or second of 60, a point with no
// digits after it, trailing text and a one-digit offset hour. Midnight of the first day at +01:00
// would lie an hour before tick zero.
TEST(JsonTime, ParseRefusesWhatIsNotATime) {
    for (const char* bad :
         {"", "2025-01-31", "2025-1-31T17:04:05Z", "2025-02-29T00:00:00Z", "1900-02-29T00:00:00Z",
          "2025-13-01T00:00:00Z", "2025-04-31T00:00:00Z", "2025-01-31T24:00:00Z", "2025-01-31T17:60:05Z",
          "2025-01-31T17:04:60Z", "2025-01-31T17:04:05.Z", "2025-01-31T17:04:05Zjunk", "0000-12-31T00:00:00Z",
          "0001-01-01T00:00:00+01:00", "2025-01-31T17:04:05+2:00", "yesterday"})
        EXPECT_EQ(json::ParseUtcTicks(bad), std::nullopt) << bad;
}

TEST(JsonTime, NowIsTheWallClock) {
    const int64_t now = json::UtcTicksNow();
    const auto unixTicks =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() *
        json::kTicksPerSecond;
    // The reference is cut to whole seconds and read a moment later, so the two may differ by up
    // to about a second; the limit of two leaves room for that.
    EXPECT_LE(std::llabs(now - (json::kUnixEpochTicks + unixTicks)), 2 * json::kTicksPerSecond);
    EXPECT_EQ(json::ParseUtcTicks(json::FormatUtcTicks(now)), now);
}

}  // namespace
