#pragma once
// The base of fixtures that run the shipped content: the game's data is read once per test suite;
// each test gets fresh local services, a fresh in-memory save and a fresh world, and at its end the
// world goes, the game state is forgotten and the save is closed.
//
//   class MyContent : public testsupport::ShippedContentTest {
//       void SetUp() override {
//           StartWithGameManager();  // or StartWorld(), or StartBootScene()
//           ...register what the test needs...
//       }
//   };
#include <gtest/gtest.h>

#include <memory>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "support/FreshServices.h"

namespace testsupport {

class ShippedContentTest : public ::testing::Test, protected FreshServices {
  protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        data =
            new content::GameContent(content::GameContent::Load(content::GameDataLoader::DefaultDataDir()));
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }

    // A fresh save and an empty world.
    void StartWorld() {
        ASSERT_TRUE(data && data->usable) << "the shipped game data did not load";
        store = std::make_unique<engine::KeyValueStore>();
        ASSERT_TRUE(store->Open(":memory:"));
        game::SetPlayerStore(store.get());
        world = std::make_unique<engine::World>();
    }
    // A fresh world holding the game state the boot scene makes.
    void StartWithGameManager() {
        StartWorld();
        if (HasFatalFailure()) return;
        manager = content::CreateGameManager(*world, *data);
    }
    // A fresh world with every scene of the game registered and the boot scene loaded.
    void StartBootScene() {
        StartWorld();
        if (HasFatalFailure()) return;
        content::RegisterScenes(*world, *data);
        world->LoadSceneNow(content::kBootScene);
    }

    void TearDown() override {
        world.reset();
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
    }

    static inline content::GameContent* data = nullptr;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;
};

}  // namespace testsupport
