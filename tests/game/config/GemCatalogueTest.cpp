// Parsing the gem catalogue text: order, defaults, and what faulty text gives.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/config/Gem.h"

namespace game {
namespace {

TEST(GemCatalogue, KeepsTheOrderAndDefaultsTheFixedMeshAndMaterial) {
    // The ids are not in alphabetical order, so a parser that sorted them would fail here. gem_a
    // leaves out both optional fields, while gem_c writes -1 itself, which means the same as
    // leaving the field out.
    const char* text = R"({"gems":[
        {"id":"gem_b","gemName":"Second Letter","gemRarity":3,"fMesh":2},
        {"id":"gem_a","gemName":"First Letter","gemRarity":0},
        {"id":"gem_c","gemName":"Third","gemRarity":4,"fMesh":-1,"fMaterial":1}
    ]})";
    std::vector<std::string> problems;
    const std::vector<Gem> gems = Gem::ParseCatalogue(text, "gems.json", &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(gems.size(), 3u);
    EXPECT_EQ(gems[0].id, "gem_b");
    EXPECT_EQ(gems[0].gemName, "Second Letter");
    // Rarities are written as numbers: 0 is Common, 3 is Legendary and 4 is Mythic.
    EXPECT_EQ(gems[0].gemRarity, Gem::GemRarity::Legendary);
    EXPECT_EQ(gems[0].fMesh, 2);
    EXPECT_EQ(gems[0].fMaterial, -1);
    EXPECT_EQ(gems[1].id, "gem_a");
    EXPECT_EQ(gems[1].gemRarity, Gem::GemRarity::Common);
    EXPECT_EQ(gems[1].fMesh, -1);
    EXPECT_EQ(gems[1].fMaterial, -1);
    EXPECT_EQ(gems[2].gemRarity, Gem::GemRarity::Mythic);
    EXPECT_EQ(gems[2].fMaterial, 1);
}

TEST(GemCatalogue, FaultyTextGivesOneDiagnostic) {
    struct Case {
        const char* name;
        const char* text;
        const char* diagnostic;  // a fragment of the one line
        size_t gemsLeft;
    };
    // Each text holds one fault. A faulty entry is dropped and its neighbours stay: in the
    // missing-id case the first gem goes and the second is kept. An unknown field is reported but
    // does not cost the gem. A fault in the outer structure leaves no gems.
    const Case cases[] = {
        {"empty text", "", "gems.json: invalid JSON", 0},
        {"syntax error", R"({"gems":[{"id":"a",}]})", "gems.json: invalid JSON: parse error at line 1", 0},
        {"not an object", R"([1,2])", "gems.json: expected an object with the array \"gems\", found an array",
         0},
        {"no gems array", R"({})", "gems.json: gems: missing field", 0},
        {"gems not an array", R"({"gems":{}})", "gems.json: gems: expected an array of gems, found an object",
         0},
        {"entry not an object", R"({"gems":[{"id":"a","gemName":"A","gemRarity":0},7]})",
         "gems.json: gems[1]: expected a gem object, found 7", 1},
        {"fractional mesh index",
         R"({"gems":[{"id":"a","gemName":"A","gemRarity":0,"fMesh":0.5},{"id":"b","gemName":"B","gemRarity":2}]})",
         "gems.json: gems[0].fMesh: expected an integer of at least -1, found 0.5", 1},
        {"missing id", R"({"gems":[{"gemName":"A","gemRarity":0},{"id":"b","gemName":"B","gemRarity":1}]})",
         "gems.json: gems[0].id: missing field", 1},
        {"rarity out of range", R"({"gems":[{"id":"a","gemName":"A","gemRarity":5}]})",
         "gems.json: gems[0].gemRarity: expected an integer from 0 to 4, found 5", 0},
        {"rarity as text", R"({"gems":[{"id":"a","gemName":"A","gemRarity":"Rare"}]})",
         "gems.json: gems[0].gemRarity: expected an integer from 0 to 4, found the text \"Rare\"", 0},
        {"mesh below -1", R"({"gems":[{"id":"a","gemName":"A","gemRarity":1,"fMesh":-2}]})",
         "gems.json: gems[0].fMesh: expected an integer of at least -1, found -2", 0},
        {"repeated id",
         R"({"gems":[{"id":"a","gemName":"A","gemRarity":0},{"id":"a","gemName":"Again","gemRarity":1}]})",
         "gems.json: gems[1].id: the id \"a\" is used twice", 1},
        {"misspelt field", R"({"gems":[{"id":"a","gemName":"A","gemRarity":0,"fMaterail":1}]})",
         "gems.json: gems[0].fMaterail: unknown field", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const std::vector<Gem> gems = Gem::ParseCatalogue(c.text, "gems.json", &problems);
        // Stops the case here if the count is wrong, because the next line reads problems[0]. The
        // message itself also allows for an empty list.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
        EXPECT_NE(problems[0].find(c.diagnostic), std::string::npos) << problems[0];
        EXPECT_EQ(gems.size(), c.gemsLeft);
    }
}

TEST(GemCatalogue, WithoutAProblemListTheDiagnosticGoesToTheLog) {
    // The error is expected, so it is kept off the test output. The capture still receives it.
    engine::Log::SetStderr(false);
    engine::LogCapture log;
    EXPECT_TRUE(Gem::ParseCatalogue("{not json").empty());
    // Switched back before the checks: a failing ASSERT leaves the test at once and would
    // otherwise leave the output off for the tests that follow.
    engine::Log::SetStderr(true);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    // rfind with position 0 matches at the very start of the text or not at all, so this is a test
    // for a prefix. Without a source name the line begins with "gems" instead of "gems.json".
    EXPECT_EQ(log.Lines()[0].text.rfind("gems: invalid JSON", 0), 0u) << log.Lines()[0].text;
}

}  // namespace
}  // namespace game
