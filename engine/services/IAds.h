#pragma once
// The ad mediation service: interstitial and rewarded advertisements by ad unit, loaded ahead and
// shown on request. Everything it has to tell comes back through the notification channels below,
// on the main thread, in frame order.
#include <string>
#include <vector>

#include "engine/core/EventChannel.h"

namespace engine {

class IAds {
  public:
    enum class Format { Interstitial, Rewarded };

    virtual ~IAds() = default;

    // Set before Initialize: the ad network's data-processing options (an empty list asks for none).
    virtual void SetDataProcessingOptions(std::vector<std::string> options) = 0;
    // Starts the service with the key of its own settings; onInitialized follows when it is up.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;
    virtual bool IsRewardedReady(const std::string& adUnit) const = 0;
    virtual void LoadRewarded(const std::string& adUnit) = 0;
    virtual void ShowRewarded(const std::string& adUnit) = 0;

    // Whether the player agreed to personalised advertising.
    virtual void SetUserConsent(bool consent) = 0;
    // The service's own test screen (units, networks, what is loaded).
    virtual void ShowMediationDebugger() = 0;

    // ---- notifications ----
    EventChannel<> onInitialized{"onInitialized"};
    EventChannel<Format, const std::string& /*adUnit*/> onAdLoaded{"onAdLoaded"};
    EventChannel<Format, const std::string& /*adUnit*/, const std::string& /*error*/> onAdLoadFailed{
        "onAdLoadFailed"};
    EventChannel<Format, const std::string& /*adUnit*/> onAdDisplayed{"onAdDisplayed"};
    EventChannel<Format, const std::string& /*adUnit*/, const std::string& /*error*/> onAdDisplayFailed{
        "onAdDisplayFailed"};
    EventChannel<Format, const std::string& /*adUnit*/> onAdClicked{"onAdClicked"};
    // The player closed the ad.
    EventChannel<Format, const std::string& /*adUnit*/> onAdHidden{"onAdHidden"};
    // A rewarded ad was watched to its end and pays.
    EventChannel<const std::string& /*adUnit*/, const std::string& /*label*/, int /*amount*/>
        onAdReceivedReward{"onAdReceivedReward"};
    // Revenue report for every ad displayed (what install attribution listens to).
    EventChannel<Format, const std::string& /*adUnit*/, double /*revenue*/> onAdRevenuePaid{
        "onAdRevenuePaid"};

    static const char* FormatName(Format format) {
        return format == Format::Interstitial ? "interstitial" : "rewarded";
    }
};

}  // namespace engine
