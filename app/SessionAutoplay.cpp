#include "app/SessionAutoplay.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/AutoplayLine.h"
#include "app/DataPaths.h"
#include "content/GameContent.h"
#include "content/scenes/LevelRunReporter.h"
#include "content/scenes/LevelScene.h"
#include "content/scenes/PlaceholderAdScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/ScreenTransition.h"
#include "engine/services/LocalAds.h"
#include "engine/services/Services.h"
#include "engine/store/KeyValueStore.h"
#include "game/debug/AutoplayBot.h"
#include "game/debug/FlowBot.h"
#include "game/match/BallsCountdown.h"
#include "game/match/MainScene.h"
#include "game/menu/SmallCoin.h"
#include "game/planet/Level.h"
#include "game/shooting/PropellerMissile.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "game/state/SceneNames.h"

namespace app {

namespace {

using engine::Object;
namespace SceneNames = game::SceneNames;

// After a tap the session lets the game answer before it looks for the next control.
constexpr int kTapPauseFrames = 20;
// A screen is tapped once it has been up this long (its pop-in has run).
constexpr int kSettleFrames = 30;
// A tap on the won screen's Continue that starts no scene change within this long is tried again.
constexpr int kContinueAnswerFrames = 120;
// A screen of the level whose control cannot be tapped for this long ends the session.
constexpr int kScreenPatienceFrames = 60 * 60;
// Free continues (a rewarded ad each) per attempt, when the coins do not allow one.
constexpr int kFreeContinuesPerAttempt = 1;

// The screens with one control that leads on.
bool IsSimpleScreen(std::string_view scene) {
    for (const char* name :
         {SceneNames::Menu, SceneNames::GemCreator, SceneNames::AdBreak, SceneNames::FullscreenTakeOver,
          SceneNames::PlanetCutscene, SceneNames::WarsonCutscene})
        if (scene == name) return true;
    return false;
}

// A screen that pops in is settled once it has grown to its full size.
bool Settled(const Object& screen) {
    return std::abs(screen.GetTransform().LocalScale().x - 1.0f) < 1e-3f;
}

class Session {
  public:
    Session(engine::World& world, const Options& options, std::ostream& out, std::ostream& err)
        : _world(world), _options(options), _out(out), _err(err) {}

    enum class State { Running, Done, Failed };

    // One step after every frame: follow the scene, play or tap on.
    State Step();
    int LevelsWon() const { return _won; }

  private:
    struct Attempt {
        bool active = false;
        int world = 0;
        int level = 0;
        int frames = 0;
        int freeContinues = 0;
        int wonScreenFrames = 0;
        int screenFrames = 0;        // frames on the continue screen since its last tap
        int continueTapFrames = -1;  // frames since the won screen's Continue was tapped; -1: not yet
        engine::Ref<content::LevelRunReporter> run;
        engine::Ref<game::AutoplayBot> bot;
        engine::Ref<game::MainScene> match;
        engine::Ref<game::Level> planet;
    };

    void EnterScene();
    void BeginAttempt();
    State PlayLevel();
    State OnContinueScreen(Object& screen);
    State OnWonScreen(Object& screen);
    bool HandleAd();
    void Report(const char* result, const std::optional<std::string>& next);
    bool TapNamed(std::string_view name, const Object* under = nullptr);
    State Fail(const std::string& message);

