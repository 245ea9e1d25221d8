#pragma once
// The game-state tests' fixture: a real SQLite save in a fresh temporary folder installed as the
// player's store, a world, local services of its own, a small gem catalogue and a log capture.
#include <gtest/gtest.h>

#include "support/FreshServices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace statetest {

inline constexpr const char* kCatalogue = R"({"gems": [
    {"id": "ruby", "gemName": "Ruby", "gemRarity": 0},
    {"id": "opal", "gemName": "Opal", "gemRarity": 2, "fMesh": 3, "fMaterial": 1},
    {"id": "jade", "gemName": "Jade", "gemRarity": 4, "fMesh": 2}
]})";

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("pearlfall-state-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

class StateTest : public ::testing::Test, protected testsupport::FreshServices {
  protected:
    void SetUp() override {
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
        engine::Keyboard::Reset();
        engine::Resources::Reset();
        engine::Resources::RegisterText("gems", kCatalogue);
        OpenStore();
        world = std::make_unique<engine::World>();
    }

    void TearDown() override {
        // The world pauses (and so saves) as it ends: the store must still be there.
        world.reset();
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
        engine::Resources::Reset();
        engine::Keyboard::Reset();
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
    }

    std::string SavePath() const { return (folder.Path() / "save.db").string(); }

    // (Re)opens the save file as the player's store.
    void OpenStore() {
        game::SetPlayerStore(nullptr);
        store.reset();
        store = std::make_unique<engine::KeyValueStore>();
        ASSERT_TRUE(store->Open(SavePath()));
        game::SetPlayerStore(store.get());
    }

    // What the save file holds now, read through a second store.
    std::unique_ptr<engine::KeyValueStore> ReadFile() const {
        auto reader = std::make_unique<engine::KeyValueStore>();
        reader->Open(SavePath());
        return reader;
    }

    // A game state created as a scene would create it: authored fields first, then creation, then
    // the first activation.
    game::GameManager* Create(const std::function<void(game::GameManager&)>& author = {}) {
        engine::Object* object = world->CreateObject("GameManager");
        object->SetActive(false);
        auto* gm = object->AddComponent<game::GameManager>();
        if (author) author(*gm);
        object->SetActive(true);
        world->FlushStarts();
        return gm;
    }

    void Frame() { world->Frame(1.0f / 60.0f); }

    TempFolder folder;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

// A configuration of `worlds` worlds with ids "w0", "w1", ... and three gem prices each.
inline std::shared_ptr<game::GameConfig> MakeConfig(int worlds) {
    auto config = std::make_shared<game::GameConfig>();
    for (int i = 0; i < worlds; ++i) {
        game::WorldConfig w;
        w.worldId = "w" + std::to_string(i);
        w.gemValues = {50, 100, 200};
        config->worlds.push_back(std::move(w));
    }
    return config;
}

inline game::UnlockedGem MakeGem(std::string id, std::string worldId, int levelIndex = 0, int stolen = 0) {
    game::UnlockedGem g;
    g.unlockTime = "2026-03-04T05:06:07.1234567Z";
    g.id = std::move(id);
    g.worldId = std::move(worldId);
    g.name = "Gem " + g.id;
    g.levelIndex = levelIndex;
    g.stolen = stolen;
    return g;
}

}  // namespace statetest
