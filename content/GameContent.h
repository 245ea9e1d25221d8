#pragma once
// The game's content as the application starts it: the shipped data, loaded and checked once, and
// every scene registered with the world by name.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/data/GameDataLoader.h"
#include "engine/services/LocalAds.h"
#include "game/config/DuckItem.h"
#include "game/config/GameConfig.h"

namespace engine {
class World;
}
namespace game {
class GameManager;
}

namespace content {

// The name of the first scene the game opens.
inline constexpr const char* kBootScene = "Boot";
// The store key of the player's answer to the advertising consent question (1 yes, 0 no; missing:
// not asked yet, and no consent is given).
inline constexpr const char* kAdConsentKey = "AdConsent";

// The settings of the platform services (the file "services.json" of the shipped data): the ad units,
// the attribution key, the local services' behaviour and the privacy-policy address.
struct ServiceSettings {
    engine::LocalAds::Settings localAds;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string attributionAppKey;
    std::string analyticsEventFile;  // a file name in the player's data folder; empty: not written
    std::map<std::string, std::string, std::less<>> remoteConfig;
    std::string privacyPolicyUrl;

    // Reads the settings; every fault found is added to problems and that setting keeps its default.
    static ServiceSettings Parse(std::string_view text, std::vector<std::string>& problems);
};

struct GameContent {
    std::filesystem::path dataDir;
    // Shared by the game state and the ad manager, whose remote configuration may replace two of its
    // pacing values at start.
    std::shared_ptr<game::GameConfig> gameConfig;
    ServiceSettings services;
    std::vector<std::shared_ptr<game::DuckItem>> ducks;
    std::vector<std::string> problems;  // one line per fault found in the shipped data
    bool usable = false;

    // Reads and checks the shipped data in dataDir and points the engine's resources at it.
    static GameContent Load(const std::filesystem::path& dataDir);
};

// Registers every scene of the game with the world (the boot scene first), and the screen
// transition's profiles.
void RegisterScenes(engine::World& world, const GameContent& content);

// Hands the service settings to the local services (the ad network's timings, the remote values);
// the analytics events go to the named file in playerDir when one is given.
void ConfigureLocalServices(const GameContent& content, const std::filesystem::path& playerDir);

// Creates the game-state object with its authored fields, as the boot scene holds it. The object is
// created inside the caller's scene build or, outside one, immediately.
game::GameManager* CreateGameManager(engine::World& world, const GameContent& content);

// Creates the ad manager and install attribution with their settings (both live for the whole run).
// The ad manager learns the player's consent answer from the store.
void CreateAdManager(engine::World& world, const GameContent& content);

}  // namespace content
