// The service settings file and the screen transition every scene change goes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/OverlayCanvas.h"
#include "engine/render/ScreenTransition.h"
#include "engine/resources/Resources.h"
#include "engine/services/LocalAttribution.h"
#include "game/ads/AdManager.h"

namespace {

using content::ServiceSettings;
using engine::ScreenTransition;

// Covers two independent parts: parsing the service settings, and the transition that hides a
// scene change. Parse returns settings and appends to a list of problems, so a faulty value shows
// up as a message beside a kept default. The transition tests step a small world at 60 frames a
// second, which lets a phase's seconds be checked as a frame count. Their two scenes only note
// their names when built, so the order and number of loads can be read from one list.
TEST(ServiceSettingsTest, TheShippedSettingsAreCompleteAndOfTheRightForm) {
    const content::GameContent content =
        content::GameContent::Load(content::GameDataLoader::DefaultDataDir());
    // Only problems that mention the services matter here; those of other content are passed over.
    for (const std::string& p : content.problems) EXPECT_EQ(p.find("services"), std::string::npos) << p;
    const ServiceSettings& s = content.services;
    EXPECT_TRUE(Kettlewick::AdManager::IsValidAdUnitId(s.interstitialAdUnitId));
    EXPECT_TRUE(Kettlewick::AdManager::IsValidAdUnitId(s.rewardedAdUnitId));
    EXPECT_NE(s.interstitialAdUnitId, s.rewardedAdUnitId);
    EXPECT_TRUE(engine::LocalAttribution::IsValidAppKey(s.attributionAppKey));
    EXPECT_FALSE(s.localAds.sdkKey.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(s.privacyPolicyUrl.rfind("https://", 0), 0u);
    // Rewarded ads run longer than the interstitial's countdown, and both fill quickly.
    EXPECT_GT(s.localAds.rewardedSeconds, s.localAds.interstitialSeconds);
    EXPECT_LE(s.localAds.fillSeconds, 2.0f);
}

TEST(ServiceSettingsTest, FaultsAreReportedAndTheDefaultsStay) {
    struct Case {
        const char* text;
        const char* problem;  // a fragment of the expected problem; "" for none
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"ads": {"interstitialAdUnitId": 5}})", "ads.interstitialAdUnitId"},
        {R"({"ads": {"local": {"fillSeconds": -1}}})", "below zero"},
        {R"({"ads": {"local": {"rewardedSeconds": "long"}}})", "ads.local.rewardedSeconds"},
        {R"({"analytics": {"remoteConfig": {"intTimer": [1]}}})", "analytics.remoteConfig.intTimer"},
        {R"({"analytics": {"remoteConfig": {"intTimer": 60, "intStartLevel": "5"}}})", ""},
    };
    const engine::LocalAds::Settings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const ServiceSettings s = ServiceSettings::Parse(c.text, problems);
        // The one row without a problem checks the conversion instead: the number 60 and the
        // string "5" both end up as strings.
        if (*c.problem == '\0') {
            EXPECT_TRUE(problems.empty());
            EXPECT_EQ(s.remoteConfig.at("intTimer"), "60");
            EXPECT_EQ(s.remoteConfig.at("intStartLevel"), "5");
            continue;
        }
        // One fault gives exactly one problem, and its text names the key or the kind of fault.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        EXPECT_TRUE(s.interstitialAdUnitId.empty());
        EXPECT_FLOAT_EQ(s.localAds.rewardedSeconds, defaults.rewardedSeconds);
        // The row with -1 must not leave its negative time in the result.
        EXPECT_GE(s.localAds.fillSeconds, 0.0f);
    }
}

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.RegisterScene("A", [this](engine::World&) { built.push_back("A"); });
        world.RegisterScene("B", [this](engine::World&) { built.push_back("B"); });
        // At 60 frames a second this profile takes 60 frames to cover and 30 to uncover; the frame
        // counts in the tests below rest on these numbers.
        ScreenTransition::Profile slow;
        slow.name = "Slow";
        slow.coverSeconds = 1.0f;
        slow.uncoverSeconds = 0.5f;
        transition().AddProfile(slow);
    }
    ScreenTransition& transition() { return world.GetSystem<ScreenTransition>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
    }

    engine::World world;
    std::vector<std::string> built;
    engine::LogCapture log;
};

