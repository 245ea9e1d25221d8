// The ad manager's cool-downs, its readiness answers, showing ads and the background reset.
#include "AdsTestSupport.h"

namespace adstest {
namespace {

using engine::IAds;

TEST_F(AdManagerTest, StartsTheServiceAndReportsReadyWhenItHasStarted) {
    Kettlewick::AdManager* manager = Create();
    EXPECT_FALSE(manager->IsReady());
    manager->Init();
    // The options are passed on as an empty list.
    EXPECT_EQ(ads.DataProcessingOptions(), std::vector<std::string>{});
    EXPECT_FALSE(manager->IsReady());  // the start is reported on a later frame
    Frame();
    Frame();
    EXPECT_TRUE(manager->IsReady());
    EXPECT_TRUE(analytics.IsInitialized());
    EXPECT_TRUE(attribution.IsConnected());
    EXPECT_EQ(attribution.AppStore(), "GooglePlay");
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Interstitial), 1);
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Rewarded), 1);
    // Not asked yet: no consent is passed on.
    ASSERT_TRUE(ads.UserConsent().has_value());
    // The service did receive an answer, and that answer is false: until the player has agreed, it
    // is told that there is no consent.
    EXPECT_FALSE(*ads.UserConsent());

    manager->Init();  // a second start only says so
    EXPECT_TRUE(log.Contains("already starting"));
}

TEST_F(AdManagerTest, PassesTheConsentAnswerOnceTheServiceHasStarted) {
    Kettlewick::AdManager* manager = Create();
    // Set before Init, the answer is held and handed over after the start. Once the service runs,
    // SetUserConsent reaches it at once, without a frame in between.
    manager->userConsent = true;
    manager->Init();
    Run(0.1f);
    EXPECT_EQ(ads.UserConsent(), std::optional<bool>(true));
    manager->SetUserConsent(false);
    EXPECT_EQ(ads.UserConsent(), std::optional<bool>(false));
}

// Both cool-downs count from the manager's activation in Create, at about 0 s on the game clock.
// RunUntil takes times on that same clock, so 100 s lies inside both, 130 s inside the longer one
// and 150 s outside both.
TEST_F(AdManagerTest, InterstitialsWaitForBothCoolDowns) {
    config->intTimer = 120;
    config->rewardedTimer = 140;
    Kettlewick::AdManager* manager = CreateStarted();
    ASSERT_TRUE(ads.IsInterstitialReady(kInterstitialUnit));

    RunUntil(100.0f);
    log.Clear();
    EXPECT_FALSE(manager->ReadyToShowInterstitialAd());
    EXPECT_TRUE(log.Contains("Cooldown not finished yet."));

    // 120 s have passed since the start, but the rewarded cool-down (140 s) still holds.
    RunUntil(130.0f);
    EXPECT_FALSE(manager->ReadyToShowInterstitialAd());

    RunUntil(150.0f);
    log.Clear();
    EXPECT_TRUE(manager->ReadyToShowInterstitialAd());
    EXPECT_TRUE(log.Contains("Interstitial ad is ready to show."));

    // A rewarded ad closed at 200 s holds interstitials back until 340 s.
    RunUntil(185.0f);
    ASSERT_TRUE(ads.IsRewardedReady(kRewardedUnit));
    manager->ShowRewardedAd([] {});
    WatchToTheEndAndClose();
    const float closedAt = Now();
    EXPECT_NEAR(closedAt, 200.0f, 0.05f);
    // The time of the close is what counts, not the time the ad was shown.
    EXPECT_NEAR(manager->LastRewardedTime(), closedAt, 1e-3f);
    // One second before and one second after the 140 s have passed. The interstitial cool-down of
    // 120 s ended long ago, so the rewarded one alone decides.
    RunUntil(closedAt + 139.0f);
    EXPECT_FALSE(manager->ReadyToShowInterstitialAd());
    RunUntil(closedAt + 141.0f);
    EXPECT_TRUE(manager->ReadyToShowInterstitialAd());
}

TEST_F(AdManagerTest, ReadyToShowLoadsAnInterstitialWhenNoneIsLoaded) {
    // With both timers at zero, a missing ad is the one thing left that can hold the answer back.
    config->intTimer = 0;
    config->rewardedTimer = 0;
    // Has to come before CreateStarted, or the first loads would fill during its one second.
    ads.FailAllLoads(true);
    Kettlewick::AdManager* manager = CreateStarted();
    // Loads made during the start are already in the count, so the call under test is measured by
    // the difference.
    const int before = ads.LoadRequests(IAds::Format::Interstitial);
    log.Clear();
    EXPECT_FALSE(manager->ReadyToShowInterstitialAd());
    EXPECT_TRUE(log.Contains("Interstitial ad not ready. Loading..."));
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Interstitial), before + 1);
}

