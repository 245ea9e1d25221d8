// Template names resolve to templates; names nobody registered survive and report when built.
#include <gtest/gtest.h>

#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace content {
namespace {

// Checks both sides of a lookup: a registered name gives a template that calls its builder, and an
// unregistered one gives a template that still exists but logs and returns null when built. The
// shared counter is the evidence that a real builder ran, because the counting builder returns
// null as well. Stderr logging is off during each test, so expected messages are read through a
// LogCapture instead.
class TemplateLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetStderr(false); }
    void TearDown() override { engine::Log::SetStderr(true); }

    engine::World world;
    TemplateLibrary library;
    int built = 0;

    engine::Template::Builder CountingBuilder() {
        return [this](engine::World&) -> engine::Object* {
            ++built;
            return nullptr;
        };
    }
};

TEST_F(TemplateLibraryTest, RegisteredNameBuildsItsTemplate) {
    library.Register("fx.pop", CountingBuilder());
    const engine::Template t = library.Get("fx.pop");
    ASSERT_TRUE(t);
    EXPECT_EQ(t.Name(), "fx.pop");
    EXPECT_TRUE(t == library.Get("fx.pop"));
    t.Build(world);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(library.Has("fx.pop"));
    EXPECT_TRUE(library.MissingNames().empty());
}

TEST_F(TemplateLibraryTest, UnregisteredNameKeepsItsNameAndReportsWhenBuilt) {
    engine::LogCapture log;
    const engine::Template t = library.Get("planet.somewhere");
    ASSERT_TRUE(t);
    EXPECT_EQ(t.Name(), "planet.somewhere");
    // Two lookups of the same missing name compare equal, just as for a registered one.
    EXPECT_TRUE(t == library.Get("planet.somewhere"));
    EXPECT_TRUE(log.Lines().empty());  // asking is fine; building is what fails

    EXPECT_EQ(t.Build(world), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "template 'planet.somewhere' is not available yet");
    EXPECT_EQ(library.MissingNames(), std::vector<std::string>{"planet.somewhere"});

    // Registered later, the same Template now builds the real one.
    library.Register("planet.somewhere", CountingBuilder());
    log.Clear();
    // This template was fetched before Register, so the builder has to be looked up at build time,
    // not at Get.
    t.Build(world);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(library.MissingNames().empty());
}

TEST_F(TemplateLibraryTest, EmptyNameIsNone) {
    EXPECT_FALSE(library.Get(""));
}

TEST_F(TemplateLibraryTest, StandInOutlivingItsLibraryStillOnlyReports) {
    // Declared outside the block so that it outlives the library; Build below must work without
    // touching the destroyed one.
    engine::Template t;
    {
        TemplateLibrary shortLived;
        t = shortLived.Get("ball.gone");
    }
    engine::LogCapture log;
    EXPECT_EQ(t.Build(world), nullptr);
    EXPECT_TRUE(log.Contains("template 'ball.gone' is not available yet"));
}

}  // namespace
}  // namespace content
