#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/DataPaths.h"
#include "app/FontWarmUp.h"
#include "content/GameContent.h"
#include "content/scenes/AdBreakScene.h"
#include "content/scenes/LevelScene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundBankPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AudioDriverHold.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenTransition.h"
#include "engine/render/TextRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/AdManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/shooting/BallShooter.h"
#include "game/state/GameManager.h"
#include "game/state/Loader.h"
#include "game/state/PlayerStore.h"
#include "game/state/SceneNames.h"

namespace app {

namespace {

// Without a window, and without a frame count, the game runs this long.
constexpr int kDefaultHeadlessFrames = 120;

// Taken while the program is loaded, before main: the start the startup times count from.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart)
        .count();
}

// When the first frame was drawn and when a level first took input: the level scene is active, its
// launcher is playing with a ball ready, and no transition covers the picture.
struct StartupTimes {
    double firstFrameMs = -1;
    double levelSceneMs = -1;  // the level scene is built
    double levelReadyMs = -1;

    void AfterFrame(engine::World& world) {
        if (firstFrameMs < 0) firstFrameMs = MillisecondsSinceStart();
        if (levelReadyMs >= 0 || world.ActiveSceneName() != game::SceneNames::Main) return;
        if (levelSceneMs < 0) levelSceneMs = MillisecondsSinceStart();
        const auto* transition = world.FindSystem<engine::ScreenTransition>();
        if (transition && transition->Coverage() > 0.0f) return;
        const auto* launcher = world.FindFirst<game::BallShooter>();
        if (launcher && launcher->isPlaying && launcher->CurrentBall())
            levelReadyMs = MillisecondsSinceStart();
    }
    void Print() const {
        std::printf("{\"first_frame_ms\":%.1f,\"level_scene_ms\":%.1f,\"level_ready_ms\":%.1f}\n",
                    firstFrameMs, levelSceneMs, levelReadyMs);
    }
};

// What the first frame writes: the texts of the scene's active text objects in the default font.
std::vector<std::string> FirstTexts(const engine::World& world) {
    std::vector<std::string> texts;
    for (const engine::TextRenderer* t : world.FindAll<engine::TextRenderer>())
        if (!t->font) texts.push_back(t->text);
    return texts;
}

// What the screens after the first one will write: numbers, and the texts of the player's language.
std::vector<std::string> LaterTexts(const game::GameManager* manager) {
    std::vector<std::string> texts{"0123456789"};
    const game::LocalizationManager* locale = manager ? manager->LocalizationManager.get() : nullptr;
    if (const game::LocalizationData* table = locale ? locale->Data() : nullptr)
        for (const auto& [key, cells] : table->GetEntries()) texts.push_back(locale->GetText(key));
    return texts;
}

// The game's sound: a mixer on the audio device (silence when there is none) and the synthesised bank
// the feedback steps play from.
struct GameAudio {
    // SDL's audio stays up for the whole session; declared first, so it is let go after the mixer.
    std::optional<engine::AudioDriverHold> driver;
    engine::AudioMixer mixer;
    engine::SoundBank bank{mixer.SampleRate()};
    std::unique_ptr<engine::SoundBankPlayer> player;

    void Start() {
        if (player) return;
        driver.emplace();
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
    content::LevelScene::screenShortcut = options.levelScreen;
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
    content::ConfigureLocalServices(gameContent,
                                    options.world && options.dataDir.empty()
                                        ? std::filesystem::path()
                                        : std::filesystem::path(PlayerDataDirectory(options.dataDir)));

    GameAudio audio;
    const bool withSound = !options.headless && options.screenshot.empty();
    if (withSound)
        content::AdBreakScene::stopAndFreeAllSounds = [&audio] {
            if (audio.player) audio.player->StopAndFreeAll();
        };

    int status = 0;
    {
        engine::World world;
        content::RegisterScenes(world, gameContent);
        const std::string first = options.scene.empty() ? content::kBootScene : options.scene;
        if (!world.HasScene(first)) {
            std::fprintf(stderr, "pearlfall: --scene: there is no scene named '%s'\n", first.c_str());
            content::AdBreakScene::stopAndFreeAllSounds = nullptr;
            game::SetPlayerStore(nullptr);
            return 2;
        }
        world.LoadSceneNow(content::kBootScene);
        auto* manager = world.FindFirst<game::GameManager>();
        if (manager) {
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
        // The boot scene's loader leads on by itself. A named scene (or a chosen level) is opened
        // directly instead; the ad service is started all the same, as the loader would have.
        std::string next = options.scene;
        if (next.empty() && options.world) next = game::SceneNames::Main;
        if (!next.empty() && next != content::kBootScene) {
            if (auto* loader = world.FindFirst<game::Loader>()) loader->GetObject().SetActive(false);
            if (auto* ads = world.FindFirst<Kettlewick::AdManager>(true)) ads->Init();
            world.LoadSceneNow(next);
        }
        // The boot scene plays no sound: the mixer opens, and the sound bank starts synthesising on its
        // thread, once the boot scene's first frame is up, so neither holds back the first picture. A
        // scene opened directly may play sound in its first frame, so it gets it before.
        const bool soundAfterFirstFrame = next.empty() || next == content::kBootScene;
        if (withSound && !soundAfterFirstFrame) audio.Start();

        StartupTimes startup;
        auto afterFrame = [&](int frame) {
            if (options.stats)
                std::printf(
                    "%s\n",
                    world.GetSystem<engine::RenderSystem>().LastFrameStats().ToJsonLine(frame).c_str());
            if (options.startupTimes) startup.AfterFrame(world);
            if (withSound && frame == 1) audio.Start();
        };
        const bool perFrame = options.stats || options.startupTimes;
        if (options.headless) {
            world.GetSystem<engine::RenderSystem>();  // draws through the null device, for --stats
            const int frames = options.frames < 0 ? kDefaultHeadlessFrames : options.frames;
            engine::HeadlessDriver::Run(world, frames, perFrame ? afterFrame : std::function<void(int)>{});
        } else {
            engine::WindowOptions window;
            window.width = options.windowWidth;
            window.height = options.windowHeight;
            engine::LoopOptions loop;
            loop.frames = options.frames;
            loop.screenshotPath = options.screenshot;
            loop.afterFrame = afterFrame;
            // The glyphs are made while the window and its graphics context open, which keeps this
            // thread in the driver meanwhile; the first frame takes the font back.
            FontWarmUp glyphs([] { return engine::Font::Default(); }, FirstTexts(world),
                              LaterTexts(world.FindFirst<game::GameManager>()));
            loop.beforeFirstFrame = [&glyphs] { glyphs.Finish(); };
            status = engine::GameLoop::RunInWindow(world, window, loop);
        }
        if (options.startupTimes) startup.Print();
    }
    content::AdBreakScene::stopAndFreeAllSounds = nullptr;
    game::SetPlayerStore(nullptr);
    return status;
}

}  // namespace app