TEST_F(AdManagerTest, ShowingAnInterstitialRespectsTheTimersAndRestartsThemWhenClosed) {
    config->intTimer = 30;
    config->rewardedTimer = 10;
    Kettlewick::AdManager* manager = CreateStarted();
    manager->ShowInterstitialAd();  // 1 s into the game: held back
    EXPECT_FALSE(ads.ShowingAd().has_value());

    // 31 s is past both timers, 30 s and 10 s.
    RunUntil(31.0f);
    manager->ShowInterstitialAd();
    ASSERT_TRUE(ads.ShowingAd().has_value());
    EXPECT_EQ(ads.ShowingAd()->format, IAds::Format::Interstitial);
    // Displayed: the next one is asked for at once.
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Interstitial), 2);
    EXPECT_FALSE(ads.Close());  // not before its countdown has run out
    WatchToTheEndAndClose();
    EXPECT_NEAR(manager->LastInterstitialTime(), Now(), 1e-3f);
    // One second is longer than the fill time of 0.5 s. The next ad is therefore loaded, and the
    // refusal below can come only from the cool-down.
    Run(1.0f);
    EXPECT_TRUE(ads.IsInterstitialReady(kInterstitialUnit));
    EXPECT_FALSE(manager->ReadyToShowInterstitialAd());  // the cool-down starts again at the close
}

TEST_F(AdManagerTest, ShowingAnInterstitialThatIsNotLoadedAsksForOne) {
    config->intTimer = 0;
    config->rewardedTimer = 0;
    ads.FailAllLoads(true);
    // The one second in CreateStarted is enough to get past timers of zero, so the call reaches
    // the check for a loaded ad.
    Kettlewick::AdManager* manager = CreateStarted();
    const int before = ads.LoadRequests(IAds::Format::Interstitial);
    log.Clear();
    manager->ShowInterstitialAd();
    EXPECT_FALSE(ads.ShowingAd().has_value());
    EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet."));
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Interstitial), before + 1);
}

TEST_F(AdManagerTest, ARewardedAdPaysItsCallerOnlyWhenWatchedToTheEnd) {
    Kettlewick::AdManager* manager = CreateStarted();
    int paid = 0;

    // Closed early: nothing is paid.
    manager->ShowRewardedAd([&] { ++paid; });
    ASSERT_TRUE(ads.ShowingAd().has_value());
    // 3 s of the 15 s: Close is accepted, but the reward has not been earned.
    Run(3.0f);
    ASSERT_TRUE(ads.Close());
    EXPECT_EQ(paid, 0);

    // The next request replaces the earlier action; watched to the end it pays once.
    Run(1.0f);
    int paidSecond = 0;
    manager->ShowRewardedAd([&] { ++paidSecond; });
    WatchToTheEndAndClose();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(paidSecond, 1);
    EXPECT_TRUE(log.Contains("Rewarded ad received reward: reward, amount: 1"));
    // The stored action is emptied once it has paid, so it cannot be run again by a later ad.
    EXPECT_FALSE(static_cast<bool>(manager->onRewardedAdSuccess));
}

TEST_F(AdManagerTest, ARewardedAdAskedForWhileNoneIsLoadedShowsNothingAndGrantsNothing) {
    ads.FailAllLoads(true);
    Kettlewick::AdManager* manager = CreateStarted();
    const int before = ads.LoadRequests(IAds::Format::Rewarded);
    int paid = 0;
    log.Clear();
    manager->ShowRewardedAd([&] { ++paid; });
    EXPECT_FALSE(ads.ShowingAd().has_value());
    EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet."));
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Rewarded), before + 1);
    // The dropped action never runs, also once an ad has loaded and been watched for someone else.
    ads.FailAllLoads(false);
    // A retry may already be waiting when loading starts to work again. 70 s is longer than the
    // largest back-off of 64 s.
    Run(70.0f);
    ASSERT_TRUE(ads.IsRewardedReady(kRewardedUnit));
    // An empty action is allowed. If the dropped one had been kept, watching this ad would run it
    // and paid would become 1.
    manager->ShowRewardedAd({});
    WatchToTheEndAndClose();
    EXPECT_EQ(paid, 0);
}

TEST_F(AdManagerTest, ALongStayInTheBackgroundCountsBothCoolDownsAsElapsed) {
    config->intTimer = 120;
    config->rewardedTimer = 140;
    Kettlewick::AdManager* manager = CreateStarted();
    RunUntil(10.0f);
    world->SetFocused(false);
    RunUntil(610.0f);  // ten minutes away
    log.Clear();
    world->SetFocused(true);
    EXPECT_TRUE(log.Contains("App was in the background for too long, resetting ad timers."));
    // The last times are moved back by exactly one cool-down each. On return at 610 s they become
    // 490 s and 470 s, so both cool-downs have just run out.
    EXPECT_NEAR(manager->LastInterstitialTime(), Now() - 120.0f, 1e-3f);
    EXPECT_NEAR(manager->LastRewardedTime(), Now() - 140.0f, 1e-3f);
    // Both formats are asked for (both are still loaded, so neither is requested again).
    EXPECT_TRUE(log.Contains("Interstitial ad is already loaded. No need to load another."));
    EXPECT_TRUE(log.Contains("Rewarded ad is already loaded. No need to load another."));
    EXPECT_TRUE(manager->ReadyToShowInterstitialAd());
}

