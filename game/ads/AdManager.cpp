/*
 * Keeps an interstitial and a rewarded ad loaded and shows them on request, interstitials only
 * after cool-downs. Init starts the ad service; its start report leads to OnSdkInitialized, which
 * subscribes to notifications, requests the first ads and starts two routines, one re-checking the
 * ads and one waiting for remote pacing values. Notifications are filtered by ad unit and then
 * trigger reloads, delayed retries or a fresh cool-down. An empty ad unit id switches its format
 * off everywhere. The review prompt is separate and needs PrepareReviewDialog to deliver a handle
 * before ShowReviewDialog can act.
 */
#include "game/ads/AdManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/services/Services.h"
#include "game/ads/InstallAttributionConnector.h"

namespace Kettlewick {

using engine::IAds;
using engine::Log::Cat;
using Format = engine::IAds::Format;

namespace {

// A decimal integer and nothing else (surrounding blanks allowed).
std::optional<int> ParseDecimal(std::string_view text) {
    // " 42 " gives 42, while "4.5", "42s", blank text and numbers too large for an int give
    // nullopt.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    text = text.substr(first, last - first + 1);
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so the end position must be
    // checked too; otherwise "42s" would pass as 42.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void AdManager::OnCreate() {
    Singleton::OnCreate();
}

void AdManager::OnStart() {
    // The cool-downs run from the start: the first interstitial comes no earlier than intTimer (and
    // rewardedTimer) seconds into the game.
    const float now = engine::Time::Now();
    _lastIntTime = now;
    _lastRVTime = now;
    // ShowReviewDialog does nothing until this is set.
    _reviewClient = true;
}

// The listeners capture this component, so they must not stay on the service after it is gone.
void AdManager::OnDestroy() {
    UnsubscribeFromAdNotifications();
}

// Losing focus only records the time. Regaining it, once the service is ready, may lift the
// cool-downs after a long absence and then tops up both ads.
void AdManager::OnAppFocus(bool focused) {
    const float now = engine::Time::Now();
    if (!focused) {
        _lastFocusTime = now;
        return;
    }
    if (!_isReady) return;
    // A negative _lastFocusTime means no loss of focus is on record, so there is no absence to
    // measure.
    if (_lastFocusTime >= 0 && now - _lastFocusTime > resetThreshold) {
        engine::Log::Info("App was in the background for too long, resetting ad timers.");
        const game::GameConfig& pacing = Pacing();
        // Set back by exactly one cool-down so that it has just run out: with now = 500 and
        // intTimer = 60 this becomes 440, and 500 - 440 is no longer below 60.
        _lastIntTime = now - static_cast<float>(pacing.intTimer);
        _lastRVTime = now - static_cast<float>(pacing.rewardedTimer);
    }
    _lastFocusTime = -1;
    LoadInterstitial();
    LoadRewardedAd();
}

void AdManager::OnAppPause(bool /*paused*/) {}

// All cool-down checks read their limits through here, so they work even when no configuration is
// assigned.
const game::GameConfig& AdManager::Pacing() const {
    return gameConfig ? *gameConfig : _defaultPacing;
}

// ---------------------------------------------------------------------------------------------------
// Starting the service

void AdManager::Init() {
    // Guards against a second start, which would add another start listener and initialize the
    // service again.
    if (_initCalled) {
        engine::Log::Info("AdManager.Init: the ad service is already starting.");
        return;
    }
    _initCalled = true;
    // Remembered so that later calls, and above all unsubscribing, deal with the same service the
    // listeners were added to.
    _ads = &engine::Services::Ads();
    // Added before Initialize, so a service that reports its start during that call is still
    // heard.
    _ads->onInitialized.AddListener([this] { OnSdkInitialized(); }, this);
    _ads->SetDataProcessingOptions({});
    _ads->Initialize();
}

void AdManager::OnSdkInitialized() {
    if (_isReady) return;  // a service that reports its start twice
    engine::Log::Info("AdManager: the ad service has started.");
    // From here on OnAppFocus reloads ads and SetUserConsent passes answers straight on.
    _isReady = true;

    // Optional: without a connector instance the start simply carries on.
    if (InstallAttributionConnector* attribution = InstallAttributionConnector::Instance())
        attribution->ConnectAttribution();
    engine::Services::Analytics().Initialize();

    // Comes before the first load requests, so that even an immediate success or failure reaches
    // the handlers.
    SubscribeToAdNotifications();
    InitializeInterstitialAds();
    InitializeRewardedAds();

    StartRoutine(CheckAdStatus());
    StartRoutine(WaitForRemoteConfigValues());

    // Until the player has answered, no consent is given.
    _ads->SetUserConsent(userConsent.value_or(false));
}

void AdManager::SubscribeToAdNotifications() {
    // A second subscription would run each handler twice, counting every failed load double and
    // scheduling two retries.
    if (_subscribed || !_ads) return;
    _subscribed = true;
    IAds& ads = *_ads;
    ads.onAdLoaded.AddListener(
        [this](Format f, const std::string& unit) {
            // The service's events name the ad unit concerned; those for units other than the two
            // configured here are dropped. The same test guards the other handlers.
            if (IsOurs(f, unit)) OnLoaded(f);
        },
        this);
    ads.onAdLoadFailed.AddListener(
        [this](Format f, const std::string& unit, const std::string& error) {
            if (IsOurs(f, unit)) OnLoadFailed(f, error);
        },
        this);
    ads.onAdDisplayed.AddListener(
        [this](Format f, const std::string& unit) {
            if (IsOurs(f, unit)) OnDisplayed(f);
        },
        this);
    ads.onAdDisplayFailed.AddListener(
        [this](Format f, const std::string& unit, const std::string& error) {
            if (IsOurs(f, unit)) OnDisplayFailed(f, error);
        },
        this);
    ads.onAdClicked.AddListener(
        [this](Format f, const std::string& unit) {
            if (IsOurs(f, unit)) OnClicked(f);
        },
        this);
    ads.onAdHidden.AddListener(
        [this](Format f, const std::string& unit) {
            if (IsOurs(f, unit)) OnHidden(f);
        },
        this);
    ads.onAdReceivedReward.AddListener(
        [this](const std::string& unit, const std::string& label, int amount) {
            // This event carries no format, so the rewarded unit is the one to compare with.
            if (IsOurs(Format::Rewarded, unit)) OnRewardReceived(label, amount);
        },
        this);
}

void AdManager::UnsubscribeFromAdNotifications() {
    // Only on the service subscribed to, and only while it is still the installed one (a service that
    // has been replaced may be gone; its listeners are owned by this component and are skipped).
    if (!_ads || &engine::Services::Ads() != _ads) return;
    IAds& ads = *_ads;
    // This listener comes from Init, not from SubscribeToAdNotifications, so it has to be removed
    // even when _subscribed is still false.
    ads.onInitialized.RemoveListenersOf(this);
    ads.onAdLoaded.RemoveListenersOf(this);
    ads.onAdLoadFailed.RemoveListenersOf(this);
    ads.onAdDisplayed.RemoveListenersOf(this);
    ads.onAdDisplayFailed.RemoveListenersOf(this);
    ads.onAdClicked.RemoveListenersOf(this);
    ads.onAdHidden.RemoveListenersOf(this);
    ads.onAdReceivedReward.RemoveListenersOf(this);
    _subscribed = false;
}

void AdManager::InitializeInterstitialAds() {
    LoadInterstitial();
}

void AdManager::InitializeRewardedAds() {
    LoadRewardedAd();
}

// Any format other than interstitial is compared with the rewarded unit.
bool AdManager::IsOurs(Format format, const std::string& adUnit) const {
    return adUnit == (format == Format::Interstitial ? _interstitialAdUnitId : _rewardedAdUnitId);
}

// ---------------------------------------------------------------------------------------------------
// Ad units

bool AdManager::IsValidAdUnitId(std::string_view id) {
    // Upper-case letters are refused as well: the id must match exactly, since IsOurs compares it
    // character by character.
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Each id is judged on its own, so one bad id does not disable the other format. Nothing is loaded
// here; new ids take effect with the next load, which CheckAdStatus brings about at the latest
// once it is running.
void AdManager::SetAdUnits(std::string interstitialAdUnitId, std::string rewardedAdUnitId) {
    auto accept = [](std::string id, const char* what) {
        if (IsValidAdUnitId(id)) return id;
        engine::Log::Error(Cat("AdManager: the ", what, " ad unit \"", id,
                               "\" is not 16 lower-case hexadecimal characters; no such ads are asked for."));
        return std::string();
    };
    _interstitialAdUnitId = accept(std::move(interstitialAdUnitId), "interstitial");
    _rewardedAdUnitId = accept(std::move(rewardedAdUnitId), "rewarded");
}

// ---------------------------------------------------------------------------------------------------
// Loading, with retries

float AdManager::RetryDelaySeconds(int attempts) {
    // Doubles with each failure: 2 s after the first, 4 s after the second, 8 s after the third,
    // until kMaxRetryExponent caps the growth. Negative counts are treated as 0, which gives 1 s.
    return std::pow(2.0f, static_cast<float>(std::min(kMaxRetryExponent, std::max(0, attempts))));
}

// May be called at any time and from many places, because it asks for nothing when the format is
// off or an ad is already waiting.
void AdManager::LoadInterstitial() {
    if (_interstitialAdUnitId.empty()) return;
    // Before Init there is no remembered service, so the installed one is used.
    IAds& ads = _ads ? *_ads : engine::Services::Ads();
    if (ads.IsInterstitialReady(_interstitialAdUnitId)) {
        engine::Log::Info("Interstitial ad is already loaded. No need to load another.");
        return;
    }
    ads.LoadInterstitial(_interstitialAdUnitId);
}

void AdManager::LoadRewardedAd() {
    if (_rewardedAdUnitId.empty()) return;
    IAds& ads = _ads ? *_ads : engine::Services::Ads();
    if (ads.IsRewardedReady(_rewardedAdUnitId)) {
        engine::Log::Info("Rewarded ad is already loaded. No need to load another.");
        return;
    }
    ads.LoadRewarded(_rewardedAdUnitId);
}

// A success ends the run of failures, so the next failure waits 2 s again instead of continuing
// the long delays.
void AdManager::OnLoaded(Format format) {
    (format == Format::Interstitial ? interstitialRetryAttempt : rewardedRetryAttempt) = 0;
}

// The counter goes up before the delay is worked out, so the first retry waits 2 s and not 1 s.
// Each format has its own counter, so trouble with one does not slow the other.
void AdManager::OnLoadFailed(Format format, const std::string& error) {
    int& attempts = format == Format::Interstitial ? interstitialRetryAttempt : rewardedRetryAttempt;
    attempts += 1;
    const float delay = RetryDelaySeconds(attempts);
    engine::Log::Warning(
        Cat(IAds::FormatName(format), " ad failed to load: ", error, "; retrying in ", delay, " s"));
    if (format == Format::Interstitial)
        engine::Timers::After(delay, [this] { LoadInterstitial(); }, {this});
    else
        engine::Timers::After(delay, [this] { LoadRewardedAd(); }, {this});
}

// Fetches the next ad while this one is on screen, to have it ready early; OnHidden asks again in
// case that did not work out.
void AdManager::OnDisplayed(Format format) {
    if (format == Format::Interstitial)
        LoadInterstitial();
    else
        LoadRewardedAd();
}

// Asks for a replacement at once; the growing delay applies only to failed loads.
void AdManager::OnDisplayFailed(Format format, const std::string& error) {
    engine::Log::Warning(Cat(IAds::FormatName(format), " ad failed to display: ", error));
    if (format == Format::Interstitial)
        LoadInterstitial();
    else
        LoadRewardedAd();
}

void AdManager::OnClicked(Format format) {
    engine::Log::Info(Cat(IAds::FormatName(format), " ad clicked"));
}

// The cool-down counts from the moment the ad closes, so time spent watching it does not shorten
// the pause that follows.
void AdManager::OnHidden(Format format) {
    const float now = engine::Time::Now();
    if (format == Format::Interstitial) {
        _lastIntTime = now;
        LoadInterstitial();
    } else {
        _lastRVTime = now;
        LoadRewardedAd();
    }
}

// ---------------------------------------------------------------------------------------------------
// Routines

engine::Routine AdManager::CheckAdStatus() {
    for (;;) {
        // Waits first, because the initial loads were requested just before this routine started.
        co_await engine::WaitSeconds(kStatusCheckSeconds);
        IAds& ads = _ads ? *_ads : engine::Services::Ads();
        // A safety net beside the retry timers: it catches a missing ad for which no retry is
        // pending, for instance after the ad units were set late. The readiness test repeats the
        // one in LoadInterstitial so that the log line appears only when something is missing.
        if (!_interstitialAdUnitId.empty() && !ads.IsInterstitialReady(_interstitialAdUnitId)) {
            engine::Log::Info("Interstitial ad not ready, loading...");
            LoadInterstitial();
        }
        if (!_rewardedAdUnitId.empty() && !ads.IsRewardedReady(_rewardedAdUnitId)) {
            engine::Log::Info("Rewarded ad not ready, loading...");
            LoadRewardedAd();
        }
    }
}

engine::Routine AdManager::WaitForRemoteConfigValues() {
    // Counts completed one-second waits instead of reading a clock. Values that are ready at the
    // start are applied without any wait.
    float counted = 0;
    while (!engine::Services::Analytics().IsRemoteConfigReady() && counted < kRemoteConfigTimeoutSeconds) {
        co_await engine::WaitSeconds(1.0f);
        counted += 1.0f;
    }
    // Asked again because the loop can end for either reason; values that arrive during the last
    // wait are still applied.
    if (engine::Services::Analytics().IsRemoteConfigReady())
        ApplyRemoteConfig();
    else
        engine::Log::Warning("Remote config not ready within timeout. Continuing with default values.");
}

void AdManager::ApplyRemoteConfig() {
    engine::IAnalytics& analytics = engine::Services::Analytics();
    // The same object that Pacing() returns, so cool-down checks use new values from the next call
    // on, with nothing to refresh.
    game::GameConfig& config = gameConfig ? *gameConfig : _defaultPacing;
    // The current number is sent along as fallback text, so a key without a remote value can parse
    // back to what is already set.
    const std::string timerText = analytics.RemoteValue("intTimer", std::to_string(config.intTimer));
    const std::string startText =
        analytics.RemoteValue("intStartLevel", std::to_string(config.intStartLevel));
    const std::optional<int> timer = ParseDecimal(timerText);
    const std::optional<int> start = ParseDecimal(startText);
    // Both values or neither: if one text is malformed, the good one is dropped too, so the pair
    // never comes half from remote and half from local settings.
    if (!timer || !start) {
        engine::Log::Error(Cat("Remote Config: intTimer \"", timerText, "\" or intStartLevel \"", startText,
                               "\" is not an integer; the configured values stay."));
        return;
    }
    config.intTimer = *timer;
    config.intStartLevel = *start;
    engine::Log::Info(Cat("Remote Config Applied: intTimer = ", config.intTimer,
                          ", intStartLevel = ", config.intStartLevel));
}

// ---------------------------------------------------------------------------------------------------
// Showing ads

bool AdManager::ReadyToShowInterstitialAd() {
    // Both cool-downs must be over. With intTimer 60 and rewardedTimer 30, an interstitial closed
    // at 100 and a rewarded ad closed at 140, the answer is no at 165, because only 25 s have
    // passed since the rewarded ad; from 170 on the timers allow it.
    const float now = engine::Time::Now();
    const game::GameConfig& pacing = Pacing();
    if (now - _lastIntTime < static_cast<float>(pacing.intTimer) ||
        now - _lastRVTime < static_cast<float>(pacing.rewardedTimer)) {
        engine::Log::Info("Cooldown not finished yet.");
        return false;
    }
    IAds& ads = _ads ? *_ads : engine::Services::Ads();
    if (!_interstitialAdUnitId.empty() && ads.IsInterstitialReady(_interstitialAdUnitId)) {
        engine::Log::Info("Interstitial ad is ready to show.");
        return true;
    }
    engine::Log::Info("Interstitial ad not ready. Loading...");
    // Asking has a side effect: a missing ad is requested, so a later call may succeed.
    LoadInterstitial();
    return false;
}

void AdManager::ShowInterstitialAd() {
    // Repeats the cool-down tests, so a caller that skips ReadyToShowInterstitialAd still cannot
    // show ads too often. Here a negative time stamp counts as no earlier ad and lifts that test.
    // Returning early says nothing to the caller.
    const float now = engine::Time::Now();
    const game::GameConfig& pacing = Pacing();
    if (_lastIntTime >= 0 && now - _lastIntTime < static_cast<float>(pacing.intTimer)) return;
    if (_lastRVTime >= 0 && now - _lastRVTime < static_cast<float>(pacing.rewardedTimer)) return;
    IAds& ads = _ads ? *_ads : engine::Services::Ads();
    if (!_interstitialAdUnitId.empty() && ads.IsInterstitialReady(_interstitialAdUnitId)) {
        ads.ShowInterstitial(_interstitialAdUnitId);
        return;
    }
    engine::Log::Info("Interstitial ad is not ready yet.");
    LoadInterstitial();
}

// No cool-down applies, since the player asks for this ad. If none is ready, onSuccess is dropped
// without being called and only a load is requested, so callers should not wait for an answer.
void AdManager::ShowRewardedAd(std::function<void()> onSuccess) {
    IAds& ads = _ads ? *_ads : engine::Services::Ads();
    if (!_rewardedAdUnitId.empty() && ads.IsRewardedReady(_rewardedAdUnitId)) {
        // Stored before the ad is shown, so a reward reported during the call already finds it.
        onRewardedAdSuccess = std::move(onSuccess);
        ads.ShowRewarded(_rewardedAdUnitId);
        return;
    }
    engine::Log::Info("Rewarded ad is not ready yet.");
    LoadRewardedAd();
}

void AdManager::OnRewardReceived(const std::string& label, int amount) {
    engine::Log::Info(Cat("Rewarded ad received reward: ", label, ", amount: ", amount));
    // Cleared before it runs: what it does may ask for the next rewarded ad.
    std::function<void()> success = std::exchange(onRewardedAdSuccess, nullptr);
    // Empty when the caller passed no function or when a reward has already been paid out, so a
    // repeated report does not reward twice.
    if (success) success();
}

// The answer is kept even before the service is ready; OnSdkInitialized hands it over then. Later
// changes go to the service directly.
void AdManager::SetUserConsent(bool consent) {
    userConsent = consent;
    if (_isReady && _ads) _ads->SetUserConsent(consent);
}

void AdManager::openMediationDebugger() {
    (_ads ? *_ads : engine::Services::Ads()).ShowMediationDebugger();
}

// ---------------------------------------------------------------------------------------------------
// The review prompt

void AdManager::PrepareReviewDialog() {
    engine::Log::Info("SHOW REVIEW DIALOG");
    // The answer may come after this component is destroyed, so the callback holds a Ref and
    // checks it instead of capturing `this`.
    engine::Ref<AdManager> self(this);
    engine::Services::Review().RequestReviewFlow(
        [self](std::optional<engine::IReview::Handle> handle, engine::IReview::Error error) {
            AdManager* manager = self.Get();
            // On failure an earlier handle is left in place, and ShowReviewDialog can still use
            // it.
            if (!manager || error != engine::IReview::Error::None || !handle) return;
            manager->_playReviewInfo = handle;
        });
}

void AdManager::ShowReviewDialog() {
    engine::Log::Info("SHOW REVIEW DIALOG");
    // Does nothing until a handle has arrived, so PrepareReviewDialog has to be called well ahead
    // of the moment the prompt is wanted.
    if (!_reviewClient || !_playReviewInfo) return;
    engine::Ref<AdManager> self(this);
    engine::Services::Review().LaunchReviewFlow(*_playReviewInfo, [self](engine::IReview::Error error) {
        // A handle serves for one launch: it is cleared even when the launch reports an error, and
        // the next prompt needs a new PrepareReviewDialog.
        if (AdManager* manager = self.Get()) manager->_playReviewInfo.reset();
        if (error != engine::IReview::Error::None)
            engine::Log::Error(std::string(engine::IReview::ErrorName(error)));
    });
}

}  // namespace Kettlewick
