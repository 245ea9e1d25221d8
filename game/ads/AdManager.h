#pragma once
// The one long-lived wrapper around the ad service. It starts the service, keeps one interstitial and
// one rewarded ad loaded (retrying failed loads with a growing back-off), paces interstitials by two
// cool-downs (since the last interstitial and since the last rewarded ad), hands the reward of a
// rewarded ad to whoever asked for it, applies the remote pacing values, and hosts the store's review
// prompt.
//
// It reaches the ad, analytics and review services through engine::Services, so tests install local
// ones of their own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventChannel.h"
#include "engine/core/Routine.h"
#include "engine/services/IAds.h"
#include "engine/services/IReview.h"
#include "game/config/GameConfig.h"
#include "game/kettlewick/Singleton.h"

namespace Kettlewick {

class AdManager : public Singleton<AdManager> {
  public:
    // Seconds in the background after which both cool-downs count as elapsed.
    static constexpr float resetThreshold = 300.0f;
    // Failed loads wait 2^min(kMaxRetryExponent, attempts) seconds before the next try.
    static constexpr int kMaxRetryExponent = 6;
    static constexpr float kStatusCheckSeconds = 5.0f;
    static constexpr float kRemoteConfigTimeoutSeconds = 10.0f;

    // ---- fields ----
    int interstitialRetryAttempt = 0;  // consecutive failed interstitial loads
    int rewardedRetryAttempt = 0;      // consecutive failed rewarded loads
    // What to do when the rewarded ad now showing pays out.
    std::function<void()> onRewardedAdSuccess;
    // The shared configuration: its intTimer and rewardedTimer pace interstitials, and the remote
    // configuration replaces its intTimer and intStartLevel. Content hands in the game's own.
    std::shared_ptr<game::GameConfig> gameConfig;
    // The player's answer to the consent question; none until asked (and then no consent is given).
    std::optional<bool> userConsent;

    // ---- lifecycle ----
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnAppFocus(bool focused) override;
    void OnAppPause(bool paused) override;

    // ---- operations ----
    // Starts the ad service (once; a second call only says so).
    void Init();
    // The ad service has finished starting.
    bool IsReady() const { return _isReady; }
    // May an interstitial be shown now: both cool-downs over and one loaded (else a load starts).
    bool ReadyToShowInterstitialAd();
    void ShowInterstitialAd();
    // Shows a loaded rewarded ad; onSuccess runs when it pays out. With none loaded nothing shows,
    // onSuccess is dropped and a load starts.
    void ShowRewardedAd(std::function<void()> onSuccess);
    void LoadInterstitial();
    void LoadRewardedAd();
    void PrepareReviewDialog();
    void ShowReviewDialog();
    void openMediationDebugger();
    // Records the player's answer and passes it to the ad service once it has started.
    void SetUserConsent(bool consent);

    // The ad units: 16 lower-case hexadecimal characters each. A unit of another form is refused with
    // a diagnostic line (and no ad of that format is asked for).
    void SetAdUnits(std::string interstitialAdUnitId, std::string rewardedAdUnitId);
    static bool IsValidAdUnitId(std::string_view id);
    const std::string& InterstitialAdUnitId() const { return _interstitialAdUnitId; }
    const std::string& RewardedAdUnitId() const { return _rewardedAdUnitId; }

    // ---- state, for the debug menu and tests ----
    float LastInterstitialTime() const { return _lastIntTime; }
    float LastRewardedTime() const { return _lastRVTime; }
    bool HasReviewHandle() const { return _playReviewInfo.has_value(); }
    // The back-off before the next try after attempts consecutive failures: 2, 4, ... 64 s.
    static float RetryDelaySeconds(int attempts);

  private:
    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void SubscribeToAdNotifications();
    void UnsubscribeFromAdNotifications();
    void OnLoaded(engine::IAds::Format format);
    void OnLoadFailed(engine::IAds::Format format, const std::string& error);
    void OnDisplayed(engine::IAds::Format format);
    void OnDisplayFailed(engine::IAds::Format format, const std::string& error);
    void OnClicked(engine::IAds::Format format);
    void OnHidden(engine::IAds::Format format);
    void OnRewardReceived(const std::string& label, int amount);
    bool IsOurs(engine::IAds::Format format, const std::string& adUnit) const;
    engine::Routine CheckAdStatus();
    engine::Routine WaitForRemoteConfigValues();
    void ApplyRemoteConfig();
    const game::GameConfig& Pacing() const;

    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
    bool _isReady = false;
    bool _initCalled = false;
    bool _subscribed = false;
    bool _reviewClient = false;  // created when first activated
    std::optional<engine::IReview::Handle> _playReviewInfo;
    float _lastIntTime = -1;
    float _lastRVTime = -1;
    float _lastFocusTime = -1;
    engine::IAds* _ads = nullptr;     // the service the notifications are subscribed on
    game::GameConfig _defaultPacing;  // when no configuration was handed in
};

}  // namespace Kettlewick