TEST_F(AdManagerTest, AShortStayInTheBackgroundKeepsTheCoolDowns) {
    config->intTimer = 120;
    config->rewardedTimer = 140;
    Kettlewick::AdManager* manager = CreateStarted();
    const float started = manager->LastInterstitialTime();
    world->SetFocused(false);
    // 200 s is longer than either cool-down but too short to count as a long absence. The last
    // times stay as they were, and the time away still passes on the game clock.
    Run(200.0f);
    world->SetFocused(true);
    EXPECT_FALSE(log.Contains("resetting ad timers"));
    EXPECT_FLOAT_EQ(manager->LastInterstitialTime(), started);
}

TEST_F(AdManagerTest, TheStatusCheckAsksForWhateverIsMissingEveryFiveSeconds) {
    ads.FailAllLoads(true);
    Kettlewick::AdManager* manager = CreateStarted();
    (void)manager;
    log.Clear();
    // CreateStarted has already run 1 s, so this ends 4.9 s after the start. The next run ends at
    // 6.1 s, after the check at 5 s, and the one after it at 16.1 s, after those at 10 s and 15 s:
    // three in all.
    Run(3.9f);  // the first check comes 5 s after the start
    EXPECT_EQ(log.Count("Interstitial ad not ready, loading..."), 0);
    Run(1.2f);
    EXPECT_EQ(log.Count("Interstitial ad not ready, loading..."), 1);
    EXPECT_EQ(log.Count("Rewarded ad not ready, loading..."), 1);
    Run(10.0f);
    EXPECT_EQ(log.Count("Interstitial ad not ready, loading..."), 3);
    // Once both are loaded the check stays quiet.
    ads.FailAllLoads(false);
    // Longer than the largest back-off of 64 s, so both formats have had time to fill.
    Run(80.0f);
    ASSERT_TRUE(ads.IsInterstitialReady(kInterstitialUnit));
    ASSERT_TRUE(ads.IsRewardedReady(kRewardedUnit));
    log.Clear();
    Run(10.0f);
    // This fragment is part of the interstitial and the rewarded message, so one count covers
    // both.
    EXPECT_EQ(log.Count("ad not ready, loading..."), 0);
}

TEST_F(AdManagerTest, RefusesAdUnitsOfTheWrongForm) {
    struct Case {
        const char* id;
        bool valid;
    };
    // A valid id has exactly 16 characters from 0-9 and a-f. The faulty ones have capitals, 15
    // characters, 17 characters, a g at the end, or nothing at all.
    const Case cases[] = {{"0123456789abcdef", true},  {"0123456789ABCDEF", false},
                          {"0123456789abcde", false},  {"0123456789abcdefa", false},
                          {"0123456789abcdeg", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(Kettlewick::AdManager::IsValidAdUnitId(c.id), c.valid) << c.id;

    Kettlewick::AdManager* manager = Create();
    // Replaces the good units that Create has set, and must come before Init, which starts the
    // loading. The bad interstitial id stops interstitial loads alone; the rewarded unit still
    // gets its request.
    manager->SetAdUnits("not-a-unit", kRewardedUnit);
    EXPECT_TRUE(log.Contains("is not 16 lower-case hexadecimal characters"));
    manager->Init();
    Run(1.0f);
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Interstitial), 0);
    EXPECT_EQ(ads.LoadRequests(IAds::Format::Rewarded), 1);
}

TEST_F(AdManagerTest, TheReviewPromptShowsOnlyWithAPreparedHandle) {
    Kettlewick::AdManager* manager = CreateStarted();
    manager->ShowReviewDialog();
    EXPECT_EQ(review.PromptsShown(), 0);

    // The failure applies to the next request alone, so the second PrepareReviewDialog succeeds
    // without further setup.
    review.FailNextRequest(engine::IReview::Error::NoNetwork);
    manager->PrepareReviewDialog();
    EXPECT_FALSE(manager->HasReviewHandle());

    manager->PrepareReviewDialog();
    EXPECT_TRUE(manager->HasReviewHandle());
    manager->ShowReviewDialog();
    EXPECT_EQ(review.PromptsShown(), 1);
    EXPECT_FALSE(manager->HasReviewHandle());  // a handle serves one prompt
    manager->ShowReviewDialog();
    EXPECT_EQ(review.PromptsShown(), 1);
}

TEST_F(AdManagerTest, AttributionHearsOfEveryAdShown) {
    config->intTimer = 0;
    config->rewardedTimer = 0;
    // Starts from the current settings so that the short times from SetUp are kept and just the
    // revenue changes.
    engine::LocalAds::Settings settings = ads.GetSettings();
    settings.revenuePerImpression = 0.25;
    ads.SetSettings(settings);
    Kettlewick::AdManager* manager = CreateStarted();
    manager->ShowInterstitialAd();
    WatchToTheEndAndClose();
    EXPECT_EQ(attribution.Impressions(), 1);
    // 0.25 has an exact binary form, so the sum can be compared without a tolerance.
    EXPECT_DOUBLE_EQ(attribution.Revenue(), 0.25);
}

}  // namespace
}  // namespace adstest
