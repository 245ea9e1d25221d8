/*
 * Builds a planet of concentric shells from a chosen configuration, then runs its intro, rotation,
 * hit effects and completion check. OnCreate resets shared state and makes the bubble manager;
 * OnStart picks configuration and colours, builds the shells from the inside out, and derives core
 * activation, satellite shots, shield and propellers from the finished zones. Show plays the intro
 * and hands over to InitRotation. After that the frame update watches for completion, a timer
 * hides covered shells, and each physics step advances the loose bubbles. The list of layers,
 * ordered innermost first, is the state that nearly all of these steps share.
 */
#include "game/planet/Level.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/config/WorldConfig.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/FunnelTarget.h"
#include "game/planet/LevelConfigChoice.h"
#include "game/planet/LevelRotationPattern.h"
#include "game/planet/MergedMeshWriter.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;
using engine::Log::Cat;

namespace {

// The steady clock is used because it never jumps when the system time is adjusted, so a duration
// cannot come out negative.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Layer i sits on "SphereLayer1", "SphereLayer2" or "SphereLayer3" (i mod 3 + 1): a same-layer query
// never reaches the next shell, and shells that share a physics layer are three units apart.
int SphereLayerPhysicsLayer(int i) {
    const std::string name = "SphereLayer" + std::to_string(i % 3 + 1);
    const int layer = engine::Physics::LayerByName(name);
    // A missing name is not fatal: the shell goes to the default layer and the build continues,
    // but shells that fall back this way are no longer kept apart by their physics layer.
    if (layer < 0) {
        engine::Log::Warning(
            Cat("Level: there is no physics layer named '", name, "'; layer ", i, " uses the default layer"));
        return engine::Physics::kDefaultLayer;
    }
    return layer;
}

std::string DescribeConfig(const LevelConfig& c) {
    return Cat("LevelConfig: type ", LevelConfig::LevelTypeName(c.levelType), ", layers ", c.layers,
               ", startRadius ", c.startRadius, ", seeds ", c.minSeeds, "..", c.maxSeeds, " +", c.extraSeeds,
               ", pattern ", PatternTypeName(c.PatternType), ", palette ",
               c.colorPalette ? c.colorPalette->name : std::string("none"), ", satellites ",
               c.satellitesInLevel, ", shield ",
               c.shieldTemplate ? c.shieldTemplate.Name() : std::string("none"), ", rotation ",
               c.rotationPattern ? c.rotationPattern.Name() : std::string("none"), ", propellerBubbleChance ",
               c.propellerBubbleChance, ", rockZoneChance ", c.rockZoneChance, ", noStar ", c.noStar);
}

}  // namespace

