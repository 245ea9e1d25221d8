/*
 * Runs one level from start to win or loss. OnCreate fills the event channels and subscribes,
 * OnStart sets up the scene and puts the launcher to sleep, and timers later wake it and run
 * AfterBuild. During play the events for shots, hits and misses drive the streak, the core, the
 * satellites and the result. Running out of balls is noticed both by these handlers and by a slow
 * periodic check, and both go through RaiseOutOfBalls. ContinuePlaying reopens a lost level;
 * OnLevelComplete stores the result and advances the progress.
 */
#include "game/match/MainScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HoldingPauseFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/input/Input.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/TextRenderer.h"
#include "engine/services/IAnalytics.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "game/match/GameTopBarUI.h"
#include "game/match/HitCountUpUI.h"
#include "game/match/InGameTutorial.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/Level.h"
#include "game/planet/PropellerMissiles.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/shooting/ColorBomb.h"
#include "game/shooting/ColorSwitcher.h"
#include "game/shooting/Funnel.h"
#include "game/shooting/Satellite.h"
#include "game/shooting/Shield.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace game {

namespace {

void Play(const engine::Ref<engine::FeedbackPlayer>& feedback) {
    if (engine::FeedbackPlayer* f = feedback.Get()) f->Play();
}

std::string WorldLabel(const GameManager& manager) {
    return "World " + std::to_string(manager.WorldIndex);
}
std::string LevelLabel(const GameManager& manager) {
    return "Level" + std::to_string(manager.LevelIndex);
}

ColorZone* ZoneOf(engine::Object* zoneObject) {
    return zoneObject ? zoneObject->GetComponent<ColorZone>() : nullptr;
}

std::string ZoneName(engine::Object* zoneObject) {
    return zoneObject ? zoneObject->name : std::string("(none)");
}

int BuildSize(const ColorZone& zone) {
    return static_cast<int>(zone.bubblePositions.size());
}

// A missing level or configuration counts as a normal level, so callers need no null test.
LevelConfig::LevelType TypeOf(const Level* level) {
    return level && level->LevelConfig ? level->LevelConfig->levelType : LevelConfig::LevelType::Normal;
}

}  // namespace

// The price doubles with each continue already used: a base of 100 gives 100, 200, then 400. A
// base of 0 or less makes continues free.
int MainScene::ContinuePrice(int basePrice, int used) {
    if (basePrice <= 0) return 0;
    // Past 62 doublings even a price of 1 is beyond any int.
    if (used >= 62) return INT_MAX;
    // Widened to 64 bits before the shift, so a price beyond int is still seen and capped: 1000000
    // after 12 continues would be 4096000000 and becomes INT_MAX.
    const int64_t price = static_cast<int64_t>(basePrice) << std::max(0, used);
    return price > INT_MAX ? INT_MAX : static_cast<int>(price);
}

// ---------------------------------------------------------------------------------------------------
// Creation and start

void MainScene::OnCreate() {
    Singleton::OnCreate();
    // A duplicate stops here, before it can reset the score or subscribe a second time; OnStart
    // makes the same test.
    if (IsDuplicate) return;
    levelScore->Value = 0;
    continuesUsed = 0;

    Index& index = Index::instance();
    // A channel set by content is kept and the registry fills only the empty ones. This has to
    // come before Subscribe, which skips channels that are still null.
    if (!onColorZoneHit) onColorZoneHit = index.onColorZoneHit;
    if (!onColorZoneMiss) onColorZoneMiss = index.onColorZoneMiss;
    if (!onColorZoneHitIndirect) onColorZoneHitIndirect = index.onColorZoneIndirectHit;
    if (!onMissEvent) onMissEvent = index.onMissEvent;
    if (!onLevelComplete)
        if (GameManager* manager = GameManager::Instance()) onLevelComplete = manager->onLevelComplete;
    Subscribe();

    // A scene without a level gets one under the controller, so OnStart can look it up like any
    // other.
    if (!GetWorld().FindFirst<Level>(true)) {
        engine::Object* levelObject = GetWorld().CreateObject("Level", &GetTransform());
        levelObject->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
        levelObject->AddComponent<Level>();
    }

    // The out-of-balls grace and the first slow check are both measured from this moment.
    _startTime = engine::Time::Now();
    lastUpdateLessTime = _startTime;
    if (engine::Object* ui = GetWorld().FindByTag(engine::PointerDispatcher::kUICameraTag))
        _uiCamera = ui->GetComponent<engine::Camera>();
    if (!funnel) funnel = GetWorld().FindFirst<Funnel>(true);
    _levelResult = LevelResult{};
    _shotCount = 0;

    if (!engine::Dev::IsAuthoringEnvironment())
        if (engine::Object* transition = startTransition.Get()) transition->SetActive(true);

    if (onHitShortFeedbackAndroid) onHitShortFeedback = onHitShortFeedbackAndroid;
    if (onHitMediumFeedbackAndroid) onHitMediumFeedback = onHitMediumFeedbackAndroid;
    if (onHitLongFeedbackAndroid) onHitLongFeedback = onHitLongFeedbackAndroid;
}

