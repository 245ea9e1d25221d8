#pragma once
// Install attribution without a network: checks the app key's form, remembers the connection and
// counts the impressions reported to it.
#include <string>
#include <string_view>

#include "engine/services/IAttribution.h"

namespace engine {

class LocalAttribution : public IAttribution {
  public:
    // A key the attribution service issues: 32 characters, upper-case letters and digits.
    static bool IsValidAppKey(std::string_view appKey);

    // An app key of the wrong form is refused with a diagnostic line and leaves the client unconnected.
    void Connect(std::string_view appKey, std::string_view appStore) override;
    bool IsConnected() const override { return _connected; }
    void ReportAdImpression(std::string_view format, std::string_view adUnit, double revenue) override;

    int Connections() const { return _connections; }
    const std::string& AppStore() const { return _appStore; }
    int Impressions() const { return _impressions; }
    double Revenue() const { return _revenue; }

  private:
    bool _connected = false;
    int _connections = 0;
    std::string _appStore;
    int _impressions = 0;
    double _revenue = 0;
};

}  // namespace engine
