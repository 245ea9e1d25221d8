// The local ad network: its start, fills after a delay, failures on request, the placeholder's
// countdown and close control, and rewards only for ads watched to the end.
#include "engine/services/LocalAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/ScopedService.h"
#include "engine/services/Services.h"

namespace {

using engine::IAds;
using engine::LocalAds;
using Format = IAds::Format;

constexpr const char* kUnit = "0123456789abcdef";

// Every notification the service sent, as one line each.
struct Heard {
    // Holds the notifications in the order they arrived; the tests compare the whole list, so an
    // extra, missing or swapped one fails them.
    std::vector<std::string> lines;
    // The listeners capture this and are not removed here, so a Heard must stay where it was built
    // for as long as the service can send.
    explicit Heard(LocalAds& ads) {
        ads.onInitialized.AddListener([this] { lines.push_back("initialized"); });
        ads.onAdLoaded.AddListener(
            [this](Format f, const std::string&) { lines.push_back(Name("loaded", f)); });
        ads.onAdLoadFailed.AddListener([this](Format f, const std::string&, const std::string& e) {
            lines.push_back(Name("load failed", f) + ": " + e);
        });
        ads.onAdDisplayed.AddListener(
            [this](Format f, const std::string&) { lines.push_back(Name("displayed", f)); });
        ads.onAdDisplayFailed.AddListener([this](Format f, const std::string&, const std::string& e) {
            lines.push_back(Name("display failed", f) + ": " + e);
        });
        ads.onAdClicked.AddListener(
            [this](Format f, const std::string&) { lines.push_back(Name("clicked", f)); });
        ads.onAdHidden.AddListener(
            [this](Format f, const std::string&) { lines.push_back(Name("hidden", f)); });
        // This notification carries no format, so its line holds the label and amount instead, as
        // in "reward coins 3".
        ads.onAdReceivedReward.AddListener([this](const std::string&, const std::string& label, int amount) {
            lines.push_back("reward " + label + " " + std::to_string(amount));
        });
    }
    static std::string Name(const char* what, Format f) {
        return std::string(what) + " " + IAds::FormatName(f);
    }
};

class LocalAdsTest : public ::testing::Test {
  protected:
    // Runs with ads already built, because ads is declared above heard and members are built in
    // that order. Swapping the two declarations would add listeners to a service that does not
    // exist yet.
    LocalAdsTest() : heard(ads) {
        LocalAds::Settings s;
        s.sdkKey = "key";
        // The tests pass time by hand through Advance, so these delays cost no real waiting.
        // Several tests stop just short of one of them and then cross it, so changing a value here
        // means changing their steps too.
        s.initializeSeconds = 0.25f;
        s.fillSeconds = 1.0f;
        s.interstitialSeconds = 5.0f;
        s.rewardedSeconds = 15.0f;
        s.rewardLabel = "coins";
        s.rewardAmount = 3;
        ads.SetSettings(s);
    }
    LocalAds ads;
    Heard heard;
};

TEST_F(LocalAdsTest, StartsAfterItsDelayEvenWithoutANetwork) {
    ads.Initialize();
    // 0.2 s is short of the 0.25 s start delay; the next step brings the total to 0.3 s and
    // crosses it.
    ads.Advance(0.2f);
    EXPECT_FALSE(ads.IsInitialized());
    ads.Advance(0.1f);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(heard.lines, std::vector<std::string>{"initialized"});
}

TEST_F(LocalAdsTest, ASilentServiceNeverReportsItsStart) {
    ads.SetSilent(true);
    ads.Initialize();
    // A minute is far beyond the 0.25 s start delay, so the start is withheld and not merely late.
    ads.Advance(60.0f);
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_TRUE(heard.lines.empty());
}

TEST_F(LocalAdsTest, AUnitFillsAfterTheFillDelayAndOneRequestAtATimeCounts) {
    ads.LoadInterstitial(kUnit);
    ads.LoadInterstitial(kUnit);  // already loading: answered by the first request
    // 0.9 s is short of the 1.0 s fill delay; the next step makes 1.1 s. The two requests then
    // give a single "loaded" line.
    ads.Advance(0.9f);
    EXPECT_FALSE(ads.IsInterstitialReady(kUnit));
    ads.Advance(0.2f);
    EXPECT_TRUE(ads.IsInterstitialReady(kUnit));
    EXPECT_FALSE(ads.IsRewardedReady(kUnit));  // a unit is of one format
    EXPECT_EQ(heard.lines, std::vector<std::string>{"loaded interstitial"});
    // The counter counts calls and not fills, so the request that was folded into the first one is
    // included.
    EXPECT_EQ(ads.LoadRequests(Format::Interstitial), 2);
}

TEST_F(LocalAdsTest, FailsLoadsWhenToldTo) {
    // The first two rounds of the loop use up the two failures and the third one loads. Each round
    // advances exactly the fill delay, so an answer is due once the elapsed time equals the delay.
    ads.FailNextLoads(2);
    for (int i = 0; i < 3; ++i) {
        ads.LoadRewarded(kUnit);
        ads.Advance(1.0f);
    }
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"load failed rewarded: No fill",
                                                     "load failed rewarded: No fill", "loaded rewarded"}));
    ads.FailAllLoads(true);
    // Uses a different unit id because kUnit holds the rewarded ad loaded in the loop's last
    // round.
    ads.LoadInterstitial(kUnit + std::string("x"));
    ads.Advance(1.0f);
    EXPECT_EQ(heard.lines.back(), "load failed interstitial: No fill");
}

