#pragma once
// The game's scene flow with the shipped content: the boot scene and every scene it leads to, played
// through the pointer as a finger would, with an in-memory save and local services of the test's own
// (an ad network that starts and fills quickly).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/scenes/PlaceholderAdScreen.h"
#include "content/scenes/TapButton.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenTransition.h"
#include "engine/services/LocalAds.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalSystem.h"
#include "engine/services/ScopedService.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/AdManager.h"
#include "game/ads/InstallAttributionConnector.h"
#include "game/state/GameManager.h"
#include "game/state/Loader.h"
#include "game/state/PlayerStore.h"
#include "game/state/SceneNames.h"
#include "support/FreshServices.h"

namespace flowtest {

constexpr float kFrame = 1.0f / 60.0f;

class FlowServices : protected testsupport::FreshServices {
  protected:
    FlowServices() : useAds(ads), useAnalytics(analytics), useSystem(system) {}
    engine::LocalAds ads;
    engine::LocalAnalytics analytics;
    engine::LocalSystem system;

  private:
    engine::ScopedService<engine::IAds> useAds;
    engine::ScopedService<engine::IAnalytics> useAnalytics;
    engine::ScopedService<engine::ISystem> useSystem;
};

class Flow : public ::testing::Test, protected FlowServices {
  protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        data =
            new content::GameContent(content::GameContent::Load(content::GameDataLoader::DefaultDataDir()));
        shipped = new game::GameConfig(*data->gameConfig);
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
        delete shipped;
        shipped = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(data->usable);
        engine::LocalAds::Settings settings = data->services.localAds;
        settings.initializeSeconds = 0.1f;
        settings.fillSeconds = 0.2f;
        ads.SetSettings(settings);
        ASSERT_TRUE(store.Open(":memory:"));
        game::SetPlayerStore(&store);
        // Shared pacing values start from the shipped ones in every test.
        *data->gameConfig = *shipped;
    }
    void TearDown() override {
        world.reset();
        game::GameManager::ClearInstance();
        Kettlewick::AdManager::ClearInstance();
        Kettlewick::InstallAttributionConnector::ClearInstance();
        game::SetPlayerStore(nullptr);
        engine::Input::RestoreDefaults();
    }

    // Builds the world and opens the boot scene, as the application does.
    void Boot() {
        world = std::make_unique<engine::World>();
        content::RegisterScenes(*world, *data);
        world->LoadSceneNow(content::kBootScene);
        manager = world->FindFirst<game::GameManager>();
        ASSERT_NE(manager, nullptr);
    }
    void StartedBefore() {
        store.SetInt(game::Loader::kFirstGameStartKey, 1);
        store.Save();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    template <class F>
    bool RunUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world->Frame(kFrame);
        }
        return done();
    }
    // Runs until the scene is active and no transition covers it.
    bool ReachScene(const std::string& scene, int maxFrames = 60 * 12) {
        return RunUntil(
            [&] {
                auto* t = world->FindSystem<engine::ScreenTransition>();
                return world->ActiveSceneName() == scene && (!t || !t->IsPlaying());
            },
            maxFrames);
    }

    // A finger's tap on the object, seen through the camera (the scene's main camera by default).
    void Tap(engine::Object* target, engine::Camera* camera = nullptr) {
        ASSERT_NE(target, nullptr);
        if (!camera) camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 p = camera->WorldToScreenPoint(target->GetTransform().Position());
        engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Down, p.x, p.y, 0, true});
        Frames(1);
        engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Up, p.x, p.y, 0, true});
        Frames(1);
    }
    // A tap at a point of the screen (pixels from the bottom left).
    void TapScreen(float x, float y) {
        engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Down, x, y, 0, true});
        Frames(1);
        engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Up, x, y, 0, true});
        Frames(1);
    }
    engine::Object* Find(const char* name) const { return world->FindByName(name); }
    engine::Camera* AdCamera() const {
        engine::Object* o = world->FindByName("Ad Camera");
        return o ? o->GetComponent<engine::Camera>() : nullptr;
    }

    static inline content::GameContent* data = nullptr;
    static inline game::GameConfig* shipped = nullptr;
    engine::KeyValueStore store;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;
    engine::LogCapture log;
};

}  // namespace flowtest