    engine::World& _world;
    const Options& _options;
    std::ostream& _out;
    std::ostream& _err;
    uint64_t _sceneSerial = 0;
    int _sceneFrames = 0;
    int _framesOutsideLevels = 0;
    int _tapPause = 0;
    int _won = 0;
    int _attemptsAtLevel = 0;
    int _attempts = 0;
    Attempt _attempt;
};

Session::State Session::Fail(const std::string& message) {
    _err << "pearlfall: autoplay: " << message << '\n';
    return State::Failed;
}

bool Session::TapNamed(std::string_view name, const Object* under) {
    Object* control = game::FlowBot::FindActive(_world, name, under);
    if (!control || !game::FlowBot::Tap(_world, *control)) return false;
    _tapPause = kTapPauseFrames;
    return true;
}

void Session::EnterScene() {
    _sceneSerial = _world.ActiveSceneSerial();
    _sceneFrames = 0;
    if (_attempt.active) {
        // The level scene went away without the session ending the attempt (nothing should do that).
        engine::Log::Warning(engine::Log::Cat("autoplay: the level at world ", _attempt.world, ", level ",
                                              _attempt.level, " left for '", _world.ActiveSceneName(),
                                              "' before it ended"));
        _attempt.active = false;
    }
    if (_world.ActiveSceneName() == content::LevelScene::kName) BeginAttempt();
}

void Session::BeginAttempt() {
    const game::GameManager* manager = game::GameManager::Instance();
    _attempt = Attempt{};
    _attempt.active = true;
    _attempt.world = manager ? manager->WorldIndex : 0;
    _attempt.level = manager ? manager->LevelIndex : 0;
    _attempt.run = _world.FindFirst<content::LevelRunReporter>(true);
    _attempt.bot = _world.FindFirst<game::AutoplayBot>(true);
    _attempt.match = _world.FindFirst<game::MainScene>(true);
    _attempt.planet = _world.FindFirst<game::Level>(true);
    if (content::LevelRunReporter* run = _attempt.run.Get()) {
        // Every attempt draws from its own seed: a retry does not replay the lost attempt shot for shot.
        run->hasPlaySeed = true;
        run->playSeed = _options.seed + _attempts;
        run->unlimitedBalls = _options.unlimited;
    }
    if (game::AutoplayBot* bot = _attempt.bot.Get()) {
        bot->aimsAtCore = !_options.unlimited;
        // The stock a session earns is spent as a player would spend it.
        bot->useSpecials = true;
    }
    game::PropellerMissile::launched = 0;
    ++_attempts;
    _framesOutsideLevels = 0;
}

bool Session::HandleAd() {
    const auto* screen = _world.FindFirst<content::PlaceholderAdScreen>(true);
    if (!screen || !screen->IsShowing()) return false;
    const auto* ads = dynamic_cast<const engine::LocalAds*>(&engine::Services::Ads());
    if (ads && ads->ShowingAd()) {
        const engine::LocalAds::ShowingAdInfo& ad = *ads->ShowingAd();
        // A rewarded ad pays only when watched to its end.
        if (ad.format == engine::IAds::Format::Rewarded && !ad.Finished()) return true;
    }
    if (_tapPause > 0) return true;
    if (screen->closeButton && TapNamed("Close", &screen->GetObject()) && ads && ads->ShowingAd())
        engine::Log::Info(engine::Log::Cat(
            "autoplay: closes the ",
            ads->ShowingAd()->format == engine::IAds::Format::Rewarded ? "rewarded ad" : "interstitial",
            " after ", ads->ShowingAd()->elapsed, " s"));
    return true;
}

void Session::Report(const char* result, const std::optional<std::string>& next) {
    const game::GameManager* manager = game::GameManager::Instance();
    const game::AutoplayBot* bot = _attempt.bot.Get();
    const content::LevelRunReporter* run = _attempt.run.Get();
    const game::MainScene* match = _attempt.match.Get();
    const game::Level* planet = _attempt.planet.Get();
    nlohmann::ordered_json line =
        AutoplayLine(_attempt.world, _attempt.level, result, bot, run ? run->pearls() : 0, _attempt.frames);
    line["type"] = planet && planet->LevelConfig
                       ? std::string(game::LevelConfig::LevelTypeName(planet->LevelConfig->levelType))
                       : std::string("Unknown");
    line["continues"] = match ? match->continuesUsed : 0;
    line["coinsAfter"] = manager ? manager->Coins : 0;
    line["levelIndexAfter"] = manager ? manager->LevelIndex : 0;
    line["levelCountAfter"] = manager ? manager->LevelCount : 0;
    line["worldIndexAfter"] = manager ? manager->WorldIndex : 0;
    if (next)
        line["next"] = *next;
    else
        line["next"] = nullptr;
    _out << line.dump() << '\n';
    _out.flush();
    _attempt.active = false;
}

Session::State Session::OnContinueScreen(Object& screen) {
    if (!Settled(screen)) return State::Running;
    if (++_attempt.screenFrames > kScreenPatienceFrames)
        return Fail("the continue screen's buttons could not be tapped");
    game::MainScene* match = _attempt.match.Get();
    if (match && match->CanAffordContinue()) {
        if (TapNamed("ContinueButton", &screen)) _attempt.screenFrames = 0;
        return State::Running;
    }
    // The free continue is offered while a rewarded ad is ready.
    if (_attempt.freeContinues < kFreeContinuesPerAttempt &&
        game::FlowBot::FindActive(_world, "ContinueFreeButton", &screen)) {
        if (TapNamed("ContinueFreeButton", &screen)) {
            ++_attempt.freeContinues;
            _attempt.screenFrames = 0;
        }
        return State::Running;
    }
    // No continue to be had: give up, and the level starts again.
    if (!TapNamed("GiveUpButton", &screen)) return State::Running;
    Report("out_of_balls", std::nullopt);
    if (++_attemptsAtLevel >= _options.sessionAttempts)
        return Fail(engine::Log::Cat("the level at world ", _attempt.world, ", level ", _attempt.level,
                                     " was lost ", _attemptsAtLevel, " times in a row"));
    return State::Running;
}

Session::State Session::OnWonScreen(Object& screen) {
    if (_attempt.continueTapFrames >= 0) {
        ++_attempt.continueTapFrames;
        const auto* transition = _world.FindSystem<engine::ScreenTransition>();
        if (transition && !transition->SceneToLoad().empty()) {
            Report("won", transition->SceneToLoad());
            ++_won;
            _attemptsAtLevel = 0;
            return _won >= _options.sessionLevels ? State::Done : State::Running;
        }
        if (_attempt.continueTapFrames < kContinueAnswerFrames) return State::Running;
        _attempt.continueTapFrames = -1;  // the tap went nowhere: tap again
    }
    if (++_attempt.wonScreenFrames > kScreenPatienceFrames)
        return Fail("the won screen's Continue could not be tapped");
    // The ball countdown and the coins it pays out run their course before the player goes on.
    const game::BallsCountdown* countdown = _world.FindFirst<game::BallsCountdown>();
    if (!Settled(screen) || _attempt.wonScreenFrames < kSettleFrames ||
        (countdown && countdown->IsCounting()) || _world.FindFirst<game::SmallCoin>())
        return State::Running;
    if (TapNamed("ContinueButton", &screen)) _attempt.continueTapFrames = 0;
    return State::Running;
}

Session::State Session::PlayLevel() {
    if (!_attempt.active) return State::Running;  // given up; the level is on its way back
    if (!_attempt.run || !_attempt.bot) return Fail("the level scene has no run reporter or bot");
    if (Object* won = game::FlowBot::FindActive(_world, "WonScreen")) return OnWonScreen(*won);
    Object* continueScreen = game::FlowBot::FindActive(_world, "ContinueScreen");
    // Frames of play: the level's screens do not count.
    if (!continueScreen) ++_attempt.frames;
    const int limit = _options.frames >= 0 ? _options.frames : kSessionLevelFrameLimit;
    if (_attempt.frames > limit) {
        Report("timeout", std::nullopt);
        return Fail(engine::Log::Cat("the level at world ", _attempt.world, ", level ", _attempt.level,
                                     " was still being played after ", limit, " frames"));
    }
    if (_tapPause > 0) return State::Running;
    if (continueScreen) return OnContinueScreen(*continueScreen);
    return State::Running;
}

Session::State Session::Step() {
    if (_world.ActiveSceneSerial() != _sceneSerial) EnterScene();
    ++_sceneFrames;
    const std::string& scene = _world.ActiveSceneName();
    const bool inLevel = scene == content::LevelScene::kName;
    if (!_attempt.active && ++_framesOutsideLevels > kSessionStuckFrames)
        return Fail(
            engine::Log::Cat("no level was played for ", kSessionStuckFrames, " frames (in '", scene, "')"));
    if (_tapPause > 0) --_tapPause;
    if (HandleAd()) return State::Running;
    if (inLevel) return PlayLevel();
    if (_tapPause > 0) return State::Running;
    const auto* transition = _world.FindSystem<engine::ScreenTransition>();
    if (transition && transition->IsPlaying()) return State::Running;
    if (scene == SceneNames::EndOfWorlds) {
        engine::Log::Info(engine::Log::Cat("autoplay: the game is over after ", _won, " levels won"));
        return State::Done;
    }
    if (_sceneFrames < kSettleFrames) return State::Running;
    if (scene == content::kBootScene) {
        // The welcome screen of the very first start leads into the game.
        if (Object* welcome = game::FlowBot::FindActive(_world, "WelcomeScreen"))
            TapNamed("Continue", welcome);
        return State::Running;
    }
    if (IsSimpleScreen(scene)) {
        TapNamed("Continue");
        return State::Running;
    }
    return Fail("the session reached the scene '" + scene + "', which it cannot leave");
}

}  // namespace

int RunSessionAutoplay(const Options& options, const std::string& shippedDataDir, std::ostream& out,
                       std::ostream& err) {
    engine::Dev::SetAuthoringEnvironment(options.dev);
    content::GameContent gameContent = content::GameContent::Load(shippedDataDir);
    if (!gameContent.usable) {
        err << "pearlfall: the game data in " << shippedDataDir << " is not usable (see the lines above)\n";
        return 1;
    }
    // Without a data folder the session starts from a fresh save that goes away with it; with one it
    // plays on from the save there and saves into it as the game does.
    engine::KeyValueStore store;
    std::filesystem::path playerDir;
    if (options.dataDir.empty()) {
        store.Open(":memory:");
    } else {
        playerDir = PlayerDataDirectory(options.dataDir);
        if (playerDir.empty() || !store.Open((playerDir / "save.db").string())) {
            err << "pearlfall: --data-dir: cannot use the folder '" << options.dataDir << "'\n";
            return 1;
        }
    }
    game::SetPlayerStore(&store);
    content::ConfigureLocalServices(gameContent, playerDir);
    const bool wasPlayedByBot = content::LevelScene::playedByBot;
    content::LevelScene::playedByBot = true;
    content::LevelScene::screenShortcut = options.levelScreen;

    int status = 0;
    {
        engine::World world;
        content::RegisterScenes(world, gameContent);
        world.LoadSceneNow(content::kBootScene);
        game::GameManager* manager = world.FindFirst<game::GameManager>();
        if (!manager) {
            err << "pearlfall: the game state did not start\n";
            status = 1;
        } else {
            for (const auto& [type, count] : options.give) manager->AddToSpecialBallCount(type, count);
            Session session(world, options, out, err);
            Session::State state = Session::State::Running;
            while (state == Session::State::Running) {
                world.Frame(engine::HeadlessDriver::kFrameSeconds);
                state = session.Step();
            }
            if (state == Session::State::Failed) status = 1;
            if (state == Session::State::Done && session.LevelsWon() < options.sessionLevels)
                err << "pearlfall: autoplay: the game ended after " << session.LevelsWon() << " of "
                    << options.sessionLevels << " levels\n";
        }
        // The player leaves: the game pauses, and saves.
        world.Shutdown();
    }
    content::LevelScene::playedByBot = wasPlayedByBot;
    game::SetPlayerStore(nullptr);
    return status;
}

}  // namespace app
