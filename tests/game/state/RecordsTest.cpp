// The stored form of the gem and duck records and of their list wrapper.
#include <gtest/gtest.h>

#include <limits>

#include "game/state/LevelResult.h"
#include "game/state/Serializationen.h"
#include "game/state/UnlockedDuck.h"
#include "game/state/UnlockedGem.h"

namespace {

using game::Serializationen;
using game::UnlockedDuck;
using game::UnlockedGem;
using GemList = Serializationen<std::vector<UnlockedGem>>;
using DuckList = Serializationen<std::vector<UnlockedDuck>>;

TEST(RecordsTest, GemsAreWrittenIndentedWithTheirFieldsInOrder) {
    UnlockedGem g;
    g.unlockTime = "2025-01-31T17:04:05.1234567Z";
    g.id = "ruby";
    g.worldId = "w0";
    g.name = "Ruby";
    g.rarity = 3;
    // 0.1f is not exactly 0.1, and widened to double it would show extra digits. The text must
    // hold the short form "0.1".
    g.uvX = 0.1f;
    g.uvY = 0.5f;
    g.levelIndex = 8;
    g.stolen = 1;
    // Every space and line break in this raw string is part of the expected text, so reindenting
    // it breaks the test. Each level is indented by four spaces, and no newline follows the last
    // brace.
    const std::string expected = R"({
    "data": [
        {
            "unlockTime": "2025-01-31T17:04:05.1234567Z",
            "id": "ruby",
            "worldId": "w0",
            "name": "Ruby",
            "rarity": 3,
            "uvX": 0.1,
            "uvY": 0.5,
            "levelIndex": 8,
            "stolen": 1
        }
    ]
})";
    EXPECT_EQ(GemList({g}).ToJson(), expected);
}

TEST(RecordsTest, DucksAreWrittenIndentedWithTheirFieldsInOrder) {
    const std::string expected = R"({
    "data": [
        {
            "id": "duckA",
            "unlockTime": "2025-01-31T17:04:05.0000000Z",
            "level": 1
        }
    ]
})";
    // In a duck record the id comes before the unlock time, the reverse of a gem record, both in
    // the constructor and in the text.
    EXPECT_EQ(DuckList({UnlockedDuck("duckA", "2025-01-31T17:04:05.0000000Z", 1)}).ToJson(), expected);
}

TEST(RecordsTest, ReadingIsLenientAboutMissingAndMistypedFields) {
    // Covers one leniency each: a string where a number belongs gives 0, an integer is taken for a
    // float, 2.0 is taken for the int 2, and the unknown key "extra" is ignored. The empty object
    // still counts as a gem, with default fields.
    const auto result = GemList::Parse(R"({"data": [{"id": "opal", "rarity": "two", "uvX": 1, "stolen": 2.0},
                                                    {}], "extra": true})");
    // ASSERT stops the test here, because the lines below index into the list.
    ASSERT_EQ(result.outcome, GemList::Outcome::Read);
    ASSERT_EQ(result.list.size(), 2u);
    EXPECT_EQ(result.list[0].id, "opal");
    EXPECT_EQ(result.list[0].rarity, 0);
    EXPECT_EQ(result.list[0].uvX, 1.0f);
    EXPECT_EQ(result.list[0].stolen, 2);
    EXPECT_EQ(result.list[1].id, "");
    EXPECT_EQ(result.list[1].levelIndex, 0);
}

TEST(RecordsTest, AnEmptyListReadsAsRead) {
    const auto result = DuckList::Parse(DuckList().ToJson());
    // An empty list and broken text both leave the list empty, so callers must look at the outcome
    // to tell them apart.
    EXPECT_EQ(result.outcome, DuckList::Outcome::Read);
    EXPECT_TRUE(result.list.empty());
}

TEST(RecordsTest, BrokenTextIsUnreadableWithTheParsersReason) {
    const auto result = GemList::Parse(R"({"data": [)");
    EXPECT_EQ(result.outcome, GemList::Outcome::Unreadable);
    // Only the presence of a reason is checked, since its wording belongs to the parser.
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(result.list.empty());
}

TEST(RecordsTest, ALevelResultDescribesItsZonesAndTheirPearls) {
    game::LevelResult r;
    r.AddColorPearlPair(engine::Color(1, 0, 0, 1), 12);
    r.AddColorPearlPair(engine::Color(0, 0, 1, 1), 30);
    // The pairs add up to 12 + 30 = 42, and the text shows 42 in spite of this 40, so the total is
    // summed from the pairs and not taken from this field.
    r.TotalPearls = 40;
    EXPECT_EQ(r.ToString(), "Color Zones: 2, Total Pearls: 42");
}

}  // namespace

