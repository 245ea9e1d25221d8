// The hit side of a colour zone: what a ball, a bomb, a missile or the core-hit cascade does to it,
// and when it falls because nothing holds it any more.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Bubble.h"
#include "game/planet/BubbleRock.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;

namespace {

// The bubble's world position: its scene object's once it has one, else through its layer's
// "Bubbles" object (the caller passes that object's matrix, taken once per walk).
Vec3 WorldPosition(const Bubble& b, const engine::Mat4& root) {
    if (engine::Object* o = b.SceneObject()) return o->GetTransform().Position();
    return Vec3(root * engine::Vec4(b.LocalPosition(), 1.0f));
}

engine::Mat4 RootMatrix(const SphereLayer* layer) {
    const engine::Transform* root = layer ? layer->BubblesRoot() : nullptr;
    return root ? root->LocalToWorldMatrix() : engine::Mat4(1.0f);
}

float Distance2(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d);
}

float ComboTime() {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->gameConfig ? manager->gameConfig->comboTime : GameConfig().comboTime;
}

void RaiseZoneChannel(const Index::ObjectChannel& channel, engine::Object& zone) {
    if (channel) channel->Raise(&zone);
}

}  // namespace

// What every release from this zone is handed: the level's manager, the drop target, the planet's
// outer radius and whether a shield keeps the falling bubbles colliding.
struct ColorZone::DropContext {
    ActiveBubbleManager* manager = nullptr;
    Vec3 target{0.0f};
    float outerRadius = 0.0f;
    bool keepCollisions = false;
};

ColorZone::DropContext ColorZone::MakeDropContext() const {
    DropContext context;
    context.manager = activeBubbleManager;
    Level* level = sphereLayer ? sphereLayer->level : nullptr;
    if (level) {
        context.target = level->DropTarget();
        context.outerRadius = level->Radius();
        context.keepCollisions = level->HasShield;
    } else {
        // A layer standing on its own: its bubbles fall below it.
        const Vec3 centre = sphereLayer ? sphereLayer->GetTransform().Position() : GetTransform().Position();
        context.target = centre - Vec3(0.0f, Level::kFallbackTargetDepth, 0.0f);
    }
    return context;
}

void ColorZone::DropNow(Bubble& bubble, const DropContext& context) {
    // Its collider and body come with its scene object, when the release makes it.
    bubble.SetActive(true);
    bubble.Drop(context.manager, 0.0f, context.target, context.outerRadius, false, context.keepCollisions,
                false);
}

void ColorZone::CountCombo(bool counts) {
    const float now = engine::Time::Now();
    if (counts && LastColorZoneHit > 0.0f && now - LastColorZoneHit < ComboTime()) {
        ++ComboCount;
        if (const auto& channel = Index::instance().comboEvent) channel->Raise();
    } else {
        ComboCount = 0;
    }
}

void ColorZone::ScheduleCleanUp() {
    engine::Timers::After(kCleanUpSeconds,
                          [this] {
                              for (Bubble* b : _bubbles) b->DestroyComponent();
                          },
                          {this});
}

// ---------------------------------------------------------------------------------------------------
// Collisions

bool ColorZone::CheckCollision(const Vec3& position, float radius) {
    if (Exploded) return false;
    // The hidden bubbles keep their places: the test works on the merged zone.
    const engine::Mat4 root = RootMatrix(sphereLayer);
    const float r2 = radius * radius;
    for (Bubble* b : _bubbles) {
        if (Distance2(WorldPosition(*b, root), position) < r2) {
            lastHitBubble = b;
            return true;
        }
    }
    return false;
}

void ColorZone::RemoveRocksWithinRadius(const Vec3& position, float radius) {
    const engine::Mat4 root = RootMatrix(sphereLayer);
    const float r2 = radius * radius;
    for (Bubble* b : _bubbles) {
        BubbleRock* rock = b->bubbleRock.Get();
        if (!rock || Distance2(WorldPosition(*b, root), position) > r2) continue;
        rock->Break();
        b->bubbleRock.Reset();
    }
}

void ColorZone::DestroyBubbleRockIfAny(Bubble& bubble) {
    if (BubbleRock* rock = bubble.bubbleRock.Get()) rock->GetWorld().Destroy(&rock->GetObject());
    bubble.bubbleRock.Reset();
}

Bubble* ColorZone::getRandomBubble() const {
    if (_bubbles.empty()) return nullptr;
    return _bubbles[static_cast<std::size_t>(engine::Random::Int(0, static_cast<int>(_bubbles.size())))];
}

// ---------------------------------------------------------------------------------------------------
// Direct hit

