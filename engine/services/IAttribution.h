#pragma once
// Install attribution: tells where the player came from and what the ads shown earned.
#include <string_view>

namespace engine {

class IAttribution {
  public:
    virtual ~IAttribution() = default;
    // Connects the client for appKey, reporting installs for the given app store.
    virtual void Connect(std::string_view appKey, std::string_view appStore) = 0;
    virtual bool IsConnected() const = 0;
    // One ad impression with its revenue, as the ad service reports it.
    virtual void ReportAdImpression(std::string_view format, std::string_view adUnit, double revenue) = 0;
};

}  // namespace engine