// The return type is qualified because inside Level the plain name Core means this method. The
// result is null when the build made no core, or once the core has been destroyed.
game::Core* Level::Core() const {
    return _core.Get();
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void Level::OnCreate() {
    // These two are static members of ColorZone and outlive a level, so without the reset a new
    // level would start with the previous one's combo.
    ColorZone::LastColorZoneHit = 0.0f;
    ColorZone::ComboCount = 0;
    _sphereLayers.clear();
    IsReady = false;
    // Outside the authoring environment the intro is forced on; inside it, the value already set
    // on the level stands.
    if (!engine::Dev::IsAuthoringEnvironment()) playIntro = true;
    // Created here rather than in Build, because OnStart writes to it before anything is built and
    // Build hands each layer a raw pointer to it. This level must therefore keep its shared
    // pointer for as long as the layers use theirs.
    _activeBubbleManager = std::make_shared<ActiveBubbleManager>();
    _activeBubbleManager->bubbleContainer = bubbleContainer;
    // Its delayed work dies with the level.
    _activeBubbleManager->SetOwner(this);
}

void Level::OnStart() {
    // The container may be authored after the level was created.
    if (bubbleContainer) _activeBubbleManager->bubbleContainer = bubbleContainer;
    // Started ahead of the early return below, so it also runs for a level that was not built;
    // CheckOcclusion then finds no layers and does nothing. The handle is kept for OnDestroy to
    // cancel.
    _occlusionTimer = engine::Timers::Repeat(0.05f, 0.5f, [this] { CheckOcclusion(); }, {this});

    GameManager* manager = GameManager::Instance();
    // Leaving here keeps IsReady false, which is how other code can tell that there is no planet
    // to play.
    if (!manager) {
        engine::Log::Error("Level: there is no GameManager; the level is not built");
        return;
    }
    const int levelIndex = manager->LevelIndex;
    const int worldIndex = manager->WorldIndex;
    const WorldConfig& world = manager->GetWorld();
    const LevelConfig::LevelType type = manager->GetLevelTypeForCurrentLevel();

    // The seeding happens inside the choice, so every draw below belongs to the level.
    LevelConfigChoice choice = ChooseLevelConfig(levelIndex, worldIndex, world, type, LevelConfig);
    LevelConfig = choice.config;

    // Colours come before Build, which copies the palette into every layer as it creates it.
    ChooseColors();
    Build();

    // The count is only meaningful after Build, since the zones do not exist earlier. Core
    // activation, satellite shots and the propeller rule all start from this one number.
    const int zones = CalculateMinimumNumberOfBallsNeededToFinish();
    PrepareCoreActivation(zones);
    DrawSatelliteShots(zones);
    // The shield has to wait for Build too, because its size comes from the radius stored there.
    if (LevelConfig->shieldTemplate) AddShield();
    // Tiny planets get no propellers: 4 zones give floor(6.0) = 6 and the chance drops to zero,
    // while 5 zones give floor(7.5) = 7 and keep it. This must precede PlacePropellers, which
    // reads the chance.
    if (static_cast<int>(std::floor(zones * 1.5)) <= 6) LevelConfig->propellerBubbleChance = 0.0f;
    PlacePropellers(zones);
    IsReady = true;
}

void Level::OnUpdate() {
    CheckRadius();
    // Used effects are not switched off one by one. Every 120th frame the whole pool is
    // deactivated, provided the last hit is over two seconds old, so a recent effect is not cut
    // short.
    if (engine::Time::FrameCount() % 120 == 0 && engine::Time::Now() - _lastHitEffectTime > 2.0f) {
        for (auto& effect : _ballHitEffectCache)
            if (engine::Object* o = effect.Get()) o->SetActive(false);
    }
}

void Level::OnDestroy() {
    engine::Timers::Cancel(_occlusionTimer);
}

// ---------------------------------------------------------------------------------------------------
// Configuration

void Level::ChooseColors() {
    // A palette that came with the configuration wins, and then no random number is drawn here.
    if (LevelConfig->colorPalette) return;
    engine::Log::Info("NULL COLOR PALETTE");
    GameManager* manager = GameManager::Instance();
    const WorldConfig& world = manager->GetWorld();
    if (!world.autoColorPalettes.empty()) {
        const auto& source = world.autoColorPalettes[static_cast<std::size_t>(
            engine::Random::Int(0, static_cast<int>(world.autoColorPalettes.size())))];
        std::vector<engine::Color> remaining = source ? source->colors : std::vector<engine::Color>{};
        // The upper bound of Int is exclusive, hence the + 1. With limits 3 and 5 the draw gives
        // 3, 4 or 5, and a source of only four colours then cuts a 5 down to 4. A null source has
        // no colours, so the palette ends up empty.
        int n = engine::Random::Int(world.autoColorPaletteMinColors, world.autoColorPaletteMaxColors + 1);
        n = std::min(n, static_cast<int>(remaining.size()));
        auto palette = std::make_shared<ColorPalette>();
        palette->name = Cat(source ? source->name : std::string("none"), " (", n, " drawn)");
        for (int k = 0; k < n; ++k) {
            const int pick = engine::Random::Int(0, static_cast<int>(remaining.size()));
            palette->colors.push_back(remaining[static_cast<std::size_t>(pick)]);
            // Removing the picked entry means no entry is drawn twice; a colour listed twice in
            // the source can still appear twice.
            remaining.erase(remaining.begin() + pick);
        }
        LevelConfig->colorPalette = palette;
        return;
    }
    if (world.colorPalettes.empty()) {
        engine::Log::Warning(
            Cat("Level: world '", world.worldId,
                "' has neither auto colour palettes nor colour palettes; the level has no colours"));
        return;
    }
    // Reached only when the world has no auto palettes: one of its fixed palettes is taken whole,
    // with nothing drawn from it.
    LevelConfig->colorPalette = world.colorPalettes[static_cast<std::size_t>(
        engine::Random::Int(0, static_cast<int>(world.colorPalettes.size())))];
}

// Gives the hits in a row that reveal the core, or -1 when the level has no star. Otherwise the
// result lies between 5 and 10: 10 zones give ceil(3.14) = 4 and so 5 hits, 20 zones give
// ceil(6.29) = 7 and so 8, and 40 zones reach the cap of 10.
int Level::CoreActivateHits(int zones, bool noStar, game::PatternType pattern) {
    if (noStar) return -1;
    // Double precision, as the game has always computed it.
    const int x = std::max(4, static_cast<int>(std::ceil(zones / 3.5 * 1.100000023841858)));
    int hits = std::min(x + 1, 10);
    // Applied after the cap, so striped planets never need more than 6: the 8 hits of a 20-zone
    // planet become 6, while 5 stays 5.
    if (pattern == PatternType::Striped && hits >= 7) hits = 6;
    return hits;
}

// The highest shot number a satellite can be tied to: 20 zones give 30, while 10 zones or fewer
// stay at the floor of 15.
int Level::LastSatelliteShot(int zones) {
    return std::max(15, static_cast<int>(std::floor(zones * 1.5)));
}

int Level::RockZoneCount(float rockZoneChance, int candidates) {
    return engine::math::RoundToInt(rockZoneChance * static_cast<float>(candidates));
}

void Level::PrepareCoreActivation(int zones) {
    coreActivateHits = CoreActivateHits(zones, LevelConfig->noStar, LevelConfig->PatternType);
}

void Level::DrawSatelliteShots(int zones) {
    // Remembered so that RedrawSatelliteShots can use the same range later, even after zones have
    // exploded.
    _satelliteZones = zones;
    engine::Log::Info(Cat("satInLevel:", LevelConfig->satellitesInLevel));
    // Not the level generator: the shots differ from play to play.
    std::random_device device;
    // Masking to 31 bits keeps the value within the range of a non-negative int.
    engine::RandomGenerator random(static_cast<int>(device() & 0x7FFFFFFF));
    DrawSatelliteShots(random);
}

// Replaces the shots drawn in OnStart with ones that depend on the play seed, so the same seed on
// the same level gives the same shots.
void Level::RedrawSatelliteShots(int playSeed) {
    if (!LevelConfig) return;
    // Apart from the play's own draws, which start from the seed itself.
    constexpr uint32_t kSatelliteSeedOffset = 104729;
    // The sum is made in unsigned arithmetic, where wrapping is defined; a signed overflow would
    // not be. Seed 1 becomes 104730, and seed -1 wraps round to 104728.
    engine::RandomGenerator random(
        static_cast<int>((static_cast<uint32_t>(playSeed) + kSatelliteSeedOffset) & 0x7FFFFFFF));
    DrawSatelliteShots(random);
}

void Level::DrawSatelliteShots(engine::RandomGenerator& random) {
    // Cleared first, so a redraw replaces the earlier shots instead of adding to them.
    satelliteShots.clear();
    const int last = LastSatelliteShot(_satelliteZones);
    for (int i = 0; i < LevelConfig->satellitesInLevel; ++i) {
        // Shots run from 1 to last inclusive. Draws are independent, so two satellites may get the
        // same shot and the list can hold duplicates.
        const int shot = random.Int(1, last + 1);
        engine::Log::Info(Cat("SHOTS:", shot));
        satelliteShots.push_back(shot);
    }
    // Ascending order lets a reader find the next satellite at the front of what remains.
    std::sort(satelliteShots.begin(), satelliteShots.end());
}

void Level::PlacePropellers(int /*zones*/) {
    propellerCount = 0;
    const float chance = LevelConfig->propellerBubbleChance;
    // Every zone costs one random draw, even at a chance of zero, and AddPropeller is tried only
    // when the draw succeeds. A zone that refuses is not counted, so propellerCount holds the
    // propellers really placed.
    for (SphereLayer* layer : _sphereLayers)
        for (ColorZone* zone : layer->colorZones)
            if (engine::Random::Value() < chance && zone->AddPropeller()) ++propellerCount;
}

// ---------------------------------------------------------------------------------------------------
// Build

void Level::Build() {
    const auto started = std::chrono::steady_clock::now();
    if (!LevelConfig) {
        engine::Log::Error("Level.Build: the level has no configuration");
        return;
    }
    // The type is written with its namespace because the member LevelConfig hides it inside this
    // class.
    const game::LevelConfig& config = *LevelConfig;
    // The merged meshes are written on the side while the build goes on; all of them are complete
    // before the build is done.
    std::optional<MergedMeshWriter::Batch> meshWriting(std::in_place);
    engine::Log::Info(DescribeConfig(config));
    engine::World& world = GetWorld();
    engine::Transform& self = GetTransform();
    // Larger planets sit higher: 5 layers from radius 3 give 8 * 0.3 + 1 = 3.4. The position is
    // set before the core is made, because the core is detached below and would not follow a later
    // move.
    self.SetPosition(Vec3(0.0f, static_cast<float>(config.layers + config.startRadius) * 0.3f + 1.0f, 0.0f));

    // The core sits at the planet's centre but does not turn with the planet.
    if (const engine::Template& coreTemplate = Index::instance().coreTemplate) {
        if (engine::Object* coreObject = world.Instantiate(coreTemplate, &self)) {
            auto* core = coreObject->GetComponentInChildren<game::Core>(true);
            if (core)
                core->level = this;
            else
                engine::Log::Warning("Level: the core template carries no Core");
            _core = core;
            // The core grows with the innermost shell: a start radius of 3 gives a scale of 2.5.
            const float scale = static_cast<float>(config.startRadius) * 0.25f + 1.75f;
            coreObject->GetTransform().SetLocalScale(Vec3(scale));
            coreObject->GetTransform().SetParent(nullptr, true);
        }
    } else {
        engine::Log::Warning("Level: there is no core template; the level has no core");
    }

    // Gives the palette reference below something to bind to when there are no colours; it has to
    // live as long as that reference.
    const std::vector<engine::Color> noColors;
    const std::vector<engine::Color>& palette = config.colorPalette ? config.colorPalette->colors : noColors;
    _numberOfBubbles = 0;
    SphereLayer* inner = nullptr;
    // Runs from the inside out, since each layer is generated against the finished one beneath it.
    // For the first layer inner is null.
    for (int i = 0; i < config.layers; ++i) {
        engine::Object* layerObject = world.CreateObject("Layer " + std::to_string(i), &self);
        layerObject->SetLayer(SphereLayerPhysicsLayer(i));
        auto* layer = layerObject->AddComponent<SphereLayer>();
        layer->radius = static_cast<float>(config.startRadius + i);
        layer->colors = palette;
        layer->patternType = config.PatternType;

        const int r = static_cast<int>(layer->radius);
        // With limits 3 and 6 at radius 5, the draw gives 3 to 10 and r / 2 adds 2, so 5 to 12;
        // the cap of 2 * r below cuts that to 10 before the extra seeds are added.
        int seeds = engine::Random::Int(config.minSeeds, config.maxSeeds + r) + r / 2;
        // Small shells ignore the configured limits: radius 3 gives 3 to 8, capped at 6. The draw
        // above still takes place, and skipping it would shift all later draws of a seeded level.
        if (layer->radius < 4.0f) seeds = engine::Random::Int(2, 8) + r / 2;
        layer->numberOfSeeds = std::min(2 * r, seeds) + config.extraSeeds;
        // One small shell in twenty on average gets exactly two seeds, extra seeds included. The
        // radius is tested first, so shells of radius 10 or more use no draw here.
        if (layer->radius < 10.0f && engine::Random::Value() < 0.05f) layer->numberOfSeeds = 2;

        layer->activeBubbleManager = _activeBubbleManager.get();
        layer->level = this;
        // Hidden from the first occlusion check on, behind the intact shell three layers out.
        layer->SetDefersMeshes(i + 3 < config.layers);
        layer->Generate(inner);
        _sphereLayers.push_back(layer);

        if (inner) inner->outerSphereLayer = layer;
        if (i == 0) layer->coreLayer = true;
        // The inner layer merges only now: this layer's inner-neighbour search needed its colliders.
        if (inner) inner->Combine();
        _numberOfBubbles += static_cast<int>(layer->AllBubbles().size());
        inner = layer;
    }
    // The outermost layer has no successor to trigger its merge, so it is merged after the loop.
    if (inner) inner->Combine();

    _radius = CheckRadius();
    engine::Log::Info(Cat("Time to BUILD LEVEL: ", SecondsSince(started)));

    // Zones are shrunk to nothing until Show scales them back up, so with the intro on the planet
    // stays invisible until Show is called.
    if (playIntro)
        for (SphereLayer* layer : _sphereLayers)
            for (ColorZone* zone : layer->colorZones) zone->GetTransform().SetLocalScale(Vec3(0.0f));

    CoverRockZones();
    PrepareEffects();
    // Ended explicitly rather than at the end of the scope, so that the build time recorded next
    // includes the mesh writing.
    meshWriting.reset();
    _buildSeconds = SecondsSince(started);
}

void Level::CoverRockZones() {
    std::vector<ColorZone*> candidates;
    // Only shells of radius 7 or less can carry rock; their zones form one pool, so a shell with
    // more zones tends to get more of it.
    for (SphereLayer* layer : _sphereLayers)
        if (layer->radius <= 7.0f)
            candidates.insert(candidates.end(), layer->colorZones.begin(), layer->colorZones.end());
    // Halves round to the even neighbour: 2.5 zones are 2, 3.5 are 4.
    const int count = RockZoneCount(LevelConfig->rockZoneChance, static_cast<int>(candidates.size()));
    std::vector<ColorZone*> chosen;
    // Picked zones leave the pool, so none is covered twice. The empty check ends the loop when
    // the chance asks for more zones than there are.
    while (static_cast<int>(chosen.size()) < count && !candidates.empty()) {
        const int pick = engine::Random::Int(0, static_cast<int>(candidates.size()));
        chosen.push_back(candidates[static_cast<std::size_t>(pick)]);
        candidates.erase(candidates.begin() + pick);
    }
    for (ColorZone* zone : chosen) zone->CoverWithRock();
}

void Level::PrepareEffects() {
    if (_effects) return;
    engine::World& world = GetWorld();
    engine::Object* parent = world.CreateObject("BubbleHitEffects", &GetTransform());
    _effects = parent;
    const engine::Template& effectTemplate = Index::instance().ballHitEffectTemplate;
    if (!effectTemplate) {
        engine::Log::Warning("Level: there is no hit effect template; hits show no effect");
        return;
    }
    // Built under an inactive parent and left inactive: no effect wakes up (or draws a random number)
    // before its first use.
    parent->SetActive(false);
    for (int i = 0; i < kHitEffectPoolSize; ++i) {
        engine::Object* effect = world.Instantiate(effectTemplate, &parent->GetTransform());
        if (!effect) break;
        effect->SetActive(false);
        _ballHitEffectCache.emplace_back(effect);
    }
    // The parent can be switched on again now, because each effect is inactive in its own right
    // and stays asleep.
    parent->SetActive(true);
}

void Level::ShowHitEffect(const Vec3& pos, const engine::Color& /*color*/) {
    // The pool is a ring: the effect at the front is used and goes to the back, so the one shown
    // longest ago is reused first. With an empty pool the hit simply shows nothing.
    while (!_ballHitEffectCache.empty()) {
        engine::Ref<engine::Object> effect = _ballHitEffectCache.front();
        _ballHitEffectCache.pop_front();
        engine::Object* o = effect.Get();
        if (!o) continue;  // destroyed by someone else: it leaves the pool
        o->GetTransform().SetPosition(pos);
        // Switching off and on restarts an effect that is still active from an earlier hit;
        // activating it alone would change nothing.
        o->SetActive(false);
        o->SetActive(true);
        _ballHitEffectCache.push_back(effect);
        _lastHitEffectTime = engine::Time::Now();
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// While the level runs

float Level::CheckRadius() {
    // Finds the outermost shell that is still in play: with radii 3, 4 and 5 and the last one
    // completed, the result is 4. Zero means that no shell is left.
    float largest = 0.0f;
    for (const SphereLayer* layer : _sphereLayers)
        if (!layer->Completed()) largest = std::max(largest, layer->radius);
    _radius = largest;
    // This runs every frame, so the flag is what keeps the completion event from being raised
    // again and again.
    if (largest == 0.0f && !_isCompleted) {
        _isCompleted = true;
        GameManager* manager = GameManager::Instance();
        if (manager && manager->onLevelComplete) manager->onLevelComplete->Raise();
    }
    return largest;
}

void Level::CheckOcclusion() {
    const std::size_t count = _sphereLayers.size();
    // Written as k + 3 < count because count is unsigned, and count - 3 would wrap to a huge
    // number on a planet with fewer than three layers. With five layers, layer 0 is judged by
    // layer 3 and layer 1 by layer 4; the outer three are never hidden.
    for (std::size_t k = 0; k + 3 < count; ++k) {
        SphereLayer* layer = _sphereLayers[k];
        if (layer->introPlaying()) continue;
        const SphereLayer* shell = _sphereLayers[k + 3];
        // A shell still flying in covers nothing yet, so it hides nothing. Once the shell loses
        // its intact state, the next check switches the inner layer on again.
        const bool hidden = shell->IsIntact() && !shell->introPlaying();
        layer->GetObject().SetActive(!hidden);
    }
}

int Level::CalculateMinimumNumberOfBallsNeededToFinish() const {
    int count = 0;
    for (auto it = _sphereLayers.rbegin(); it != _sphereLayers.rend(); ++it)
        for (const ColorZone* zone : (*it)->colorZones)
            if (!zone->Exploded) ++count;
    // Exploded zones are left out, so the number shrinks when this is called during play.
    return count;
}

bool Level::IsInnerLayerIntact() const {
    // A planet without layers counts as intact.
    return _sphereLayers.empty() || _sphereLayers.front()->IsIntact();
}

void Level::AddShield() {
    const engine::Template& shieldTemplate = LevelConfig->shieldTemplate;
    engine::Object* shield =
        GetWorld().Instantiate(shieldTemplate, GetTransform().Position(), engine::math::Identity());
    if (!shield) return;
    _shield = shield;
    const float extra = shieldExtraSize ? shieldExtraSize(*shield) : 0.0f;
    // The shield is scaled to the outermost radius plus an optional extra: radius 5 with no extra
    // gives a scale of 1.4.
    shield->GetTransform().SetLocalScale(Vec3((_radius + extra) / 3.5714285f));
    HasShield = true;
}

// ---------------------------------------------------------------------------------------------------
// Intro and rotation

void Level::Show() {
    engine::Log::Info("SHOW!");
    if (!playIntro) {
        InitRotation();
        return;
    }
    const Vec3 centre = GetTransform().Position();
    engine::Sequence sequence = engine::Tweens::NewSequence();
    int b = 0;
    for (SphereLayer* layer : _sphereLayers) {
        for (ColorZone* zone : layer->colorZones) {
            const Vec3 toZone = zone->GetCenter() - centre;
            const float distance = std::sqrt(glm::dot(toZone, toZone));
            // A zone centred on the planet has no outward direction; the zero vector avoids a
            // division by zero and lets it start from the centre.
            const Vec3 d = distance <= 1e-5f ? Vec3(0.0f) : toZone / distance;
            engine::Transform& t = zone->GetTransform();
            // The counter runs on across layers, so zones start one after another, innermost shell
            // first, and many zones make a longer intro.
            const float at = static_cast<float>(b) * kIntroZoneInterval;
            sequence.Insert(at, engine::Tweens::Move(t, t.Position(), 1.2f)
                                    .From(centre + kIntroDistance * d)
                                    .SetEase(engine::Ease::InOutExpo));
            // The growth starts slightly after the flight and ends at 1.05 seconds against 1.2, so
            // a zone has its full size before it lands.
            sequence.Insert(at + 0.05f,
                            engine::Tweens::Scale(t, 1.0f, 1.0f).SetEase(engine::Ease::InOutExpo));
            ++b;
        }
    }
    // The callback holds a reference that turns null with the level, not a bare pointer, since the
    // level may be gone when the intro ends.
    engine::Ref<Level> self(this);
    // With no zones there is no animation to wait for, so the rotation starts at once.
    if (b == 0) {
        sequence.Kill();
        InitRotation();
        return;
    }
    sequence.SetTarget(this).OnComplete([self] {
        if (Level* level = self.Get()) level->InitRotation();
    });
    _intro = sequence;
}

void Level::InitRotation() {
    // The level's own pattern comes first, then the registry's default. With neither, the planet
    // stays still without a warning.
    engine::Template rotationTemplate = LevelConfig ? LevelConfig->rotationPattern : engine::Template();
    if (!rotationTemplate) rotationTemplate = Index::instance().defaultRotationPattern;
    if (!rotationTemplate) return;
    engine::Object* o = GetWorld().Instantiate(rotationTemplate, &GetTransform());
    if (!o) return;
    auto* pattern = o->GetComponent<LevelRotationPattern>();
    if (!pattern) {
        engine::Log::Warning(Cat("Level: rotation template '", rotationTemplate.Name(),
                                 "' carries no LevelRotationPattern; the planet does not turn"));
        return;
    }
    // Set before Setup, so that the pattern already knows its planet when it prepares itself.
    pattern->level = this;
    pattern->Setup();
}

// ---------------------------------------------------------------------------------------------------
// Hits and falls

namespace {

// The level whose core-hit cascade the game state's DoCoreHitWin runs: the enabled one.
engine::Ref<Level> coreHitWinLevel;

}  // namespace

void Level::OnEnable() {
    // The handler is shared by the whole game, so the level enabled last receives the core hit.
    coreHitWinLevel = this;
    GameManager::coreHitWinHandler = [](float delayBetweenZones) {
        if (Level* level = coreHitWinLevel.Get()) level->CoreHitDirect(delayBetweenZones);
    };
}

void Level::OnDisable() {
    // If a new level was enabled before the old one is disabled, the registration belongs to the
    // new one and the old level must leave it alone.
    if (coreHitWinLevel.Get() != this) return;
    coreHitWinLevel.Reset();
    GameManager::coreHitWinHandler = nullptr;
}

void Level::OnPhysicsStep() {
    if (_activeBubbleManager) _activeBubbleManager->UpdateBubbles();
}

Vec3 Level::DropTarget() {
    // Looked up on every call, so a funnel that appears late or goes away is noticed; only the
    // warning is limited to once.
    if (const std::optional<Vec3> target = FunnelTarget::Position()) return *target;
    if (!_warnedNoFunnel) {
        _warnedNoFunnel = true;
        engine::Log::Warning(Cat("Level: there is no funnel target; falling bubbles go to ",
                                 kFallbackTargetDepth, " units below the planet's centre"));
    }
    return GetTransform().Position() - Vec3(0.0f, kFallbackTargetDepth, 0.0f);
}

void Level::CoreHitDirect(float delayBetweenZones) {
    // A running counter over every zone, outermost layer first, each layer in its zone order.
    int a = 0;
    for (auto it = _sphereLayers.rbegin(); it != _sphereLayers.rend(); ++it) {
        // The walk reads the live list: the zones leave it only when their delayed release runs.
        const std::vector<ColorZone*>& zones = (*it)->colorZones;
        // The counter is not reset between layers. With a delay of 0.1 and three zones outermost,
        // those get 0, 0.1 and 0.2, and the next layer starts at 0.3.
        for (std::size_t i = 0; i < zones.size(); ++i, ++a)
            zones[i]->InDirectHit(static_cast<float>(a) * delayBetweenZones, true, true);
    }
}

}  // namespace game
