#pragma once
// The ad service without an ad network. It behaves like one seen from the game: it starts after a
// short delay (and always starts, network or not), an ad unit fills some time after it is asked to
// load (or fails, when told to), and a shown ad is a full-screen placeholder with a countdown and a
// close control. An interstitial can be closed once its countdown has run out; a rewarded ad can be
// closed at any time but pays only when it was watched to the end.
//
// The service keeps the state; the game's content draws the placeholder from ShowingAd() and passes
// the player's taps to Close() and Click(). Time advances by Advance(): the current world drives every
// live local ad service once per frame from the first request on (tests without a world call it).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/IAds.h"

namespace engine {

class LocalAds : public IAds {
  public:
    struct Settings {
        std::string sdkKey;                // checked for presence only; there is no network to show it to
        float initializeSeconds = 0.25f;   // from Initialize to onInitialized
        float fillSeconds = 1.0f;          // from a load request to its fill
        float interstitialSeconds = 5.0f;  // countdown before an interstitial may be closed
        float rewardedSeconds = 15.0f;     // a rewarded ad must run this long to pay
        std::string rewardLabel = "reward";
        int rewardAmount = 1;
        double revenuePerImpression = 0.0;  // reported with each displayed ad
    };

    // The ad on screen.
    struct ShowingAdInfo {
        Format format = Format::Interstitial;
        std::string adUnit;
        float elapsed = 0;   // seconds shown
        float duration = 0;  // the countdown's length
        float Remaining() const { return duration > elapsed ? duration - elapsed : 0.0f; }
        bool Finished() const { return elapsed >= duration; }
    };

    LocalAds();
    ~LocalAds() override;
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    void SetSettings(Settings settings) { _settings = std::move(settings); }
    const Settings& GetSettings() const { return _settings; }

    void SetDataProcessingOptions(std::vector<std::string> options) override;
    void Initialize() override;
    bool IsInitialized() const override { return _initialized; }
    bool IsInterstitialReady(const std::string& adUnit) const override;
    void LoadInterstitial(const std::string& adUnit) override;
    void ShowInterstitial(const std::string& adUnit) override;
    bool IsRewardedReady(const std::string& adUnit) const override;
    void LoadRewarded(const std::string& adUnit) override;
    void ShowRewarded(const std::string& adUnit) override;
    void SetUserConsent(bool consent) override;
    void ShowMediationDebugger() override;

    // ---- what the placeholder and tests use ----
    // Advances the clocks by seconds: starts, fills and the countdown of the ad on screen.
    void Advance(float seconds);
    const std::optional<ShowingAdInfo>& ShowingAd() const { return _showing; }
    // The close control can be used (always for rewarded ads, after the countdown for interstitials).
    bool CanClose() const;
    // Closes the ad on screen when its close control can be used; a rewarded ad that ran to its end
    // pays first. False when nothing was closed.
    bool Close();
    // The player tapped the advertisement itself.
    void Click();

    // The next count loads fail ("No fill"); FailAllLoads keeps failing until switched off.
    void FailNextLoads(int count) { _failNext = count; }
    void FailAllLoads(bool fail) { _failAll = fail; }
    // The initialisation never completes (a service that hangs, for the boot's time-out).
    void SetSilent(bool silent) { _silent = silent; }

    // ---- records, for tests and the debugger screen ----
    std::optional<bool> UserConsent() const { return _consent; }
    const std::optional<std::vector<std::string>>& DataProcessingOptions() const { return _dataProcessing; }
    int LoadRequests(Format format) const { return _loadRequests[Index(format)]; }
    int Shown(Format format) const { return _shown[Index(format)]; }
    int DebuggerOpened() const { return _debuggerOpened; }

  private:
    struct Unit {
        Format format = Format::Interstitial;
        bool loaded = false;
        std::optional<float> fillDue;  // on the service's clock, while loading
    };

    static int Index(Format format) { return format == Format::Interstitial ? 0 : 1; }
    bool IsReady(Format format, const std::string& adUnit) const;
    void Load(Format format, const std::string& adUnit);
    void Show(Format format, const std::string& adUnit);
    void DriveFromCurrentWorld();

    Settings _settings;
    float _clock = 0;
    bool _initialized = false;
    bool _silent = false;
    std::optional<float> _initializeDue;
    std::map<std::string, Unit> _units;
    std::optional<ShowingAdInfo> _showing;
    std::optional<bool> _consent;
    std::optional<std::vector<std::string>> _dataProcessing;
    int _failNext = 0;
    bool _failAll = false;
    int _loadRequests[2] = {0, 0};
    int _shown[2] = {0, 0};
    int _debuggerOpened = 0;
};

}  // namespace engine
