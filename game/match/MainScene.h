#pragma once
// The controller of the level scene: it sets the scene up for the level's type, starts the launcher
// once the planet is built, keeps the hit streak that reveals the core, counts the collected bubbles
// as pearls, decides when the player is out of balls, sells continues, brings satellites on the drawn
// shot numbers and a rescue satellite to a struggling player, and closes the won level.
//
// It is a singleton of its scene only (not persistent): the next level scene makes its own.
//
// Content fills the fields on an inactive object and then activates it: the channels are subscribed
// on creation. A channel left empty is the registry's (or the game state's) shared one.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/services/IAnalytics.h"
#include "game/config/BallType.h"
#include "game/kettlewick/IntVariable.h"
#include "game/kettlewick/Singleton.h"
#include "game/shooting/SatelliteType.h"
#include "game/state/LevelResult.h"

namespace engine {
class Camera;
class FeedbackPlayer;
class Object;
class World;
}  // namespace engine

namespace game {

class BallShooter;
class Core;
class Funnel;
class Level;

class MainScene : public Kettlewick::Singleton<MainScene> {
  public:
    using ObjectChannel = std::shared_ptr<engine::EventChannel<engine::Object*>>;
    using Channel = std::shared_ptr<engine::EventChannel<>>;

    // How often the out-of-balls check runs, and how long after creation it stays quiet.
    static constexpr float kSlowCheckInterval = 2.05f;
    static constexpr float kOutOfBallsGrace = 1.5f;
    // The launcher wakes this long after the controller starts (plus a tutorial's own delay).
    static constexpr float kLauncherDelay = 0.2f;
    static constexpr float kAfterBuildDelay = 0.5f;
    static constexpr float kContinueResumeDelay = 0.5f;
    static constexpr float kCoreHideDelay = 0.5f;
    // A continue brings this many balls.
    static constexpr int kContinueBalls = 5;
    // Hit feedback by the zone's build-time size: above these, medium and long.
    static constexpr int kMediumHitSize = 30;
    static constexpr int kLongHitSize = 80;
    // The start satellite comes with this chance, the rescue satellite with this one.
    static constexpr float kStartSatelliteChance = 0.75f;
    static constexpr float kRescueSatelliteChance = 0.3f;
    // The count-up display keeps this far (pixels) from the side edges and out of this top share.
    static constexpr float kCountUpSideMargin = 150.0f;
    static constexpr float kCountUpTopShare = 0.22f;

    // What kind a satellite template makes. The satellites' templates belong to content, which tells;
    // without it no template counts as a star.
    static inline std::function<std::optional<SatelliteType>(const engine::Template&)> satelliteTypeOf;
    // What kind of ball a ball template makes (content tells), for the forced ball of a level.
    static inline std::function<std::optional<BallType>(const engine::Template&)> ballTypeOf;

    // ---- fields, in declaration order ----
    bool firstTouch = false;
    std::shared_ptr<Kettlewick::IntVariable> levelScore = std::make_shared<Kettlewick::IntVariable>();
    std::shared_ptr<Kettlewick::IntVariable> consecutiveHits = std::make_shared<Kettlewick::IntVariable>();
    Channel onStartPlaying = std::make_shared<engine::EventChannel<>>("onStartPlaying");
    ObjectChannel onColorZoneHit;
    ObjectChannel onColorZoneMiss;
    ObjectChannel onColorZoneHitIndirect;
    Channel onLevelComplete;
    Channel onMissEvent;
    Channel coreActivateEvent = std::make_shared<engine::EventChannel<>>("coreActivateEvent");
    Channel coreDeActivateEvent = std::make_shared<engine::EventChannel<>>("coreDeActivateEvent");
    Channel onShootEvent;  // empty: the launcher's own
    engine::Ref<engine::Object> bonusCoinCounterUI;
    engine::Ref<engine::Object> uiRoot;
    engine::Ref<engine::FeedbackPlayer> winFeedback;
    engine::Ref<Level> _level;
    engine::Ref<BallShooter> _ballShooter;
    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::Object> uiCore;
    float lastUpdateLessTime = 0.0f;
    float _startTime = 0.0f;
    engine::Ref<Funnel> funnel;
    LevelResult _levelResult;
    engine::Ref<engine::Object> startTransition;
    int continuesUsed = 0;
    int _shotCount = 0;
    bool _rescueSatelliteSpawned = false;
    engine::Ref<engine::Object> specialBallsBar;
    engine::Ref<engine::FeedbackPlayer> musicPlayerFeedback;
    engine::Ref<engine::FeedbackPlayer> onHitShortFeedback;
    engine::Ref<engine::FeedbackPlayer> onHitMediumFeedback;
    engine::Ref<engine::FeedbackPlayer> onHitLongFeedback;
    engine::Ref<engine::FeedbackPlayer> onHitShortFeedbackAndroid;
    engine::Ref<engine::FeedbackPlayer> onHitMediumFeedbackAndroid;
    engine::Ref<engine::FeedbackPlayer> onHitLongFeedbackAndroid;
    engine::Ref<engine::FeedbackPlayer> onWrongHitFeedback;
    engine::Ref<engine::FeedbackPlayer> onMissFeedback;
    engine::Ref<engine::FeedbackPlayer> onColorZoneHitWithRocks;

    MainScene() { persistent = false; }

    // ---- operations ----
    void OnLevelComplete();
    int GetContinuePrice() const;
    bool CanAffordContinue() const;
    void ContinuePlayingForCoins() { ContinuePlaying(true); }
    void ContinuePlayingFree() { ContinuePlaying(false); }
    void ContinuePlaying(bool useCoins);
    void CollectBubble(const engine::Color& color);
    void SpawnSatellite();
    Level* getLevel() const;

    // The price of the n-th continue after `continuesUsed` continues: base × 2^continuesUsed, in 64
    // bits and capped at the largest int, so no number of continues turns the price negative.
    static int ContinuePrice(int basePrice, int continuesUsed);

    // The record being filled (the game state gets a copy when the level is won).
    const LevelResult& Result() const { return _levelResult; }

    // ---- handlers ----
    void OnZoneHit(engine::Object* zoneObject);
    void OnZoneHitIndirect(engine::Object* zoneObject);
    void OnZoneMiss(engine::Object* zoneObject);
    void OnShieldHit();
    void OnMiss();
    void OnCoreActivate();
    void OnShoot();
    void OnSpecialBallSelected(const engine::Template& ballTemplate);
    void OnSpecialBallUndo();
    void CheckRescueSatellite();
    void RaiseOutOfBalls();
    // The out-of-balls check the controller runs every kSlowCheckInterval.
    void SlowCheck();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    void Subscribe();
    void AfterBuild();
    void StartLauncher();
    void SetUpSpecialBallsBar();
    void PlayMusic();
    void PlaceCountUp(engine::Object& display, const engine::Vec3& directHitPosition) const;
    void SetCoreShown(bool shown) const;
    bool CoreShown() const;
    bool CoreHit() const;
    bool NoStar() const;
    int CoreActivateHits() const;
    int BallsLeft() const;
    bool AnyBallObject() const;
    int ZonesNotExploded() const;
    void SendProgression(engine::IAnalytics::Progression status) const;
};

}  // namespace game