void MainScene::Subscribe() {
    // Every listener belongs to the controller: it goes with the scene.
    if (onColorZoneHit) onColorZoneHit->AddListener([this](engine::Object* o) { OnZoneHit(o); }, this);
    if (onColorZoneHitIndirect)
        onColorZoneHitIndirect->AddListener([this](engine::Object* o) { OnZoneHitIndirect(o); }, this);
    if (onColorZoneMiss) onColorZoneMiss->AddListener([this](engine::Object* o) { OnZoneMiss(o); }, this);
    Index::instance().shieldHitEvent->AddListener([this] { OnShieldHit(); }, this);
    if (onMissEvent) onMissEvent->AddListener([this] { OnMiss(); }, this);
    // OnZoneHit raises this event itself, and the core is then shown through this listener, the
    // same way as for any other raiser.
    coreActivateEvent->AddListener([this] { OnCoreActivate(); }, this);
    // The launcher's channel is taken when it is found at start, unless content named one.
    if (onShootEvent) onShootEvent->AddListener([this] { OnShoot(); }, this);
}

void MainScene::OnDisable() {
    // The parameter is generic because some channels carry an object and others carry nothing.
    const auto drop = [this](auto& channel) {
        if (channel) channel->RemoveListenersOf(this);
    };
    drop(onColorZoneHit);
    drop(onColorZoneHitIndirect);
    drop(onColorZoneMiss);
    drop(onMissEvent);
    drop(coreActivateEvent);
    drop(onShootEvent);
    // Tested first, so that leaving the scene does not ask for a registry that is not loaded.
    if (Index::IsLoaded()) {
        Index& index = Index::instance();
        index.shieldHitEvent->RemoveListenersOf(this);
        index.selectSpecialBallEvent->RemoveListenersOf(this);
        index.undoSpecialBallEvent->RemoveListenersOf(this);
    }
}

