// Fetching the registry by its type name, and the shared value assets.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/kettlewick/BaseIndex.h"
#include "game/kettlewick/FloatVariable.h"
#include "game/kettlewick/IntVariable.h"
#include "game/kettlewick/TypeName.h"

namespace kettlewicktest {

// A stand-alone registry type whose name gives both the asset name and the path in the warning.
// Its marker lets a test tell the object a factory filled from a default one.
struct TestIndex : Kettlewick::BaseIndex {
    int marker = 0;
};

// Gives TypeName a template argument to print, since the qualifier inside the angle brackets is
// treated differently from the outer one.
template <class T>
struct Box {};

}  // namespace kettlewicktest

namespace {

using kettlewicktest::TestIndex;

// The asset table is static and shared by the whole test program, so it is emptied on both sides
// of each test. Without that, a "TestIndex" registered by one test would keep the missing-registry
// warning from appearing in another.
class BaseIndexTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Resources::Reset(); }
    void TearDown() override { engine::Resources::Reset(); }
    engine::LogCapture log;
};

TEST(TypeNameTest, TypeNamesLoseTheirNamespaces) {
    EXPECT_EQ(Kettlewick::TypeName<TestIndex>(), "TestIndex");
    EXPECT_EQ(Kettlewick::TypeName<Kettlewick::IntVariable>(), "IntVariable");
    // Only the qualifier in front of the outermost name is dropped; the argument keeps its own
    // namespace.
    EXPECT_EQ(Kettlewick::TypeName<kettlewicktest::Box<kettlewicktest::TestIndex>>(),
              "Box<kettlewicktest::TestIndex>");
    EXPECT_EQ(Kettlewick::TypeName<int>(), "int");
}

TEST_F(BaseIndexTest, AMissingRegistryWarnsWhereItBelongsAndIsTriedAgainLater) {
    std::shared_ptr<TestIndex> cache;
    // A failed load must leave the cache empty, because the same cache is passed again below and
    // has to reach the newly registered factory.
    EXPECT_EQ(Kettlewick::BaseIndex::GetOrLoad(cache), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text,
              "Failed to load index: 'TestIndex'.\nIndex file must be placed at: Resources/TestIndex.asset");

    int built = 0;
    // The factory captures the counter by reference, so one build after two successful fetches
    // proves that the second was answered without loading again.
    engine::Resources::RegisterAsset<TestIndex>("TestIndex", [&] {
        ++built;
        auto index = std::make_shared<TestIndex>();
        index->marker = 7;
        return index;
    });
    TestIndex* loaded = Kettlewick::BaseIndex::GetOrLoad(cache);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->marker, 7);
    EXPECT_EQ(Kettlewick::BaseIndex::GetOrLoad(cache), loaded);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(BaseIndexTest, TheCachedRegistryOutlivesTheResourceTable) {
    engine::Resources::RegisterAsset<TestIndex>("TestIndex", [] { return std::make_shared<TestIndex>(); });
    std::shared_ptr<TestIndex> cache;
    TestIndex* loaded = Kettlewick::BaseIndex::GetOrLoad(cache);
    // Drops the table's hold on the asset, which leaves the local cache as the remaining owner.
    engine::Resources::Reset();
    EXPECT_EQ(Kettlewick::BaseIndex::GetOrLoad(cache), loaded);
    loaded->marker = 3;  // still alive: the cache shares it
    EXPECT_EQ(cache->marker, 3);
}

TEST_F(BaseIndexTest, SharedValuesStartAgainFromTheirInitialValueWheneverTheyAreLoaded) {
    engine::Resources::RegisterAsset<Kettlewick::IntVariable>("levelScore", [] {
        auto v = std::make_shared<Kettlewick::IntVariable>();
        v->initialValue = 0;
        v->Value = 99;  // whatever the asset held when it was saved
        return v;
    });
    // This factory hands out one and the same object each time. A value that goes back to 1.5
    // after a reload therefore comes from the load itself and not from a newly built object.
    auto shared = std::make_shared<Kettlewick::FloatVariable>();
    shared->initialValue = 1.5f;
    engine::Resources::RegisterAsset<Kettlewick::FloatVariable>("speed", [shared] { return shared; });

    auto score = engine::Resources::LoadAsset<Kettlewick::IntVariable>("levelScore");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->Value, 0);
    score->Value = 7;
    // Loading a name that is still loaded returns the shared object as it stands, so the 7 is not
    // reset.
    EXPECT_EQ(engine::Resources::LoadAsset<Kettlewick::IntVariable>("levelScore")->Value, 7);

    auto speed = engine::Resources::LoadAsset<Kettlewick::FloatVariable>("speed");
    EXPECT_FLOAT_EQ(speed->value, 1.5f);
    speed->value = 4.0f;

    // The next start of the game loads them again.
    engine::Resources::UnloadAssets();
    // The factory runs again and sets Value to 99, yet 0 is read, because loading copies
    // initialValue over it. The speed object is the one left at 4.0, and it reads 1.5 again.
    EXPECT_EQ(engine::Resources::LoadAsset<Kettlewick::IntVariable>("levelScore")->Value, 0);
    EXPECT_FLOAT_EQ(engine::Resources::LoadAsset<Kettlewick::FloatVariable>("speed")->value, 1.5f);
}

}  // namespace