float ColorZone::DropDelayStep(int n) {
    if (n <= 24) return 0.03f;
    if (n <= 49) return 0.025f;
    return 0.01f;
}

int ColorZone::ThinningStep(int n) {
    if (n > 1499) return 2;
    if (n > 999) return 3;
    if (n > 499) return 4;
    if (n >= 300) return 5;
    return 0;
}

void ColorZone::DirectHit(const Vec3& hitPosition, const std::shared_ptr<engine::Material>& material) {
    engine::Log::Info("DIRECT HIT");
    if (Exploded) return;
    // Marked first: a second hit before any of the delayed work runs is ignored.
    Exploded = true;
    DirectHitPosition = hitPosition;
    const DropContext context = MakeDropContext();

    // Nearest the hit first.
    const engine::Mat4 root = RootMatrix(sphereLayer);
    std::vector<std::pair<float, Bubble*>> order;
    order.reserve(_bubbles.size());
    for (Bubble* b : _bubbles) order.emplace_back(Distance2(WorldPosition(*b, root), hitPosition), b);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });

    const int n = static_cast<int>(order.size());
    const float a = DropDelayStep(n);
    float c = a;
    // A large zone lets only (m - 1) of every m bubbles fall; the others vanish when their turn comes.
    const int m = ThinningStep(n);
    for (int i = 0; i < n; ++i) {
        Bubble& b = *order[static_cast<std::size_t>(i)].second;
        b.SetActive(true);
        // Each step a little shorter than the one before, never below a third of the first.
        c = std::max(c * 0.993f, a / 3.0f);
        const bool effect = m == 0 || i % m != 0;
        if (material) b.SetMaterialUntilDrop(material);
        b.Drop(context.manager, c * static_cast<float>(i), context.target, context.outerRadius, effect,
               context.keepCollisions, !effect);
    }
    ScheduleCleanUp();
    if (engine::Object* merged = _merged.Get()) merged->SetActive(false);

    SphereLayer* layer = sphereLayer;
    if (layer) {
        layer->HitZone(this);
        layer->CheckAllZonesForFloating();
    }
    RaiseZoneChannel(Index::instance().onColorZoneHit, GetObject());
    CountCombo(true);
    if (layer && layer->outerSphereLayer) layer->outerSphereLayer->CheckAllZonesForFloating();
    LastColorZoneHit = engine::Time::Now();
}

// ---------------------------------------------------------------------------------------------------
// Indirect hit: the zone falls

void ColorZone::InDirectHit(float delay, bool noCombo, bool starHit) {
    if (Exploded) return;
    Exploded = true;
    const Vec3 target = MakeDropContext().target;
    engine::Ref<ColorZone> self(this);
    auto release = [self, target, starHit] {
        if (ColorZone* zone = self.Get()) zone->ReleaseFallingZone(target, starHit);
    };
    if (activeBubbleManager)
        activeBubbleManager->Schedule(delay, std::move(release));
    else
        engine::Timers::After(delay, std::move(release), {this});
    CountCombo(!noCombo);
    // Stamped in the future: zones released one after another keep the combo going.
    LastColorZoneHit = engine::Time::Now() + delay;
}

void ColorZone::ReleaseFallingZone(const Vec3& target, bool starHit) {
    DropContext context = MakeDropContext();
    context.target = target;
    // The bubbles dropped here register only when their release runs (a frame later), so the count
    // in the air stays the same through the walk.
    const int falling = activeBubbleManager ? activeBubbleManager->GetActiveBubblesCount() : 0;
    int k = 1;
    for (Bubble* b : _bubbles) {
        if (b->bubbleDecoration) b->RemoveBubbleDecoration();
        const int f = k + falling;
        // With many in the air, every second (above 1000) or every third (above 500) stays hidden.
        const bool stays = (f > 1000 && k % 2 == 0) || (f <= 1000 && k % 3 == 0 && f > 500);
        if (stays)
            DestroyBubbleRockIfAny(*b);
        else
            DropNow(*b, context);
        ++k;
    }
    ScheduleCleanUp();
    if (engine::Object* merged = _merged.Get()) merged->SetActive(false);
    SphereLayer* layer = sphereLayer;
    if (layer) layer->HitZone(this);
    RaiseZoneChannel(Index::instance().onColorZoneIndirectHit, GetObject());
    if (!starHit && layer) {
        layer->CheckAllZonesForFloating();
        if (layer->outerSphereLayer) layer->outerSphereLayer->CheckAllZonesForFloating();
    }
}

// ---------------------------------------------------------------------------------------------------
// Floating checks