void MainScene::OnStart() {
    if (IsDuplicate) return;
    _level = GetWorld().FindFirst<Level>(true);
    _ballShooter = GetWorld().FindFirst<BallShooter>(true);
    // If content named a channel, Subscribe already listens to it; a second listener would count
    // each shot twice.
    if (!onShootEvent)
        if (BallShooter* shooter = _ballShooter.Get()) {
            onShootEvent = shooter->onShootEvent;
            onShootEvent->AddListener([this] { OnShoot(); }, this);
        }
    GameManager* manager = GameManager::Instance();
    Index& index = Index::instance();
    Level* level = _level.Get();
    const LevelConfig* config = level ? level->LevelConfig.get() : nullptr;
    const LevelConfig::LevelType type = TypeOf(level);
    const bool bonus = type == LevelConfig::LevelType::Bonus;
    const bool villain = type == LevelConfig::LevelType::Warson;

    // The sky: the villain's and the bonus level's own; every other level keeps its world's sky,
    // which the scene has already put on the level camera.
    if (bonus || villain) {
        const auto& sky = villain ? index.warsonLevelSkyMaterial : index.bonusLevelSkyMaterial;
        engine::Object* cameraObject = GetWorld().FindByTag("MainCamera");
        engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
        if (sky && camera)
            camera->skyMaterial = sky;
        else if (!sky)
            engine::Log::Warning(villain ? "MainScene: the registry has no villain level sky material."
                                         : "MainScene: the registry has no bonus level sky material.");
    }

    // Every level starts the bonus-coin counts again: the coins of an earlier bonus level must not
    // hide this level's won text.
    BonusLevelCoin::ResetCounters();
    if (bonus) {
        if (engine::Object* counter = bonusCoinCounterUI.Get()) counter->SetActive(true);
        // A bonus level's win sequence gets its extra pause by switching on a step that is part of
        // the feedback.
        if (engine::FeedbackPlayer* win = winFeedback.Get())
            if (auto* pause = win->FindStep<engine::HoldingPauseFeedback>("BonusPause")) pause->Active = true;
    }

    consecutiveHits->Value = 0;
    SendProgression(engine::IAnalytics::Progression::Start);

    // The launcher wakes after the tutorial's own delay, or after a moment.
    float launcherDelay = kLauncherDelay;
    // The tutorial's delay is added to the usual launcher delay, not put in its place.
    if (config && config->tutorialTemplate) {
        engine::Object* tutorial = GetWorld().Instantiate(config->tutorialTemplate);
        if (InGameTutorial* t = tutorial ? tutorial->GetComponent<InGameTutorial>() : nullptr)
            launcherDelay += t->delayBallShooterTime;
    }
    // While the launcher sleeps RaiseOutOfBalls also refuses to act, since it tests that the
    // object is active.
    if (BallShooter* shooter = _ballShooter.Get()) shooter->GetObject().SetActive(false);
    engine::Timers::After(launcherDelay, [this] { StartLauncher(); }, {.owner = this});

    if (level && !level->playIntro)
        if (engine::Object* intro = GetWorld().FindByName("Intro", true)) GetWorld().Destroy(intro);

    if (manager) {
        const WorldConfig& world = manager->GetWorld();
        // Decoration belongs to normal levels of a world; bonus and villain levels go without it.
        if (world.decorTemplate && !bonus && !villain)
            GetWorld().Instantiate(world.decorTemplate);
        else
            engine::Log::Info(engine::Log::Cat("MainScene: world ", manager->WorldIndex,
                                               " has no decoration template for this level."));
    }

    // Both listeners are in place before the bar is set up, so a choice made on it is heard.
    index.selectSpecialBallEvent->AddListener([this](engine::Template t) { OnSpecialBallSelected(t); }, this);
    index.undoSpecialBallEvent->AddListener([this] { OnSpecialBallUndo(); }, this);
    SetUpSpecialBallsBar();

    if (bonus)
        if (GameTopBarUI* topBar = GetWorld().FindFirst<GameTopBarUI>()) topBar->GetObject().SetActive(false);

    PlayMusic();
    // What depends on the finished planet waits for this timer, such as the shadow distance, which
    // reads the level's radius.
    engine::Timers::After(kAfterBuildDelay, [this] { AfterBuild(); }, {.owner = this});
}

void MainScene::StartLauncher() {
    if (BallShooter* shooter = _ballShooter.Get())
        shooter->GetObject().SetActive(true);
    else
        engine::Log::Warning("MainScene: the scene has no launcher; the level cannot be played.");
}

// Removes the bar when there is no game state, no special ball is unlocked, the level forces a
// ball or the level asks for no bar; otherwise shows it.
void MainScene::SetUpSpecialBallsBar() {
    engine::Object* bar = specialBallsBar.Get();
    GameManager* manager = GameManager::Instance();
    const Level* level = _level.Get();
    const LevelConfig* config = level ? level->LevelConfig.get() : nullptr;
    const bool forced = config && config->forceBallTemplate;
    if (!manager || !manager->IsAnySpecialBallsUnlocked() || forced ||
        (config && config->noSpecialBallsBar)) {
        // A forced special ball unlocks its type, with no stock of its own.
        if (forced && manager) {
            // The lookup function may be unset; the type is then unknown and only the warning
            // below follows.
            const std::optional<BallType> type =
                ballTypeOf ? ballTypeOf(config->forceBallTemplate) : std::nullopt;
            if (type)
                manager->AddToSpecialBallCount(*type, 0);
            else
                engine::Log::Warning(engine::Log::Cat("MainScene: the forced ball '",
                                                      config->forceBallTemplate.Name(),
                                                      "' is of no known kind; its type stays as it was."));
        }
        if (bar) GetWorld().Destroy(bar);
        return;
    }
    if (bar) bar->SetActive(true);
}

