/*
 * Draws the hit streak as a ring and places one item on it. OnStart hides the object, and a timer
 * later runs ShowMeter, which reads the level's hit count, shows the object, adds the dividers and
 * may place an item. From then on OnUpdate compares the shared hits value with totalHits, fires
 * the item when its position is reached and eases the ring toward the new share.
 */
#include "game/match/CoreUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/render/ShapeDisc.h"
#include "game/match/StreakItem.h"
#include "game/planet/Level.h"
#include "game/shooting/BallShooter.h"
#include "game/state/GameManager.h"

namespace game {

// The upper bound is exclusive: 8 hits give position 4, 5 or 6, so an item sits neither in the
// first half nor on the last hit.
int CoreUI::RandomItemPosition(int total, engine::RandomGenerator& rng) {
    return rng.Int(total / 2, total - 1);
}

float CoreUI::ItemAngleDegrees(int a, float total) {
    // Position 0 is at 90 degrees, the top. With 8 hits each position goes back 45 degrees, so
    // position 2 is at 0, the right-hand side.
    return 90.0f - static_cast<float>(a) * 360.0f / total;
}

void CoreUI::OnCreate() {
    random.Seed(engine::Time::WallClockMillisecond() + static_cast<int>(engine::Time::Realtime() * 1000.0));
}

void CoreUI::OnStart() {
    GetObject().SetActive(false);
    if (hits) hits->Value = 0;
    if (engine::ShapeDisc* ring = meterDisc.Get()) ring->angleRadEnd = 0.0f;
    engine::Timers::After(kShowDelay, [this] { ShowMeter(); }, {.owner = this});
}

void CoreUI::ShowMeter() {
    const Level* level = GetWorld().FindFirst<Level>(true);
    totalHits = level ? static_cast<float>(level->coreActivateHits) : 0.0f;
    // A level without a hit count keeps its meter hidden, and the zero left in totalHits also
    // keeps OnUpdate from dividing by it.
    if (totalHits <= 0.0f) return;
    GetObject().SetActive(true);
    // A run played from a fixed seed (a bot's) places its item reproducibly too.
    if (const BallShooter* shooter = GetWorld().FindFirst<BallShooter>(true); shooter && shooter->playSeed)
        random.Seed(*shooter->playSeed + kPlaySeedOffset);
    // The dividers and the item both need totalHits, and the item's draws must come after the
    // reseeding above.
    DrawDividers();
    PlaceStreakItem();
}

void CoreUI::DrawDividers() {
    engine::Object* first = firstLineObject.Get();
    if (!first) return;
    if (!dividerTemplate) {
        engine::Log::Warning("CoreUI: no divider template; the ring shows only its first divider.");
        return;
    }
    // Offsets are taken in the meter's own space, so a meter drawn smaller keeps its dividers and
    // items on its ring.
    const float r = first->GetTransform().LocalPosition().y;
    engine::Transform* parent = first->GetTransform().Parent();
    float angle = 90.0f;
    const int total = static_cast<int>(totalHits);
    // The first divider is already in the scene, so one fewer is built: 8 hits add 7, from 135
    // degrees on in steps of 45.
    for (int i = 0; i < total - 1; ++i) {
        angle += 360.0f / totalHits;
        const float rad = glm::radians(angle);
        const engine::Vec3 at =
            GetTransform().TransformPoint(engine::Vec3(r * std::cos(rad), r * std::sin(rad), 0.0f));
        engine::Object* line = GetWorld().Instantiate(dividerTemplate, at, engine::math::Identity(), parent);
        if (!line) continue;
        line->GetTransform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, angle));
        ++_dividers;
    }
}

void CoreUI::PlaceStreakItem() {
    const GameManager* manager = GameManager::Instance();
    const Level* level = GetWorld().FindFirst<Level>(true);
    const LevelConfig* config = level ? level->LevelConfig.get() : nullptr;
    const bool named = config && config->streakItem;
    const int total = static_cast<int>(totalHits);
    if (!named) {
        // The chance applies only to a level that names no item; a named one skips both this draw
        // and the minimum of hits.
        if (random.Real(0.0f, 1.0f) > kRandomItemChance) return;
        if (total < kMinHitsForRandomItem || streakItems.empty()) return;
    }
    engine::Template chosen;
    if (named) {
        chosen = config->streakItem;
    } else {
        const int w = manager ? manager->WorldIndex : 0;
        const int l = manager ? manager->LevelIndex : 0;
        // An offer must meet both minimums at once: one from world 1, level 3 is left out at world
        // 2, level 1.
        std::vector<const StreakItemOffer*> candidates;
        for (const StreakItemOffer& offer : streakItems)
            if (offer.itemTemplate && offer.minWorldIndex <= w && offer.minLevelIndex <= l)
                candidates.push_back(&offer);
        if (candidates.empty()) {
            engine::Log::Warning("No valid streak items found for the current world and level index.");
            return;
        }
        chosen = candidates[static_cast<std::size_t>(random.Int(0, static_cast<int>(candidates.size())))]
                     ->itemTemplate;
    }
    int a = RandomItemPosition(total, random);
    // A negative streakHit means the level fixes no position, and the random one stands.
    if (named && config->streakHit >= 0) a = config->streakHit;
    const float theta = glm::radians(ItemAngleDegrees(a, totalHits));
    const engine::Vec3 at =
        GetTransform().TransformPoint(kItemRadius * engine::Vec3(std::cos(theta), std::sin(theta), 0.0f));
    engine::Object* item = GetWorld().Instantiate(chosen, at, engine::math::Identity(), &GetTransform());
    StreakItem* placed = item ? item->GetComponent<StreakItem>() : nullptr;
    if (!placed) {
        engine::Log::Warning("CoreUI: the streak item template has no StreakItem; nothing is placed.");
        // An object without the component could not be fired by the streak, so it is not left on
        // the ring.
        if (item) GetWorld().Destroy(item);
        return;
    }
    // OnUpdate fires the item once the streak reaches this number.
    placed->hits = a;
    streakItem = placed;
    engine::Log::Info(engine::Log::Cat("Spawned streak item at ", a));
}

void CoreUI::OnUpdate() {
    if (totalHits != 0.0f && hits) {
        const float ratio = static_cast<float>(hits->Value) / totalHits;
        if (ratio != targetPercent) {
            targetPercent = ratio;
            // Compared with >= because the streak can jump, as when MainScene sets it straight to
            // the full count.
            if (StreakItem* item = streakItem.Get(); item && hits->Value >= item->hits) {
                // The reference is dropped before Go, so a later streak cannot fire the same item
                // again.
                streakItem.Reset();
                item->Go();
            }
        }
    }
    if (currentPercent != targetPercent) {
        // At 0.016 s a frame covers 16% of the remaining way; from 0.1 s up the step is held at 1,
        // so a long frame lands on the target without passing it.
        const float step = std::min(1.0f, 10.0f * engine::Time::Delta());
        currentPercent += (targetPercent - currentPercent) * step;
        // The easing alone only creeps closer, so a tiny rest is snapped away and the work stops.
        if (std::fabs(currentPercent - targetPercent) < 0.0005f) currentPercent = targetPercent;
        if (engine::ShapeDisc* ring = meterDisc.Get())
            ring->angleRadEnd = -2.0f * engine::kPi * currentPercent;
    }
}

}  // namespace game
