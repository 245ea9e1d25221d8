#pragma once
// The core meter: a ring cut into one sector per hit needed to reveal the core, filling clockwise from
// the top with the hit streak (a bounce empties it again), and a streak item placed on the ring that
// fires when the streak reaches it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/kettlewick/IntVariable.h"

namespace engine {
class Object;
class ShapeDisc;
}  // namespace engine

namespace game {

class StreakItem;

class CoreUI : public engine::Component {
  public:
    // One streak item content offers: its template and from which world and level index on.
    struct StreakItemOffer {
        engine::Template itemTemplate;
        int minWorldIndex = 0;
        int minLevelIndex = 0;
    };

    // The meter appears this long after it starts (the level's numbers are ready by then).
    static constexpr float kShowDelay = 0.2f;
    // Streak items sit on this radius around the meter.
    static constexpr float kItemRadius = 1.64f;
    // A level that names no item gets a random one with this chance, and only with this many hits.
    static constexpr float kRandomItemChance = 0.6f;
    static constexpr int kMinHitsForRandomItem = 5;

    // ---- fields, in declaration order ----
    engine::Ref<engine::Object> firstLineObject;
    // Builds one more divider like the first (our scene objects are not copied, they are built).
    engine::Template dividerTemplate;
    engine::Ref<engine::ShapeDisc> meterDisc;
    std::shared_ptr<Kettlewick::IntVariable> hits;
    engine::Ref<StreakItem> streakItem;
    std::vector<StreakItemOffer> streakItems;
    float totalHits = 0.0f;
    float currentPercent = 0.0f;
    float targetPercent = 0.0f;
    // The meter's own draws; never the level's seeded generator.
    engine::RandomGenerator random;
    // Added to a fixed play seed, so the item's draws differ from the launcher's.
    static constexpr int kPlaySeedOffset = 7919;

    // The ring position a random item takes: [floor(totalHits / 2), totalHits - 1).
    static int RandomItemPosition(int totalHits, engine::RandomGenerator& random);
    // The angle (degrees) of ring position a: clockwise from the top.
    static float ItemAngleDegrees(int a, float totalHits);
    int DividerCount() const { return _dividers; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void ShowMeter();
    void DrawDividers();
    void PlaceStreakItem();
    int _dividers = 0;
};

}  // namespace game
