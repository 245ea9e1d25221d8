#pragma once
// The ad manager's tests: a world of their own, fresh local services (ads, analytics, review,
// attribution) installed for the test, and the ad manager created as the boot scene creates it.
#include <gtest/gtest.h>

#include "support/FreshServices.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/LocalAds.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalReview.h"
#include "engine/services/ScopedService.h"
#include "game/ads/AdManager.h"
#include "game/ads/InstallAttributionConnector.h"

namespace adstest {

inline constexpr const char* kInterstitialUnit = "0123456789abcdef";
inline constexpr const char* kRewardedUnit = "fedcba9876543210";
inline constexpr const char* kAppKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// The services a test's ad manager talks to. Declared before the world so that they outlive it.
class AdServices : protected testsupport::FreshServices {
  protected:
    AdServices() : useAds(ads), useAnalytics(analytics), useReview(review), useAttribution(attribution) {}

    engine::LocalAds ads;
    engine::LocalAnalytics analytics;
    engine::LocalReview review;
    engine::LocalAttribution attribution;

  private:
    engine::ScopedService<engine::IAds> useAds;
    engine::ScopedService<engine::IAnalytics> useAnalytics;
    engine::ScopedService<engine::IReview> useReview;
    engine::ScopedService<engine::IAttribution> useAttribution;
};

class AdManagerTest : public ::testing::Test, protected AdServices {
  protected:
    void SetUp() override {
        engine::Log::SetEnabled(true);
        engine::LocalAds::Settings settings;
        settings.sdkKey = "test";
        settings.initializeSeconds = 0.0f;
        settings.fillSeconds = 0.5f;
        settings.interstitialSeconds = 5.0f;
        settings.rewardedSeconds = 15.0f;
        ads.SetSettings(settings);
        world = std::make_unique<engine::World>();
        config = std::make_shared<game::GameConfig>();
    }

    void TearDown() override {
        world.reset();
        Kettlewick::AdManager::ClearInstance();
        Kettlewick::InstallAttributionConnector::ClearInstance();
    }

    // The ad manager with its settings, first activated now (its cool-downs start here).
    Kettlewick::AdManager* Create() {
        engine::Object* connectorObject = world->CreateObject("InstallAttributionConnector");
        connectorObject->AddComponent<Kettlewick::InstallAttributionConnector>()->appKey = kAppKey;
        engine::Object* object = world->CreateObject("AdManager");
        object->SetActive(false);
        auto* manager = object->AddComponent<Kettlewick::AdManager>();
        manager->gameConfig = config;
        manager->SetAdUnits(kInterstitialUnit, kRewardedUnit);
        object->SetActive(true);
        world->FlushStarts();
        return manager;
    }

    // Create, Init and run until both formats have filled.
    Kettlewick::AdManager* CreateStarted() {
        Kettlewick::AdManager* manager = Create();
        manager->Init();
        Run(1.0f);
        return manager;
    }

    void Frame() { world->Frame(1.0f / 60.0f); }
    // Runs frames of 1/60 s for about this many seconds of game time.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Runs until the game clock reaches t seconds.
    void RunUntil(float t) {
        while (world->GetClock().time < static_cast<double>(t) - 1e-6) Frame();
    }
    float Now() const { return static_cast<float>(world->GetClock().time); }

    // Shows the ad the local service has on screen to its end and closes it.
    void WatchToTheEndAndClose() {
        ASSERT_TRUE(ads.ShowingAd().has_value());
        while (!ads.ShowingAd()->Finished()) Frame();
        ASSERT_TRUE(ads.Close());
    }

    std::shared_ptr<game::GameConfig> config;
    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

}  // namespace adstest