void MainScene::PlayMusic() {
    engine::FeedbackPlayer* music = musicPlayerFeedback.Get();
    if (!music) return;
    const LevelConfig::LevelType type = TypeOf(_level.Get());
    const Index& index = Index::instance();
    // A normal level picks no clip here, so the music player keeps the one it was set up with.
    const auto& clip = type == LevelConfig::LevelType::Bonus    ? index.bonusMusic
                       : type == LevelConfig::LevelType::Warson ? index.warsonMusic
                                                                : nullptr;
    if (clip)
        if (auto* sound = music->FindStep<engine::SoundFeedback>()) sound->clip = clip->Name();
    // Played after the clip has been exchanged, so a bonus or villain level starts with its own
    // music.
    music->Play();
}

void MainScene::AfterBuild() {
    engine::Log::Info("AFTER BUILD:");
    Level* level = _level.Get();
    const LevelConfig* config = level ? level->LevelConfig.get() : nullptr;
    // A list of start satellites is spawned in full and rules out the chance spawn, which applies
    // only when the list is empty.
    if (config && !config->startSatellites.empty()) {
        for (const engine::Template& satellite : config->startSatellites) GetWorld().Instantiate(satellite);
    } else if (config && config->satellitesInLevel > 0) {
        engine::Log::Info("SPAWN START SATELLITE?");
        if (engine::Random::Value() <= kStartSatelliteChance) SpawnSatellite();
    }
    if (TypeOf(level) == LevelConfig::LevelType::Warson) {
        const Index& index = Index::instance();
        if (index.warsonInLevelTemplate)
            GetWorld().Instantiate(index.warsonInLevelTemplate);
        else
            engine::Log::Warning("MainScene: the registry has no villain template for the villain level.");
    }
    if (GameManager* manager = GameManager::Instance(); manager && level) {
        engine::Object* cameraObject = GetWorld().FindByTag("MainCamera");
        const float cameraZ = cameraObject ? cameraObject->GetTransform().Position().z : 0.0f;
        // With the camera at z -20 and a radius of 5 this gives 28: the way to z 0, the radius
        // beyond it and 3 more as a margin.
        manager->SetShadowDistance(level->Radius() - cameraZ + 3.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// Every frame and the out-of-balls check

void MainScene::OnUpdate() {
    // A touch drives the pointer, so one test covers the mouse button and the finger.
    if (!firstTouch && engine::Input::PointerDown()) {
        firstTouch = true;
        onStartPlaying->Raise();
    }
    if (engine::Time::Now() - lastUpdateLessTime > kSlowCheckInterval) SlowCheck();
}

// Catches the losses that no event reports, such as a last ball that vanishes without hitting
// anything. It gives up while balls are left, a missile flies, a bomb works or a ball can still
// hit.
void MainScene::SlowCheck() {
    // Stamped before the early returns, so a check that finds nothing also waits the full interval
    // before the next.
    lastUpdateLessTime = engine::Time::Now();
    if (BallsLeft() > 0) return;
    engine::World& world = GetWorld();
    const bool missileFlying = PropellerMissiles::CountInScene(world) > 0;
    // A colour bomb at work may still clear the planet, whether or not a ball is in the air.
    const bool bombActive = ColorBomb::AnyActivated(world);
    if (!AnyBallObject()) {
        if (missileFlying || bombActive) return;
        RaiseOutOfBalls();
        return;
    }
    // A ball object may linger after its shot is spent, so what counts is whether one can still
    // hit; a single such ball postpones the loss.
    for (const Ball* ball : world.FindAll<Ball>())
        if (ball->isActiveAndReadyToHit) return;
    if (missileFlying || bombActive) return;
    RaiseOutOfBalls();
}

// The single gate for losing: each path that suspects the end calls this, and the tests here
// decide. It refuses during the opening grace, on a completed level, while the launcher is
// missing, stopped or asleep, and when no zone is left to explode.
void MainScene::RaiseOutOfBalls() {
    if (engine::Time::Now() - _startTime < kOutOfBallsGrace) return;
    const Level* level = _level.Get();
    if (level && level->IsCompleted()) return;
    BallShooter* shooter = _ballShooter.Get();
    if (!shooter || !shooter->isPlaying || !shooter->GetObject().ActiveSelf()) return;
    if (ZonesNotExploded() == 0) return;
    SendProgression(engine::IAnalytics::Progression::Fail);
    // Cleared before the event goes out, so neither its listeners nor the next slow check can
    // report the same loss again. ContinuePlaying sets it once more.
    shooter->isPlaying = false;
    Index::instance().outOfBallsEvent->Raise();
}

// ---------------------------------------------------------------------------------------------------
// Shots, satellites and the streak

void MainScene::OnShoot() {
    // Counted before the lookup, so the level's list is numbered from 1: an entry of 3 spawns a
    // satellite with the third shot. A number listed twice still spawns one.
    ++_shotCount;
    const Level* level = _level.Get();
    if (!level) return;
    if (std::find(level->satelliteShots.begin(), level->satelliteShots.end(), _shotCount) !=
        level->satelliteShots.end()) {
        engine::Log::Info(engine::Log::Cat("SPAWN SAT: ", _shotCount));
        SpawnSatellite();
    }
}

// Picks evenly among the entries of the world's list, so a template listed twice is twice as
// likely.
void MainScene::SpawnSatellite() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    const bool coreShown = CoreShown();
    std::vector<engine::Template> candidates;
    for (const engine::Template& t : manager->GetWorld().satelliteTemplates) {
        if (!t) continue;
        const std::optional<SatelliteType> type = satelliteTypeOf ? satelliteTypeOf(t) : std::nullopt;
        // Once the core is shown the Star kind is left out. A template whose kind is unknown stays
        // in the draw.
        if (coreShown && type == SatelliteType::Star) continue;
        candidates.push_back(t);
    }
    if (candidates.empty()) {
        engine::Log::Warning(engine::Log::Cat("MainScene: world ", manager->WorldIndex, " has no ",
                                              coreShown ? "non-Star " : "", "satellite template."));
        return;
    }
    GetWorld().Instantiate(candidates[engine::Random::Int(0, static_cast<int>(candidates.size()))]);
}

// Extends the streak, opens the core when the streak is long enough, shows the count-up and
// records the zone for the result.
void MainScene::OnZoneHit(engine::Object* zoneObject) {
    engine::Log::Info("HIT ZONE: " + ZoneName(zoneObject));
    ColorZone* zone = ZoneOf(zoneObject);
    if (!zone) return;
    Level* level = _level.Get();
    ++consecutiveHits->Value;
    // Tested for equality so that the event goes out once per streak: with 5 hits needed the fifth
    // raises it and the sixth does not. A miss sets the streak to 0, and it can then happen again.
    if (level && consecutiveHits->Value == level->coreActivateHits &&
        level->CalculateMinimumNumberOfBallsNeededToFinish() >= 1)
        coreActivateEvent->Raise();

    // The same size feeds the count-up, the result and the choice of feedback.
    const int size = BuildSize(*zone);
    if (const engine::Template& countUp = Index::instance().countUpHitUITemplate) {
        if (engine::Object* display = GetWorld().Instantiate(countUp)) {
            if (HitCountUpUI* ui = display->GetComponent<HitCountUpUI>()) ui->Go(size);
            PlaceCountUp(*display, zone->DirectHitPosition);
        }
    }
    _levelResult.AddColorPearlPair(zone->color, size);

    // The limits themselves belong to the smaller step: a zone of exactly kMediumHitSize plays the
    // short feedback.
    if (size > kLongHitSize)
        Play(onHitLongFeedback);
    else if (size > kMediumHitSize)
        Play(onHitMediumFeedback);
    else
        Play(onHitShortFeedback);
    CheckRescueSatellite();
}

// Places the display along the screen direction from the planet's centre toward the hit, keeps it
// inside the screen and tilts it a little that way. Without a UI camera or a level it stays where
// it was created.
void MainScene::PlaceCountUp(engine::Object& display, const engine::Vec3& directHitPosition) const {
    engine::Camera* ui = _uiCamera.Get();
    const Level* level = _level.Get();
    if (!ui || !level) return;
    engine::Object* mainObject = GetWorld().FindByTag("MainCamera");
    engine::Camera* main = mainObject ? mainObject->GetComponent<engine::Camera>() : nullptr;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const engine::Vec3 uiPosition = ui->GetTransform().Position();
    const engine::Vec3 levelPosition = level->GetTransform().Position();
    // The hit and the planet's centre, both as the UI sees them.
    const engine::Vec3 p = ui->WorldToScreenPoint(uiPosition + directHitPosition);
    const engine::Vec3 o = ui->WorldToScreenPoint(uiPosition + levelPosition);
    // The x is measured from the middle of the screen and the y from the planet's centre on
    // screen.
    engine::Vec2 u(p.x - w / 2.0f, p.y - o.y);
    const float length = glm::length(u);
    // A hit almost on the centre has no direction; zero avoids the division and leaves the display
    // in the middle.
    u = length < 0.00001f ? engine::Vec2(0.0f) : u / length;
    // The planet's radius on screen sets how far from the middle the display sits.
    const engine::Camera* radiusCamera = main ? main : ui;
    // This is the screen x of the planet's right edge, counted from the left of the screen: 800
    // gives a distance of 120 pixels.
    const float r =
        0.15f * radiusCamera->WorldToScreenPoint(levelPosition + engine::Vec3(level->Radius(), 0.0f, 0.0f)).x;
    // The upper limit is never allowed below the lower one, as it would be on a screen narrower
    // than two margins; std::clamp requires that order.
    const float x = std::clamp(u.x * r + w / 2.0f, kCountUpSideMargin,
                               std::max(kCountUpSideMargin, w - kCountUpSideMargin));
    float y = o.y + u.y * r;
    if (y > h - kCountUpTopShare * h) y = h - kCountUpTopShare * h;
    engine::Transform& t = display.GetTransform();
    t.SetPosition(ui->ScreenToWorldPoint(x, y, 0.0f));
    engine::Vec3 local = t.LocalPosition();
    // The conversion back to world space sets a depth of its own; the display is put back into its
    // parent's plane.
    local.z = 0.0f;
    t.SetLocalPosition(local);
    // Limited before and after the random spread: a direction of 45 degrees becomes 20 and draws
    // between 5 and 20, while 0 draws between -15 and 15.
    const float e = std::clamp(glm::degrees(std::atan2(u.y, u.x)), -20.0f, 20.0f);
    const float angle = engine::Random::Real(std::max(e - 15.0f, -20.0f), std::min(e + 15.0f, 20.0f));
    t.SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, angle));
}

