#pragma once
// Connects install attribution when the ad service has started, and again whenever the application
// comes back from a pause, and passes it the revenue of every ad shown.
#include <string>

#include "engine/core/EventChannel.h"
#include "game/kettlewick/Singleton.h"

namespace Kettlewick {

class InstallAttributionConnector : public Singleton<InstallAttributionConnector> {
  public:
    // The app store installs are reported for.
    static constexpr const char* kAppStore = "GooglePlay";

    // The attribution service's app key (a setting): 32 upper-case letters and digits.
    std::string appKey;

    void ConnectAttribution();
    void OnAppPause(bool paused) override;
    void OnDestroy() override;

  private:
    bool _subscribed = false;
};

}  // namespace Kettlewick