TEST_F(LocalAdsTest, AnInterstitialClosesOnlyAfterItsCountdown) {
    ads.LoadInterstitial(kUnit);
    ads.Advance(1.0f);
    ads.ShowInterstitial(kUnit);
    // An ASSERT, since the code below dereferences the optional.
    ASSERT_TRUE(ads.ShowingAd().has_value());
    EXPECT_FALSE(ads.IsInterstitialReady(kUnit));  // a shown ad is used up
    // 5.0 s minus 4.5 s leaves 0.5 s. The refused Close sends nothing: the list at the end has a
    // single "hidden" line.
    ads.Advance(4.5f);
    EXPECT_FLOAT_EQ(ads.ShowingAd()->Remaining(), 0.5f);
    EXPECT_FALSE(ads.CanClose());
    EXPECT_FALSE(ads.Close());
    // A click during the countdown is reported but does not end the ad.
    ads.Click();
    // Brings the total to exactly 5.0 s, so closing is allowed at the boundary itself. Both steps
    // are exact in binary, so no rounding blurs it.
    ads.Advance(0.5f);
    EXPECT_TRUE(ads.Close());
    EXPECT_FALSE(ads.ShowingAd().has_value());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"loaded interstitial", "displayed interstitial",
                                                     "clicked interstitial", "hidden interstitial"}));
}

TEST_F(LocalAdsTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        float watched;
        bool pays;
    };
    // 14.9 s and 15.0 s sit on either side of the 15 s length, and 40.0 s shows that staying
    // longer still pays just once.
    for (const Case c : {Case{3.0f, false}, Case{14.9f, false}, Case{15.0f, true}, Case{40.0f, true}}) {
        SCOPED_TRACE(c.watched);
        // All cases share the fixture's service, so the list is emptied for each one. Each also
        // loads anew, because showing an ad uses up the fill.
        heard.lines.clear();
        ads.LoadRewarded(kUnit);
        ads.Advance(1.0f);
        ads.ShowRewarded(kUnit);
        ASSERT_TRUE(ads.CanClose());  // the player may give up at any time
        ads.Advance(c.watched);
        ASSERT_TRUE(ads.Close());
        std::vector<std::string> expected = {"loaded rewarded", "displayed rewarded"};
        // The reward has to come before "hidden"; a listener to the hidden notification can then
        // already know whether the ad paid.
        if (c.pays) expected.push_back("reward coins 3");
        expected.push_back("hidden rewarded");
        EXPECT_EQ(heard.lines, expected);
    }
}

TEST_F(LocalAdsTest, ShowingWhatIsNotLoadedOrWhileAnotherShowsFails) {
    // The refusal is reported during the call itself, with no Advance needed.
    ads.ShowRewarded(kUnit);
    EXPECT_EQ(heard.lines.back(), "display failed rewarded: No ad loaded");
    ads.LoadInterstitial(kUnit);
    ads.LoadRewarded("fedcba9876543210");
    ads.Advance(1.0f);
    ads.ShowInterstitial(kUnit);
    // A refused show does not use up the fill, which is why the unit is still ready below.
    ads.ShowRewarded("fedcba9876543210");
    EXPECT_EQ(heard.lines.back(), "display failed rewarded: Another ad is showing");
    EXPECT_TRUE(ads.IsRewardedReady("fedcba9876543210"));  // still there for later
}

TEST_F(LocalAdsTest, TheCurrentWorldDrivesItFromTheFirstRequest) {
    // No test code calls Advance here; the world's frames move the service's time. 30 frames of
    // 1/60 s make 0.5 s, past the 0.25 s start, and 70 frames make about 1.17 s, past the 1.0 s
    // fill.
    engine::World world;
    ads.Initialize();
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(ads.IsInitialized());
    ads.LoadInterstitial(kUnit);
    for (int i = 0; i < 70; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(ads.IsInterstitialReady(kUnit));
}

TEST_F(LocalAdsTest, RemembersConsentAndDataProcessingOptions) {
    EXPECT_FALSE(ads.UserConsent().has_value());
    EXPECT_FALSE(ads.DataProcessingOptions().has_value());
    // An empty list of options is still an answer: the optional then has a value that is empty,
    // unlike the nullopt from before the call.
    ads.SetDataProcessingOptions({});
    ads.SetUserConsent(true);
    EXPECT_EQ(ads.UserConsent(), std::optional<bool>(true));
    ASSERT_TRUE(ads.DataProcessingOptions().has_value());
    EXPECT_TRUE(ads.DataProcessingOptions()->empty());
}

TEST(LocalAdsServiceTest, IsTheAdServiceUntilAnotherIsInstalled) {
    EXPECT_EQ(&engine::Services::Ads(), &engine::Services::LocalAdsService());
    LocalAds other;
    {
        // Installs other until the closing brace, after which the local service must answer again.
        // Addresses are compared, so it has to be the same object.
        engine::ScopedService<IAds> use(other);
        EXPECT_EQ(&engine::Services::Ads(), &other);
    }
    EXPECT_EQ(&engine::Services::Ads(), &engine::Services::LocalAdsService());
}

}  // namespace
