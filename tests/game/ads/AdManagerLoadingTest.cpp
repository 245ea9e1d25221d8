// Load retries with their back-off, and the remote configuration of the pacing values.
#include "AdsTestSupport.h"

#include <optional>
#include <vector>

namespace adstest {
namespace {

using engine::IAds;

// An ad network the test answers by hand: every interstitial load request is recorded with the
// time it came and whether the status check made it (the check says so in the log just before).
class ScriptedAds : public IAds {
  public:
    struct Request {
        float time;
        bool fromStatusCheck;
    };

    // Keeps a reference, so the capture has to outlive this object. In the fixture below it does:
    // log belongs to the base class and is destroyed after scripted.
    explicit ScriptedAds(const engine::LogCapture& log) : _log(log) {}

    void SetDataProcessingOptions(std::vector<std::string>) override {}
    void Initialize() override {}
    bool IsInitialized() const override { return true; }
    // Stays false until a test sets loaded, so a load that was asked for is answered by raising
    // onAdLoaded or onAdLoadFailed by hand.
    bool IsInterstitialReady(const std::string&) const override { return loaded; }
    void LoadInterstitial(const std::string&) override {
        // Only a line logged since the previous request can belong to this one.
        const std::size_t lines = _log.Lines().size();
        const bool check =
            lines > _seenLines && _log.Lines().back().text == "Interstitial ad not ready, loading...";
        _seenLines = lines;
        requests.push_back({engine::Time::Now(), check});
    }
    void ShowInterstitial(const std::string&) override {}
    bool IsRewardedReady(const std::string&) const override { return true; }
    void LoadRewarded(const std::string&) override {}
    void ShowRewarded(const std::string&) override {}
    void SetUserConsent(bool) override {}
    void ShowMediationDebugger() override {}

    // The last request made by a retry (not by the status check) since `since`, if any.
    std::optional<float> RetryAfter(float since) const {
        // Requests are stored in the order they came, so the earliest match is returned. The
        // margin of 0.0001 s shuts out a request made at the moment of the failure itself, and is
        // far below one frame of 1/60 s.
        for (const Request& r : requests)
            if (!r.fromStatusCheck && r.time > since + 1e-4f) return r.time;
        return std::nullopt;
    }

    bool loaded = false;
    std::vector<Request> requests;

  private:
    const engine::LogCapture& _log;
    std::size_t _seenLines = 0;
};

// Replaces the local ad service with the scripted one for the manager under test. scripted is
// declared before useScripted, so it exists when it is installed and is still there when the
// installation ends.
class AdManagerLoadingTest : public AdManagerTest {
  protected:
    AdManagerLoadingTest() : scripted(log), useScripted(scripted) {}

    // Fails the latest load now and returns when the retry came, measured from the failure.
    float FailAndTimeRetry() {
        const float failedAt = Now();
        scripted.onAdLoadFailed.Raise(IAds::Format::Interstitial, kInterstitialUnit, "No fill");
        // 4200 frames are 70 s of game time, a little more than the longest delay of 64 s. If no
        // retry comes, the result is -1, which no expected delay comes near.
        for (int frame = 0; frame < 70 * 60; ++frame) {
            Frame();
            // The clock moves in steps of 1/60 s, so a retry can come slightly late. The callers'
            // tolerance of 0.05 s is three frames.
            if (std::optional<float> t = scripted.RetryAfter(failedAt)) return *t - failedAt;
        }
        return -1.0f;
    }

    ScriptedAds scripted;
    engine::ScopedService<IAds> useScripted;
};

TEST_F(AdManagerLoadingTest, FailedLoadsRetryAfterADoublingDelayUpTo64Seconds) {
    Kettlewick::AdManager* manager = Create();
    manager->Init();
    scripted.onInitialized.Raise();
    ASSERT_EQ(scripted.requests.size(), 1u);

    // The delay is 2 to the power of the number of failures: 2 after the first, 64 after the
    // sixth. The seventh would give 128 and is held at 64.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (float delay : expected) {
        scripted.requests.clear();
        EXPECT_NEAR(FailAndTimeRetry(), delay, 0.05f);
    }
    // The count goes on rising after the delay has reached its limit.
    EXPECT_EQ(manager->interstitialRetryAttempt, 7);