// A zone popped indirectly counts for the result but leaves the streak alone and gets no count-up
// or feedback.
void MainScene::OnZoneHitIndirect(engine::Object* zoneObject) {
    engine::Log::Info("ONZoneHitIndirect");
    if (const ColorZone* zone = ZoneOf(zoneObject))
        _levelResult.AddColorPearlPair(zone->color, BuildSize(*zone));
}

void MainScene::OnZoneMiss(engine::Object* zoneObject) {
    if (!NoStar()) {
        // Must come before the streak is set to 0, since a full streak is what tells that the core
        // was open.
        if (consecutiveHits->Value >= CoreActivateHits()) coreDeActivateEvent->Raise();
        // A core that has already been hit stays visible.
        if (!CoreHit()) SetCoreShown(false);
    }
    consecutiveHits->Value = 0;
    engine::Log::Info("MISSED ZONE: " + ZoneName(zoneObject));
    if (BallsLeft() > 0)
        CheckRescueSatellite();
    else if (!AnyBallObject())
        RaiseOutOfBalls();
    Play(onWrongHitFeedback);
}

void MainScene::OnShieldHit() {
    // As for a bounce: a level without a core to reveal has no core to hide.
    if (!NoStar()) {
        if (consecutiveHits->Value >= CoreActivateHits()) coreDeActivateEvent->Raise();
        if (!CoreHit()) SetCoreShown(false);
    }
    consecutiveHits->Value = 0;
    if (BallsLeft() <= 0)
        RaiseOutOfBalls();
    else
        CheckRescueSatellite();
}

