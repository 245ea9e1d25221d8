#pragma once
// The game's global registry: the templates, materials, music and event channels that parts of the
// game which do not know each other share. It is a data asset named "Index" that content registers;
// it is loaded on first use and kept. An entry content has not filled is none, and each user reports
// that and skips its step.
#include <memory>

#include "engine/core/EventChannel.h"
#include "engine/core/Template.h"
#include "game/kettlewick/BaseIndex.h"

namespace engine {
class AudioClip;
class Material;
class Object;
}  // namespace engine

namespace game {

class Index : public Kettlewick::BaseIndex {
  public:
    template <class... Args>
    using Channel = std::shared_ptr<engine::EventChannel<Args...>>;
    using ObjectChannel = Channel<engine::Object*>;

    // ---- templates ----
    engine::Template coreTemplate;
    engine::Template ballHitEffectTemplate;
    engine::Template bubbleRockTemplate;
    engine::Template countUpHitUITemplate;
    engine::Template giftTakeOverScreen;
    engine::Template giftBoxTakeOverScreen;
    engine::Template duckTakeOverScreen;
    engine::Template gemSatelliteTemplate;
    engine::Template bonusCoinTemplate;
    engine::Template menuSnowTemplate;
    engine::Template propellerMissile;
    engine::Template colorBombTemplate;  // placed by content (a level's template, a reward)
    engine::Template propellerBallDecoration;
    engine::Template starActivateSatellite;
    std::shared_ptr<engine::Material> bonusLevelSkyMaterial;
    std::shared_ptr<engine::Material> warsonLevelSkyMaterial;
    engine::Template warsonInLevelTemplate;
    engine::Template defaultRotationPattern;  // a LevelRotationPattern template
    std::shared_ptr<engine::AudioClip> bonusMusic;
    std::shared_ptr<engine::AudioClip> warsonMusic;
    std::shared_ptr<engine::Material> shieldGlassMaterial;
    std::shared_ptr<engine::Material> shieldMetalMaterial;
    engine::Template glassHitEffectTemplate;
    engine::Template shieldHitEffectTemplate;

    // ---- event channels ----
    ObjectChannel onColorZoneHit = Make<engine::Object*>("onColorZoneHit");
    ObjectChannel onColorZoneIndirectHit = Make<engine::Object*>("onColorZoneIndirectHit");
    Channel<> onMissEvent = Make<>("onMissEvent");  // a ball lost past the funnel
    ObjectChannel onColorZoneMiss = Make<engine::Object*>("onColorZoneMiss");
    Channel<> outOfBallsEvent = Make<>("outOfBallsEvent");
    // Raised once when the core is hit; the rotation, the shield and the core-hit cascade listen.
    Channel<> coreHitEvent = Make<>("coreHitEvent");
    // The special-ball bar: a button chose its special ball (the template), or let it go again.
    Channel<engine::Template> selectSpecialBallEvent = Make<engine::Template>("selectSpecialBallEvent");
    Channel<> undoSpecialBallEvent = Make<>("undoSpecialBallEvent");
    Channel<> satelliteHitEvent = Make<>("satelliteHitEvent");
    Channel<> closeTakeOverScreenEvent = Make<>("closeTakeOverScreenEvent");
    Channel<> shieldHitEvent = Make<>("shieldHitEvent");
    Channel<> shieldHitGlassEvent = Make<>("shieldHitGlassEvent");
    Channel<> comboEvent = Make<>("comboEvent");
    Channel<> propellerBallHitEvent = Make<>("propellerBallHitEvent");
    Channel<> rockHitEvent = Make<>("rockHitEvent");
    Channel<> firstRockDropEvent = Make<>("firstRockDropEvent");
    Channel<> duckWearpEvent = Make<>("duckWearpEvent");

    // The registry, loaded from the "Index" asset on first use. When content registered none, a
    // warning says so and an empty registry stands in (and is kept), so the channels still connect
    // the parts that use them.
    static Index& instance();
    // Whether a registry is loaded (or stands in).
    static bool IsLoaded() { return static_cast<bool>(_instance); }
    // Replaces the kept registry (tests); none forgets it, and the next use loads it again.
    static void SetInstance(std::shared_ptr<Index> index) { _instance = std::move(index); }

  private:
    template <class... Args>
    static Channel<Args...> Make(const char* name) {
        return std::make_shared<engine::EventChannel<Args...>>(name);
    }

    static inline std::shared_ptr<Index> _instance;
};

}  // namespace game