namespace {

// The text written field by field must be what the JSON library writes for the same record.
engine::OrderedJson AsTree(const UnlockedGem& g) {
    // The comparison covers key order, so these assignments must follow the order in which the
    // record is written. A field added to UnlockedGem's stored form has to be added here as well.
    engine::OrderedJson o = engine::OrderedJson::object();
    o["unlockTime"] = g.unlockTime;
    o["id"] = g.id;
    o["worldId"] = g.worldId;
    o["name"] = g.name;
    o["rarity"] = g.rarity;
    // Storing the float directly would widen it to double and change its digits, so it goes
    // through FromFloat first.
    o["uvX"] = engine::json::FromFloat(g.uvX);
    o["uvY"] = engine::json::FromFloat(g.uvY);
    o["levelIndex"] = g.levelIndex;
    o["stolen"] = g.stolen;
    return o;
}

TEST(RecordsTest, TheWrittenTextIsTheJsonLibrarysIndentedForm) {
    // The values include negative zero, the largest float, the smallest normal and subnormal ones,
    // and sizes near 0.0001, 1e15 and 1e16, where number writers tend to switch between plain
    // digits and an exponent.
    const std::vector<std::pair<float, float>> floats = {
        {0.1f, 0.5f},          {1.0f, 0.0f},     {-0.0f, 3.0f},         {0.3333f, 1e-5f},
        {0.0001f, 0.001f},     {1e20f, -2.5f},   {123456789.0f, 7e15f}, {8.5e-23f, 1e-45f},
        {16777216.0f, -1e-7f}, {1234.5f, 1e15f}, {1e16f, 0.00012f},     {3.4028235e38f, 1.17549435e-38f},
        {100.0f, 0.05f}};
    // Covers characters that need escaping, control characters, UTF-8 sequences of two, three and
    // four bytes, and a byte that is not valid UTF-8. The space after an escape such as \xff
    // matters: a hex escape swallows every hex digit that follows, and the "b" of "byte" is one.
    const std::vector<std::string> texts = {"plain",
                                            "quote \" and back\\slash",
                                            "tab\t line\n cr\r bell\x07 esc\x1b del\x7f",
                                            "\xc3\xa9t\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80",
                                            "",
                                            "bad \xff byte"};
    std::vector<UnlockedGem> gems;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        UnlockedGem g;
        g.unlockTime = "2025-01-31T17:04:05.1234567Z";
        // The shifted indexes pass each of the six texts through id, worldId and name over the
        // thirteen records, because the remainder wraps around: record 5 takes text 5 as its id
        // and text 0 as its worldId.
        g.id = texts[i % texts.size()];
        g.worldId = texts[(i + 1) % texts.size()];
        g.name = texts[(i + 2) % texts.size()];
        g.rarity = static_cast<int>(i) - 3;
        g.uvX = floats[i].first;
        g.uvY = floats[i].second;
        // The first record carries the smallest int and the others the largest, so both ends of
        // the range are written and read back.
        g.levelIndex = i == 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        g.stolen = static_cast<int>(i);
        gems.push_back(g);
    }
    engine::OrderedJson list = engine::OrderedJson::array();
    for (const UnlockedGem& g : gems) list.push_back(AsTree(g));
    engine::OrderedJson root = engine::OrderedJson::object();
    root["data"] = list;
    EXPECT_EQ(GemList(gems).ToJson(), engine::json::ToIndentedText(root));

    const auto back = GemList::Parse(GemList(gems).ToJson());
    ASSERT_EQ(back.list.size(), gems.size());
    for (std::size_t i = 0; i < gems.size(); ++i) {
        // Exact equality is intended: the short text must read back to the same float. Negative
        // zero equals zero in this comparison, so its sign is covered only by the text comparison
        // above.
        EXPECT_EQ(back.list[i].uvX, gems[i].uvX) << i;
        EXPECT_EQ(back.list[i].uvY, gems[i].uvY) << i;
        EXPECT_EQ(back.list[i].levelIndex, gems[i].levelIndex) << i;
    }
    EXPECT_EQ(back.list[0].id, "plain");
    EXPECT_EQ(back.list[1].id, "quote \" and back\\slash");
}

TEST(RecordsTest, NumbersWithoutAJsonFormAreWrittenAsNull) {
    UnlockedGem g;
    // JSON has no form for NaN or infinity. Writing null keeps the text parseable, at the cost of
    // the value.
    g.uvX = std::numeric_limits<float>::quiet_NaN();
    g.uvY = std::numeric_limits<float>::infinity();
    const std::string text = GemList({g}).ToJson();
    EXPECT_NE(text.find("\"uvX\": null"), std::string::npos);
    EXPECT_NE(text.find("\"uvY\": null"), std::string::npos);
    const auto back = GemList::Parse(text);
    ASSERT_EQ(back.outcome, GemList::Outcome::Read);
    // On reading, null counts as a mistyped field, so the NaN comes back as 0 and the record
    // itself is kept.
    EXPECT_EQ(back.list[0].uvX, 0.0f);
}

}  // namespace