// Unlike a wrong zone or a shield hit, this leaves the streak and the core as they are.
void MainScene::OnMiss() {
    Play(onMissFeedback);
    if (BallsLeft() > 0 || CoreHit())
        CheckRescueSatellite();
    else if (!AnyBallObject())
        RaiseOutOfBalls();
}

void MainScene::OnCoreActivate() {
    SetCoreShown(true);
    // The event can come without a full streak; filling it here keeps the count in step with the
    // open core, so the next miss raises the deactivation.
    consecutiveHits->Value = CoreActivateHits();
}

void MainScene::OnSpecialBallSelected(const engine::Template& ballTemplate) {
    if (BallShooter* shooter = _ballShooter.Get()) shooter->ReplaceBall(ballTemplate);
}

void MainScene::OnSpecialBallUndo() {
    if (BallShooter* shooter = _ballShooter.Get()) shooter->UndoReplaceBall();
}

// Offers a satellite at most once per level to a player who is short of balls. The core must be
// hidden, the inner layer already broken, the world index 2 or more, and 2 to 4 balls left for a
// larger number of zones: 3 balls for 5 zones qualify, 3 for 3 do not.
void MainScene::CheckRescueSatellite() {
    if (CoreShown()) return;
    const Level* level = _level.Get();
    if (!level || level->IsInnerLayerIntact()) return;
    const GameManager* manager = GameManager::Instance();
    const int zones = ZonesNotExploded();
    const int balls = BallsLeft();
    if (balls < zones && balls > 1 && manager && manager->WorldIndex > 1 && balls <= 4 &&
        !_rescueSatelliteSpawned && engine::Random::Value() <= kRescueSatelliteChance) {
        // Set only after the draw succeeds, so a failed draw leaves the chance open for the next
        // hit or miss. It is set before the template is looked up, so a missing one is reported
        // once.
        _rescueSatelliteSpawned = true;
        if (const engine::Template& star = Index::instance().starActivateSatellite)
            GetWorld().Instantiate(star);
        else
            engine::Log::Warning("MainScene: the registry has no star-activate satellite for the rescue.");
    }
}

