#pragma once
// The scene-flow tests' fixture: the game-state fixture plus a world in which every scene of the game
// is registered (as an empty scene), the real screen transition, and local ad services of the test's
// own, so that scene changes can be followed frame by frame.
#include "tests/game/state/StateTestSupport.h"

#include <string>
#include <vector>

#include "engine/render/ScreenTransition.h"
#include "engine/services/LocalAds.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalSystem.h"
#include "engine/services/ScopedService.h"
#include "game/ads/AdManager.h"
#include "game/state/SceneNames.h"

namespace statetest {

inline constexpr const char* kInterstitialUnit = "0123456789abcdef";
inline constexpr const char* kRewardedUnit = "fedcba9876543210";

// Installed before the fixture's world exists and removed after it is gone.
class FlowServices {
  protected:
    FlowServices() : useAds(ads), useAnalytics(analytics), useSystem(system) {
        engine::LocalAds::Settings settings;
        settings.sdkKey = "test";
        settings.initializeSeconds = 0.25f;
        settings.fillSeconds = 0.5f;
        ads.SetSettings(settings);
    }
    engine::LocalAds ads;
    engine::LocalAnalytics analytics;
    engine::LocalSystem system;

  private:
    engine::ScopedService<engine::IAds> useAds;
    engine::ScopedService<engine::IAnalytics> useAnalytics;
    engine::ScopedService<engine::ISystem> useSystem;
};

class FlowTest : public FlowServices, public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        namespace N = game::SceneNames;
        for (const char* name : {"Boot", N::Menu, N::Main, N::GemCreator, N::AdBreak, N::FullscreenTakeOver,
                                 N::PlanetCutscene, N::WarsonCutscene, N::EndOfWorlds, N::DebugMenu}) {
            const std::string scene = name;
            world->RegisterScene(scene, [this, scene](engine::World&) { built.push_back(scene); });
        }
    }
    void TearDown() override {
        StateTest::TearDown();
        Kettlewick::AdManager::ClearInstance();
    }

    // A game state with `worlds` worlds of three gems each.
    game::GameManager* CreateManager(int worlds = 3) {
        game::GameManager* gm = Create([&](game::GameManager& g) {
            g.gameConfig = MakeConfig(worlds);
            g.outTransitionProfile = "Fade";
        });
        return gm;
    }

    // An ad manager that has started, with an interstitial loaded and no cool-downs left.
    Kettlewick::AdManager* CreateAdsReadyToShow(std::shared_ptr<game::GameConfig> pacing) {
        engine::Object* object = world->CreateObject("AdManager");
        object->SetActive(false);
        auto* manager = object->AddComponent<Kettlewick::AdManager>();
        manager->gameConfig = std::move(pacing);
        manager->SetAdUnits(kInterstitialUnit, kRewardedUnit);
        object->SetActive(true);
        world->FlushStarts();
        manager->Init();
        RunSeconds(1.0f);
        return manager;
    }

    void RunSeconds(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    // Runs until the transition (if any) has finished and returns the scene that is active then.
    std::string SceneAfterTransition() {
        for (int i = 0; i < 600; ++i) {
            Frame();
            auto* transition = world->FindSystem<engine::ScreenTransition>();
            if (!transition || !transition->IsPlaying()) break;
        }
        return world->ActiveSceneName();
    }

    std::vector<std::string> built;  // the scenes built, in order
};

}  // namespace statetest
