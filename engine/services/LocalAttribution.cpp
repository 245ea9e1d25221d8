/*
 * Keeps running totals of impressions and revenue for a client that must first connect with a
 * well-formed key.
 */
#include "engine/services/LocalAttribution.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

bool LocalAttribution::IsValidAppKey(std::string_view appKey) {
    return appKey.size() == 32 && std::all_of(appKey.begin(), appKey.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

void LocalAttribution::Connect(std::string_view appKey, std::string_view appStore) {
    // A refused key returns before any field changes, so an earlier connection and its store name
    // remain.
    if (!IsValidAppKey(appKey)) {
        Log::Error(Log::Cat("Attribution: the app key \"", appKey,
                            "\" is not 32 upper-case letters and digits; not connected."));
        return;
    }
    _connected = true;
    ++_connections;
    _appStore = std::string(appStore);
}

void LocalAttribution::ReportAdImpression(std::string_view /*format*/, std::string_view /*adUnit*/,
                                          double revenue) {
    // Impressions reported before a connection are dropped, not held back for later.
    if (!_connected) return;
    ++_impressions;
    _revenue += revenue;
}

}  // namespace engine