// ---------------------------------------------------------------------------------------------------
// Continues, pearls and the won level

int MainScene::GetContinuePrice() const {
    const GameManager* manager = GameManager::Instance();
    return manager ? ContinuePrice(manager->GetWorld().continuePrice, continuesUsed) : 0;
}

bool MainScene::CanAffordContinue() const {
    const GameManager* manager = GameManager::Instance();
    // Coins equal to the price are enough; without a game state no continue can be afforded.
    return manager && manager->Coins >= GetContinuePrice();
}

// Gives new balls after a loss, paid with coins or free. It does nothing while balls are left, so
// once the balls are refilled a repeated call does not charge again.
void MainScene::ContinuePlaying(bool useCoins) {
    if (BallsLeft() > 0) return;
    BallShooter* shooter = _ballShooter.Get();
    if (!shooter) return;
    if (useCoins) {
        GameManager* manager = GameManager::Instance();
        // Read before continuesUsed goes up, so the amount charged is the one the button showed.
        const int price = GetContinuePrice();
        if (!manager || manager->Coins < price) {
            engine::Log::Info("NOT ENOUGH MONEY!");
            return;
        }
        manager->Coins -= price;
    }
    shooter->ballsLeft->Value = kContinueBalls;
    shooter->GetObject().SetActive(true);
    // A free continue counts too and doubles the price of the next paid one.
    ++continuesUsed;
    // Play resumes after a delay. Until then isPlaying is still false, so no new loss can be
    // raised.
    engine::Timers::After(kContinueResumeDelay,
                          [this] {
                              // Fetched again through the reference, since the launcher may have
                              // gone during the delay.
                              BallShooter* s = _ballShooter.Get();
                              if (!s) return;
                              s->isPlaying = true;
                              if (ColorSwitcher* switcher = s->colorSwitcher.Get()) {
                                  // The parent is switched on as well, because an active child
                                  // under an inactive parent would stay hidden.
                                  if (engine::Transform* parent = switcher->GetTransform().Parent())
                                      parent->GetObject().SetActive(true);
                                  switcher->GetObject().SetActive(true);
                              }
                              if (engine::Object* counter = s->ballsLeftText.Get())
                                  if (auto* text = counter->GetComponent<engine::TextRenderer>()) {
                                      // The tween holds a reference instead of the pointer, so it
                                      // can outlive the text without touching it.
                                      engine::Ref<engine::TextRenderer> ref(text);
                                      engine::Tweens::ToAlpha(
                                          [ref] { return ref ? ref->color : engine::Color::White(); },
                                          [ref](const engine::Color& c) {
                                              if (ref) ref->color = c;
                                          },
                                          1.0f, 0.2f)
                                          .SetTarget(text);
                                  }
                              s->AddBall();
                          },
                          {.owner = this});
}