    // One load that succeeds starts the sequence again.
    scripted.onAdLoaded.Raise(IAds::Format::Interstitial, kInterstitialUnit);
    EXPECT_EQ(manager->interstitialRetryAttempt, 0);
    scripted.requests.clear();
    EXPECT_NEAR(FailAndTimeRetry(), 2.0f, 0.05f);
}

TEST_F(AdManagerLoadingTest, NotificationsForOtherUnitsAreNotCounted) {
    Kettlewick::AdManager* manager = Create();
    manager->Init();
    scripted.onInitialized.Raise();
    // Right format but a foreign unit here, right unit but the wrong format on the next line. Both
    // have to match before a failure counts.
    scripted.onAdLoadFailed.Raise(IAds::Format::Interstitial, "aaaaaaaaaaaaaaaa", "No fill");
    scripted.onAdLoadFailed.Raise(IAds::Format::Rewarded, kInterstitialUnit, "No fill");
    EXPECT_EQ(manager->interstitialRetryAttempt, 0);
    EXPECT_EQ(manager->rewardedRetryAttempt, 0);
}

TEST_F(AdManagerLoadingTest, ALoadIsNotAskedForWhileOneIsLoaded) {
    Kettlewick::AdManager* manager = Create();
    manager->Init();
    scripted.onInitialized.Raise();
    scripted.loaded = true;
    scripted.requests.clear();
    log.Clear();
    manager->LoadInterstitial();
    EXPECT_TRUE(scripted.requests.empty());
    EXPECT_TRUE(log.Contains("Interstitial ad is already loaded. No need to load another."));
    // ScriptedAds reports a rewarded ad as ready at all times, so this needs no preparation.
    manager->LoadRewardedAd();
    EXPECT_TRUE(log.Contains("Rewarded ad is already loaded. No need to load another."));
}

// An analytics service whose remote configuration arrives when the test says so.
class LateAnalytics : public engine::LocalAnalytics {
  public:
    bool IsRemoteConfigReady() const override { return ready; }
    bool ready = false;
};

class AdManagerRemoteConfigTest : public AdManagerTest {
  protected:
    AdManagerRemoteConfigTest() : useLate(late) {}
    LateAnalytics late;
    engine::ScopedService<engine::IAnalytics> useLate;
};

TEST_F(AdManagerRemoteConfigTest, AppliesTheRemotePacingValuesToTheSharedConfiguration) {
    // The spaces around 7 are deliberate: the value is still expected to be read as 7.
    late.SetRemoteValues({{"intTimer", "45"}, {"intStartLevel", " 7 "}});
    Kettlewick::AdManager* manager = Create();
    manager->Init();
    // Three seconds without a ready configuration must leave the default of 120 in place, although
    // the values are already stored in the service.
    Run(3.0f);
    EXPECT_EQ(config->intTimer, 120);
    late.ready = true;
    Run(1.1f);
    EXPECT_EQ(config->intTimer, 45);
    EXPECT_EQ(config->intStartLevel, 7);
    EXPECT_TRUE(log.Contains("Remote Config Applied: intTimer = 45, intStartLevel = 7"));
}

TEST_F(AdManagerRemoteConfigTest, ValuesThatAreNotIntegersLeaveBothUnchanged) {
    struct Case {
        const char* timer;
        const char* start;
    };
    // Each pair has one good value and one bad one, which shows that the good one is not applied
    // alone. 99999999999 consists of digits but exceeds the 32-bit limit of 2147483647.
    const Case cases[] = {{"soon", "5"}, {"45", "5.5"}, {"", "5"}, {"45", "99999999999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timer) + " / " + c.start);
        // All cases share one configuration object, so it is put back before each of them.
        config->intTimer = 120;
        config->intStartLevel = 15;
        late.SetRemoteValues({{"intTimer", c.timer}, {"intStartLevel", c.start}});
        late.ready = true;
        Kettlewick::AdManager* manager = Create();
        manager->Init();
        Run(0.5f);
        EXPECT_EQ(config->intTimer, 120);
        EXPECT_EQ(config->intStartLevel, 15);
        // The old manager has to be gone before the next case creates its own. The frame lets the
        // world carry out the destruction, then the static instance is cleared.
        world->Destroy(&manager->GetObject());
        Frame();
        Kettlewick::AdManager::ClearInstance();
    }
}

TEST_F(AdManagerRemoteConfigTest, GivesUpWaitingAfterTenSeconds) {
    late.SetRemoteValues({{"intTimer", "45"}});
    Kettlewick::AdManager* manager = Create();
    manager->Init();
    // 9.5 s and then 10.5 s lie on either side of the ten-second limit.
    Run(9.5f);
    EXPECT_FALSE(log.Contains("Remote config not ready within timeout."));
    Run(1.0f);
    EXPECT_TRUE(log.Contains("Remote config not ready within timeout. Continuing with default values."));
    // A configuration that becomes ready after the limit is no longer picked up, so intTimer keeps
    // its default.
    late.ready = true;
    Run(2.0f);
    EXPECT_EQ(config->intTimer, 120);
}

}  // namespace
}  // namespace adstest
