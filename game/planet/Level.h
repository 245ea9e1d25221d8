#pragma once
// The level: turns the current level's configuration into a planet and keeps it.
//
// On its first activation it picks or generates the configuration (always its own copy, so nothing
// it decides reaches the shared, authored configuration), seeds the level generator, chooses the
// colours, builds the core and the sphere layers from the inside out in one frame, covers some zones
// with rock, adds a shield and propeller bubbles, and prepares the numbers the match controller needs
// (hits to activate the core, satellite shots). Show() flies the zones in and starts the rotation.
// While the level runs it keeps the planet's outer radius, hides inner layers that cannot be seen and
// notices the moment the planet is cleared. The level scene holds exactly one Level.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "game/config/LevelConfig.h"

namespace engine {
class RandomGenerator;
}  // namespace engine

namespace game {

class ActiveBubbleManager;
class Core;
class SphereLayer;

class Level : public engine::Component {
  public:
    static constexpr int kHitEffectPoolSize = 120;
    // Zones fly in one after another, this far apart, from this far out.
    static constexpr float kIntroZoneInterval = 0.04f;
    static constexpr float kIntroDistance = 20.0f;

    // The shield template's own margin around the planet (its extraSize). The shield type belongs to
    // the launcher's side of the game, which sets this; without it the margin is 0.
    static inline std::function<float(const engine::Object& shield)> shieldExtraSize;

    // ---- fields, in declaration order ----
    // The level's configuration. One set before the level is first activated (a test level) is played
    // as it is; either way the level works on its own copy.
    std::shared_ptr<game::LevelConfig> LevelConfig;
    bool playIntro = true;  // always on outside the authoring environment
    bool IsReady = false;
    bool HasShield = false;
    std::vector<SphereLayer*> _sphereLayers;  // from the innermost outwards
    std::deque<engine::Ref<engine::Object>> _ballHitEffectCache;
    engine::Ref<engine::Object> bubbleContainer;  // parent of falling bubbles
    game::Core* Core() const;
    std::vector<int> satelliteShots;  // shot numbers at which a satellite comes in, ascending
    // The satellite shots are drawn anew for every play; a run that replays a seed (the bot's) draws
    // them from it instead, before the first shot, so that it sees the same ones every time.
    void RedrawSatelliteShots(int playSeed);
    bool IsCompleted() const { return _isCompleted; }
    int NumberOfBubbles() const { return _numberOfBubbles; }
    // The outermost layer not yet cleared; 0 once all are.
    float Radius() const { return _radius; }
    engine::Ref<engine::Object> _effects;
    // The manager of falling bubbles, shared with every layer and zone; made when the level is created.
    std::shared_ptr<ActiveBubbleManager> _activeBubbleManager;
    int coreActivateHits = 0;  // -1: the level has no core activation
    int propellerCount = 0;
    float _lastHitEffectTime = 0.0f;

    // ---- operations ----
    // The intro: the zones fly in, then the rotation starts.
    void Show();
    // Zones not yet exploded, over all layers.
    int CalculateMinimumNumberOfBallsNeededToFinish() const;
    bool IsInnerLayerIntact() const;
    // Restarts the next pooled hit effect at pos (its look is authored; the colour does not change it).
    void ShowHitEffect(const engine::Vec3& pos, const engine::Color& color);
    const std::vector<SphereLayer*>& GetSphereLayers() const { return _sphereLayers; }

    // The steps, callable on their own (tests, the headless build).
    void Build();
    // The largest radius among layers not completed, 0 when none is left; the first 0 completes the
    // level and raises GameManager.onLevelComplete (once).
    float CheckRadius();
    // Hides every layer whose shell three layers further out is intact (and not in an intro).
    void CheckOcclusion();
    void AddShield();
    void InitRotation();
    void PrepareEffects();

    // The shield AddShield placed around the planet, if any (it stands on its own in the scene).
    engine::Object* Shield() const { return _shield.Get(); }
    // The pure rules of the level's numbers.
    // Consecutive zone hits that activate the core, from the zones to clear: between 5 and 10, at most
    // 6 in a Striped level, -1 without core activation.
    static int CoreActivateHits(int zones, bool noStar, game::PatternType pattern);
    // Satellite shot numbers are drawn from 1 to this.
    static int LastSatelliteShot(int zones);
    // Rock-covered zones among the candidates: the chance's share, halves rounded to the even neighbour.
    static int RockZoneCount(float rockZoneChance, int candidates);

    // How long the last Build() took, whole (layers, zones, neighbours, merges, rocks, effect pool).
    double LastBuildSeconds() const { return _buildSeconds; }
    // The running intro, if any.
    const engine::Sequence& IntroSequence() const { return _intro; }

    // The level builds before the match controller and the HUD read it.
    int ExecutionOrder() const override { return -100; }
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // ---- hits and falls ----
    // Raised with a falling bubble's colour each time one is collected, ten units below the drop
    // target (the match controller and the bonus coins listen).
    engine::EventChannel<engine::Color> onBubbleCollected;
    // The core-hit cascade: every remaining zone falls, one after another delayBetweenZones apart,
    // from the outermost layer in; no floating check runs in between.
    void CoreHitDirect(float delayBetweenZones);
    // Where released bubbles fall to: the funnel's target point. Without a funnel, the point ten
    // units below the planet's centre (said once per level): what falls there is collected twenty
    // units below the centre, below the planet's bottom for every planet the game makes.
    engine::Vec3 DropTarget();
    static constexpr float kFallbackTargetDepth = 10.0f;
    // Every physics step the falling-bubble manager steers its next slice.
    void OnPhysicsStep() override;
    // While enabled, the level answers the game state's core-hit win (GameManager.DoCoreHitWin).
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ChooseColors();
    void PrepareCoreActivation(int zones);
    void DrawSatelliteShots(int zones);
    void DrawSatelliteShots(engine::RandomGenerator& random);
    void PlacePropellers(int zones);
    void CoverRockZones();

    engine::Ref<game::Core> _core;
    engine::Ref<engine::Object> _shield;
    engine::TimerHandle _occlusionTimer;
    engine::Sequence _intro;
    double _buildSeconds = 0.0;
    int _satelliteZones = 0;  // the zone count the satellite shots were drawn for
    int _numberOfBubbles = 0;
    float _radius = 0.0f;
    bool _isCompleted = false;
    bool _warnedNoFunnel = false;  // the drop target's fallback has been reported
};

}  // namespace game