void ColorZone::CheckFloating() {
    engine::Log::Info("Checking Floating for Zone: " + GetObject().name);
    for (const engine::Ref<ColorZone>& inner : InnerLayerNeighborZones) {
        const ColorZone* zone = inner.Get();
        if (zone && !zone->Exploded) return;  // held from below
    }
    if (!HasUnexplodedInnerLayerNeighborZone()) InDirectHit(kFloatingFallDelay, false, false);
}

bool ColorZone::HasUnexplodedInnerLayerNeighborZone() const {
    for (const engine::Ref<ColorZone>& neighbour : NeighborZones) {
        const ColorZone* zone = neighbour.Get();
        if (!zone) continue;
        if (zone->Exploded && zone->GetObject().ActiveSelf()) continue;
        for (const engine::Ref<ColorZone>& inner : zone->InnerLayerNeighborZones) {
            const ColorZone* below = inner.Get();
            if (below && !below->Exploded) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The bomb's partial release

void ColorZone::EnableBubblesWithinRadius(const Vec3& position, float radius) {
    engine::Log::Info("ENABLE BUBBLES IN RADIUS");
    const DropContext context = MakeDropContext();
    const engine::Mat4 root = RootMatrix(sphereLayer);
    const float r2 = radius * radius;
    std::vector<Bubble*> removed;
    for (Bubble* b : _bubbles) {
        if (Distance2(WorldPosition(*b, root), position) > r2) continue;
        DropNow(*b, context);
        // Pushed away from the blast once it is a body in the air.
        engine::Ref<SphereLayer> layer(sphereLayer);
        auto push = [layer, b, position, radius] {
            if (!layer.Get() || !b->Exists()) return;
            const BubbleFallState* fall = b->FallState();
            if (engine::RigidBody* body = fall ? fall->rb.Get() : nullptr)
                body->AddExplosionForce(10.0f, position, radius, 0.0f, engine::ForceMode::Impulse);
        };
        if (activeBubbleManager)
            activeBubbleManager->Schedule(0.05f, std::move(push));
        else
            engine::Timers::After(0.05f, std::move(push), {this});
        removed.push_back(b);
    }
    if (removed.empty()) return;

    const std::vector<Bubble*> islands =
        FindDropAndReturnIsolatedBubbles(2.0f * removed.front()->LocalScaleX(), removed);
    removed.insert(removed.end(), islands.begin(), islands.end());
    partiallyExploded = true;
    RemoveBubblesFromCombinedMesh(removed);

    if (static_cast<int>(_bubbles.size()) > kHitWhenBubblesLeft) return;
    // The few left stay shown in the rebuilt mesh, but the zone counts as hit.
    if (sphereLayer) sphereLayer->HitZone(this);
    Exploded = true;
    RaiseZoneChannel(Index::instance().onColorZoneHit, GetObject());
}

std::vector<Bubble*> ColorZone::FindDropAndReturnIsolatedBubbles(
    float gridSize, const std::vector<Bubble*>& bubblesToBeRemoved) {
    std::vector<Bubble*> dropped;
    if (!(gridSize > 0.0f)) return dropped;
    const std::unordered_set<const Bubble*> removing(bubblesToBeRemoved.begin(), bubblesToBeRemoved.end());
    const engine::Mat4 root = RootMatrix(sphereLayer);

    BubbleCellGrid grid;
    std::vector<Bubble*> staying;
    std::unordered_map<const Bubble*, Vec3> where;
    for (Bubble* b : _bubbles) {
        if (removing.count(b)) continue;
        const Vec3 p = WorldPosition(*b, root);
        where.emplace(b, p);
        grid[GetGridCell(p, gridSize)].push_back(b);
        staying.push_back(b);
    }

    const float g2 = gridSize * gridSize;
    std::unordered_set<const Bubble*> visited;
    const DropContext context = MakeDropContext();
    for (Bubble* start : staying) {
        if (visited.count(start)) continue;
        std::vector<Bubble*> group;
        std::deque<Bubble*> queue{start};
        while (!queue.empty()) {
            Bubble* current = queue.front();
            queue.pop_front();
            if (!visited.insert(current).second) continue;
            group.push_back(current);
            const Vec3 p = where.at(current);
            for (Bubble* other : GetNeighbors(grid, GetGridCell(p, gridSize)))
                if (!visited.count(other) && Distance2(where.at(other), p) <= g2) queue.push_back(other);
        }
        if (static_cast<int>(group.size()) > kIslandMaxBubbles) continue;
        for (Bubble* b : group) {
            engine::Log::Info("DROPPING EXTRA!");
            DropNow(*b, context);
            dropped.push_back(b);
        }
    }
    return dropped;
}

}  // namespace game
