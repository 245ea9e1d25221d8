#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/DataPaths.h"
#include "content/GameContent.h"
#include "content/scenes/LevelScene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundBankPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace app {

namespace {

// Without a window, and without a frame count, the game runs this long.
constexpr int kDefaultHeadlessFrames = 120;

// The game's sound: a mixer on the audio device (silence when there is none) and the synthesised bank
// the feedback steps play from.
struct GameAudio {
    engine::AudioMixer mixer;
    engine::SoundBank bank{mixer.SampleRate()};
    std::unique_ptr<engine::SoundBankPlayer> player;

    void Start() {
        mixer.Open();
        bank.PreloadInBackground();
        player = std::make_unique<engine::SoundBankPlayer>(mixer, bank);
        player->Install();
    }
};

}  // namespace

int RunGame(const Options& options, const std::string& shippedDataDir) {
    engine::Dev::SetAuthoringEnvironment(options.dev);
    content::LevelScene::playedByBot = options.bot;
    content::GameContent gameContent = content::GameContent::Load(shippedDataDir);
    if (!gameContent.usable) {
        std::fprintf(stderr, "pearlfall: the game data in %s is not usable (see the lines above)\n",
                     shippedDataDir.c_str());
        return 1;
    }
    if (options.world && *options.world >= static_cast<int>(gameContent.gameConfig->worlds.size())) {
        std::fprintf(stderr, "pearlfall: --world: %d is not a world (the game has %zu)\n", *options.world,
                     gameContent.gameConfig->worlds.size());
        return 2;
    }

    // Playing a chosen level leaves the player's save alone unless a data folder is given.
    engine::KeyValueStore store;
    if (options.world && options.dataDir.empty()) {
        store.Open(":memory:");
    } else {
        const std::string playerDir = PlayerDataDirectory(options.dataDir);
        if (playerDir.empty()) {
            std::fprintf(stderr, "pearlfall: --data-dir: cannot use the folder '%s'\n",
                         options.dataDir.c_str());
            return 1;
        }
        store.Open((std::filesystem::path(playerDir) / "save.db").string());
    }
    game::SetPlayerStore(&store);

    GameAudio audio;
    if (!options.headless && options.screenshot.empty()) audio.Start();

    int status = 0;
    {
        engine::World world;
        content::RegisterScenes(world, gameContent);
        const std::string first = options.scene.empty() ? content::kBootScene : options.scene;
        if (!world.HasScene(first)) {
            std::fprintf(stderr, "pearlfall: --scene: there is no scene named '%s'\n", first.c_str());
            game::SetPlayerStore(nullptr);
            return 2;
        }
        world.LoadSceneNow(content::kBootScene);
        if (auto* manager = world.FindFirst<game::GameManager>()) {
            if (options.world) {
                manager->WorldIndex = *options.world;
                manager->LevelIndex = options.levelFirst;
            }
            std::fprintf(stderr,
                         "pearlfall: %zu worlds, %zu gems in the catalogue; player at world %d, level %d "
                         "(%d levels won), %d coins, %zu gems owned\n",
                         gameContent.gameConfig->worlds.size(), manager->AllGems.size(), manager->WorldIndex,
                         manager->LevelIndex, manager->LevelCount, manager->Coins,
                         manager->unlockedGems.size());
        }
        // Until the menu and the boot scene's loader exist, the game goes straight to the player's level.
        const std::string next = options.scene.empty() ? std::string("Main") : first;
        if (next != content::kBootScene) world.LoadSceneNow(next);

        auto printStats = [&world](int frame) {
            std::printf("%s\n",
                        world.GetSystem<engine::RenderSystem>().LastFrameStats().ToJsonLine(frame).c_str());
        };
        if (options.headless) {
            world.GetSystem<engine::RenderSystem>();  // draws through the null device, for --stats
            const int frames = options.frames < 0 ? kDefaultHeadlessFrames : options.frames;
            engine::HeadlessDriver::Run(world, frames,
                                        options.stats ? printStats : std::function<void(int)>{});
        } else {
            engine::WindowOptions window;
            window.width = options.windowWidth;
            window.height = options.windowHeight;
            engine::LoopOptions loop;
            loop.frames = options.frames;
            loop.screenshotPath = options.screenshot;
            if (options.stats) loop.afterFrame = printStats;
            status = engine::GameLoop::RunInWindow(world, window, loop);
        }
    }
    game::SetPlayerStore(nullptr);
    return status;
}

}  // namespace app