TEST_F(TransitionTest, CoversLoadsTheSceneWhileCoveredAndUncoversIt) {
    ASSERT_TRUE(transition().Play("Slow", "A"));
    // Half of the 60 covering frames, so coverage is about 0.5; the tolerance leaves room for one
    // frame more or less.
    Frames(30);
    EXPECT_EQ(transition().CurrentPhase(), ScreenTransition::Phase::Covering);
    EXPECT_NEAR(transition().Coverage(), 0.5f, 0.03f);
    EXPECT_TRUE(built.empty());  // nothing changes while the old scene can still be seen
    // Now 61 frames in total, one past the full cover, which is when the scene may be built.
    Frames(31);
    EXPECT_EQ(built, std::vector<std::string>{"A"});
    EXPECT_EQ(world.ActiveSceneName(), "A");
    Frames(2);
    EXPECT_EQ(transition().CurrentPhase(), ScreenTransition::Phase::Uncovering);
    // Together with the two frames before, this is more than the 30 that uncovering takes.
    Frames(31);
    EXPECT_FALSE(transition().IsPlaying());
    EXPECT_FLOAT_EQ(transition().Coverage(), 0.0f);
}

TEST_F(TransitionTest, WithoutASceneItHoldsTheCoverUntilTheNextSceneChange) {
    ASSERT_TRUE(transition().Play("Slow"));
    // Twice the covering time: the cover stays closed because no scene was given, not because it
    // is still on its way.
    Frames(120);
    EXPECT_EQ(transition().CurrentPhase(), ScreenTransition::Phase::Covered);
    world.LoadScene("B");  // someone else switches scenes
    Frames(2);
    EXPECT_EQ(transition().CurrentPhase(), ScreenTransition::Phase::Uncovering);
    EXPECT_EQ(built, std::vector<std::string>{"B"});
}

TEST_F(TransitionTest, RefusesUnknownScenesAndASecondSceneOnTheWay) {
    // The name is checked before anything starts, so a refusal leaves no cover on the screen.
    EXPECT_FALSE(transition().Play("Slow", "Nowhere"));
    EXPECT_TRUE(log.Contains("no scene named \"Nowhere\""));
    EXPECT_FALSE(transition().IsPlaying());
    ASSERT_TRUE(transition().Play("Slow", "A"));
    EXPECT_FALSE(transition().Play("Slow", "B"));
    // A's whole run takes about 90 frames, so by now it is over and B was neither loaded nor
    // queued behind it.
    Frames(120);
    EXPECT_EQ(built, std::vector<std::string>{"A"});
}

TEST_F(TransitionTest, AnUnknownProfilePlaysTheDefaultFade) {
    // Unlike an unknown scene, an unknown profile is no reason to refuse: Play still returns true
    // and the scene still loads.
    ASSERT_TRUE(transition().Play("Sparkles", "A"));
    EXPECT_TRUE(log.Contains("no profile named \"Sparkles\""));
    EXPECT_EQ(transition().ActiveProfile().name, ScreenTransition::kDefaultProfile);
    Frames(60);
    EXPECT_EQ(built, std::vector<std::string>{"A"});
}

TEST_F(TransitionTest, EachStyleCoversTheWholeScreenWhenFullyCovered) {
    for (ScreenTransition::Style style :
         {ScreenTransition::Style::Fade, ScreenTransition::Style::Blinds, ScreenTransition::Style::Wipe}) {
        ScreenTransition::Profile p;
        // Each round adds a profile under the same name, so the new style is drawn only if it
        // takes the place of the previous one.
        p.name = "Styled";
        p.style = style;
        p.blinds = 6;
        p.coverSeconds = 0.1f;
        transition().AddProfile(p);
        ASSERT_TRUE(transition().Play("Styled"));
        // Ten frames are about 0.17 seconds, past the 0.1 of the cover. Without a scene the cover
        // then holds, so Draw sees it complete.
        Frames(10);
        ASSERT_FLOAT_EQ(transition().Coverage(), 1.0f);
        engine::DrawList list;
        engine::OverlayCanvas canvas(list, 540, 960);
        transition().Draw(canvas);
        // The drawn rectangles' area (each a scaled unit quad) adds up to the screen's.
        float area = 0;
        // The first two diagonal entries of the matrix are the quad's width and height. A single
        // full quad gives 540 * 960 = 518400; blinds must add up to the same, so a gap would make
        // the sum too small and an overlap too large.
        for (const engine::DrawItem& item : list.Items())
            area += std::abs(item.model[0][0] * item.model[1][1]);
        EXPECT_NEAR(area, 540.0f * 960.0f, 1.0f) << static_cast<int>(style);
        // The scene change releases the held cover, and the frames after it let it open fully
        // before the next style plays.
        world.LoadScene("A");
        Frames(60);
        ASSERT_FALSE(transition().IsPlaying());
    }
}

}  // namespace