void MainScene::CollectBubble(const engine::Color&) {
    // This running count becomes TotalPearls when the level is won.
    ++levelScore->Value;
    if (Funnel* f = funnel.Get()) f->CollectBubble();
}

// Closes a won level: stops the launcher, hands the result to the game state, advances the
// progress and clears away what is still flying.
void MainScene::OnLevelComplete() {
    if (!CoreHit()) {
        engine::Ref<MainScene> self(this);
        engine::Timers::After(kCoreHideDelay,
                              [self] {
                                  if (self) self->SetCoreShown(false);
                              },
                              {.owner = this});
    }
    // From here on RaiseOutOfBalls refuses, so a won level cannot also be reported as lost.
    if (BallShooter* shooter = _ballShooter.Get()) shooter->isPlaying = false;
    GameManager* manager = GameManager::Instance();
    const Level* level = _level.Get();
    if (manager) {
        // A copy is completed and stored, so the controller's own tally stays as it was collected.
        LevelResult result = _levelResult;
        result.TotalPearls = levelScore->Value;
        result.LevelType = TypeOf(level);
        manager->LastLevelResult = result;
        if (level && level->LevelConfig && level->LevelConfig->menuTutorialTemplate)
            manager->activeMenuTutorial = level->LevelConfig->menuTutorialTemplate;
    }
    // Sent before NextLevel, because the labels are made from the current world and level indices.
    SendProgression(engine::IAnalytics::Progression::Complete);
    if (manager) manager->NextLevel(false);
    engine::Log::Info(engine::Log::Cat("LEVEL COMPLETE ", _levelResult.ColorPearlPairs.size()));
    // Inactive satellites are included, so none is left behind to be switched on later.
    for (Satellite* satellite : GetWorld().FindAll<Satellite>(true))
        GetWorld().Destroy(&satellite->GetObject());
    if (Shield* shield = GetWorld().FindFirst<Shield>(true)) shield->PlayOutro();
}

// ---------------------------------------------------------------------------------------------------
// Small reads

Level* MainScene::getLevel() const {
    return _level.Get();
}

// Does nothing when there is no level or it has no core.
void MainScene::SetCoreShown(bool shown) const {
    const Level* level = _level.Get();
    if (Core* core = level ? level->Core() : nullptr) core->GetObject().SetActive(shown);
}

bool MainScene::CoreShown() const {
    const Level* level = _level.Get();
    const Core* core = level ? level->Core() : nullptr;
    return core && core->GetObject().ActiveSelf();
}

bool MainScene::CoreHit() const {
    const Level* level = _level.Get();
    const Core* core = level ? level->Core() : nullptr;
    return core && core->isHit();
}

bool MainScene::NoStar() const {
    const Level* level = _level.Get();
    return level && level->LevelConfig && level->LevelConfig->noStar;
}

int MainScene::CoreActivateHits() const {
    const Level* level = _level.Get();
    return level ? level->coreActivateHits : 0;
}

int MainScene::BallsLeft() const {
    const BallShooter* shooter = _ballShooter.Get();
    // A missing launcher reads as no balls; RaiseOutOfBalls then stops on the missing launcher, so
    // no loss is reported.
    return shooter && shooter->ballsLeft ? shooter->ballsLeft->Value : 0;
}

bool MainScene::AnyBallObject() const {
    return GetWorld().FindFirst<Ball>() != nullptr;
}

int MainScene::ZonesNotExploded() const {
    int n = 0;
    // Inactive zones count as well, so a zone that is merely hidden still stands between the
    // player and the end of the level.
    for (const ColorZone* zone : GetWorld().FindAll<ColorZone>(true))
        if (!zone->Exploded) ++n;
    return n;
}

void MainScene::SendProgression(engine::IAnalytics::Progression status) const {
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    engine::Services::Analytics().ProgressionEvent(status, WorldLabel(*manager), LevelLabel(*manager));
}

}  // namespace game
