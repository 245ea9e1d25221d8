/*
 * Connects attribution and subscribes once to the ad service's revenue events, which it forwards
 * until OnDestroy removes the listener. _subscribed both prevents a second listener and marks that
 * a first connection has been asked for.
 */
#include "game/ads/InstallAttributionConnector.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace Kettlewick {

void InstallAttributionConnector::ConnectAttribution() {
    if (appKey.empty()) {
        engine::Log::Warning("InstallAttributionConnector: no app key is set; attribution is not connected.");
        return;
    }
    engine::IAttribution& attribution = engine::Services::Attribution();
    attribution.Connect(appKey, kAppStore);
    // A reconnect ends here; a second listener would report the same impression twice.
    if (_subscribed) return;
    // Every impression the ad service reports is passed on, for as long as this connector lives.
    engine::Services::Ads().onAdRevenuePaid.AddListener(
        [](engine::IAds::Format format, const std::string& adUnit, double revenue) {
            engine::Services::Attribution().ReportAdImpression(engine::IAds::FormatName(format), adUnit,
                                                               revenue);
        },
        this);
    _subscribed = true;
}

void InstallAttributionConnector::OnAppPause(bool paused) {
    // Until ConnectAttribution has run once with a key, a resume does nothing, so the first
    // connection is left to an explicit call.
    if (!paused && _subscribed) ConnectAttribution();
}

void InstallAttributionConnector::OnDestroy() {
    if (_subscribed) engine::Services::Ads().onAdRevenuePaid.RemoveListenersOf(this);
    _subscribed = false;
}

}  // namespace Kettlewick
