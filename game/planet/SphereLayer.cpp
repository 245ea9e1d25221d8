#include "game/planet/SphereLayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/state/GameManager.h"

namespace game {

using engine::Color;
using engine::Vec3;
using engine::Log::Cat;

namespace {

// Single precision, as the layer's geometry has always been computed.
constexpr float kFourPi = 12.566371f;
constexpr float kGoldenAngle = 2.3999631f;  // pi * (3 - sqrt(5))
constexpr float kTwoPi = 6.2831855f;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int SphereLayer::CalculateNumberOfBubbles(float largeSphereRadius, float bubbleRadius) {
    const float sphereArea = kFourPi * (largeSphereRadius * largeSphereRadius);
    const float bubbleArea = kFourPi * (bubbleRadius * bubbleRadius);
    const float fitting = sphereArea / bubbleArea * 0.85f;
    return static_cast<int>(std::floor(fitting));
}

void SphereLayer::OnStart() {
    if (!autoBuild) return;
    Generate(nullptr);
    // A standalone layer has no outer layer to wait for: its zones merge at once, which is what
    // draws its bubbles.
    Combine();
}

engine::Transform* SphereLayer::BubblesRoot() const {
    engine::Object* root = _bubblesRoot.Get();
    return root ? &root->GetTransform() : nullptr;
}

bool SphereLayer::OwnsBubble(const Bubble* bubble) const {
    if (!bubble || _bubbles.empty()) return false;
    return bubble >= _bubbles.data() && bubble < _bubbles.data() + _bubbles.size();
}

void SphereLayer::MarkCompleted() { _completed = true; }

void SphereLayer::OverlapBubbles(const Vec3& centre, float queryRadius, std::vector<Bubble*>& out) const {
    out.clear();
    std::vector<int> found;
    _hash.Query(centre, queryRadius, found);
    out.reserve(found.size());
    for (int i : found) out.push_back(const_cast<Bubble*>(&_bubbles[static_cast<std::size_t>(i)]));
}

// ---------------------------------------------------------------------------------------------------
// Generation

void SphereLayer::Generate(SphereLayer* innerLayer) {
    _numberOfBubbles = CalculateNumberOfBubbles(radius, kBubbleRadius);

    // A rebuild starts empty.
    engine::World& world = GetWorld();
    std::vector<engine::Object*> children;
    for (engine::Transform* child : GetTransform().Children()) children.push_back(&child->GetObject());
    for (engine::Object* child : children) world.Destroy(child);
    for (ColorZone* zone : colorZones) zone->sphereLayer = nullptr;
    colorZones.clear();
    _bubbles.clear();
    _hash.Clear();
    _bubblesRoot.Reset();
    _completed = false;
    _colorZonesFromStart = 0;

    if (colors.empty()) {
        // Nothing to paint with: the layer stays empty, and an empty layer is a cleared one.
        engine::Log::Warning(Cat("SphereLayer '", GetObject().name,
                                 "': no colours to build the layer with; it stays empty"));
        seeds.clear();
        seedColors.clear();
        _completed = true;
        ReplaceTrigger();
        return;
    }

    GenerateColorSeeds();
    DistributeBubbles(innerLayer);
    if (patternType == PatternType::Spiral) AssignSpiralPatternColors();
    if (patternType == PatternType::Striped) AssignStripePatternColors();
    AssignAndCombine(innerLayer);
    if (colorZones.empty()) _completed = true;
    ReplaceTrigger();
}

void SphereLayer::GenerateColorSeeds() {
    seeds.clear();
    seedColors.clear();
    for (ColorZone* zone : colorZones) zone->sphereLayer = nullptr;
    colorZones.clear();
    const int count = static_cast<int>(colors.size());
    for (int i = 0; i < numberOfSeeds; ++i) {
        seeds.push_back(engine::Random::PointOnUnitSphere() * radius);
        seedColors.push_back(colors[static_cast<std::size_t>(engine::Random::Int(0, count))]);
    }
}

Color SphereLayer::GetColorFromClosestSeed(const Vec3& position) const {
    if (seeds.empty()) return colors.front();
    // Squared distances order the seeds as the distances do; the first of equally near seeds wins.
    std::size_t best = 0;
    Vec3 d = position - seeds[0];
    float bestDistance = glm::dot(d, d);
    for (std::size_t i = 1; i < seeds.size(); ++i) {
        d = position - seeds[i];
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return seedColors[best];
}

void SphereLayer::SetBubbleColor(Bubble& bubble, const Color& c) { bubble.color = c; }

void SphereLayer::DistributeBubbles(SphereLayer* /*innerLayer*/) {
    engine::World& world = GetWorld();
    const int physicsLayer = GetObject().Layer();

    engine::Object* root = world.CreateObject("Bubbles", &GetTransform());
    root->SetLayer(physicsLayer);
    _bubblesRoot = root;
    engine::Transform& rootTransform = root->GetTransform();

    // Every bubble of the layer uses one template; the list is ordered by layer radius and its last
    // entry serves every larger radius.
    GameManager* manager = GameManager::Instance();
    const std::vector<engine::Template> noTemplates;
    const std::vector<engine::Template>& templates = manager ? manager->bubbleTemplates : noTemplates;
    if (templates.empty()) {
        engine::Log::Warning("SphereLayer: GameManager has no bubble templates; the bubbles have no look");
        _prototype = BubblePrototype::FromTemplate(world, engine::Template());
    } else {
        const int index = static_cast<int>(std::min(radius, static_cast<float>(templates.size() - 1)));
        _prototype = BubblePrototype::FromTemplate(world, templates[static_cast<std::size_t>(index)]);
    }

    if (_numberOfBubbles <= 0) return;
    const int n = _numberOfBubbles;
    const float height = GetTransform().Position().y;
    const Vec3 rootPosition = rootTransform.Position();
    const engine::Mat4 rootMatrix = rootTransform.LocalToWorldMatrix();
    const bool bonus = level && level->LevelConfig && level->LevelConfig->levelType == LevelConfig::LevelType::Bonus;

    _bubbles.reserve(static_cast<std::size_t>(n));
    std::vector<Vec3> centres;
    centres.reserve(static_cast<std::size_t>(n));
    const float steps = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - static_cast<float>(i) / steps * 2.0f;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float theta = static_cast<float>(i) * kGoldenAngle;
        const Vec3 p(std::cos(theta) * ring * radius, y * radius + height, std::sin(theta) * ring * radius);

        // Placed at p under "Bubbles": the engine keeps the local position and derives the world one.
        const Vec3 local = p - rootPosition;
        Bubble& b = _bubbles.emplace_back(*this, i, local, _prototype.get(), physicsLayer);
        b.isBonus = bonus;
        // The seeds lie around the origin without the layer's height; the lookup point keeps it.
        SetBubbleColor(b, GetColorFromClosestSeed(p));
        centres.push_back(Vec3(rootMatrix * engine::Vec4(local, 1.0f)));
    }
    _hash.Build(centres, _prototype->colliderRadius);
    _visitStamp.assign(static_cast<std::size_t>(n), 0u);
    _searchSerial = 0;
}

std::vector<Color> SphereLayer::ShuffledColors() {
    std::vector<float> keys;
    keys.reserve(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) keys.push_back(engine::Random::Value());
    std::vector<std::size_t> order(colors.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Color> shuffled;
    shuffled.reserve(colors.size());
    for (std::size_t i : order) shuffled.push_back(colors[i]);
    return shuffled;
}

void SphereLayer::AssignSpiralPatternColors() {
    if (radius < 5.0f || radius > 7.0f) return;
    const std::vector<Color> shuffled = ShuffledColors();
    const Color a = shuffled[0];
    if (shuffled.size() < 2)
        engine::Log::Warning("SphereLayer: a spiral needs two colours; the palette has one, so both arms share it");
    const Color b = shuffled.size() > 1 ? shuffled[1] : shuffled[0];
    for (std::size_t i = 0; i < _bubbles.size(); ++i) SetBubbleColor(_bubbles[i], i % 2 == 0 ? a : b);
}

void SphereLayer::AssignStripePatternColors() {
    const float cap = radius > 15.0f ? 2.0f : (radius > 10.0f ? 3.0f : 4.0f);
    const float s = engine::Random::Real(1.0f, cap);
    const int k = engine::Random::Int(2, static_cast<int>(colors.size()));
    std::vector<Color> stripes = ShuffledColors();
    if (static_cast<int>(stripes.size()) > k) stripes.resize(static_cast<std::size_t>(k));
    const auto count = static_cast<long long>(stripes.size());
    for (Bubble& b : _bubbles) {
        // Horizontal bands 2 pi / s high; the longitude takes no part.
        const Vec3 p = b.Position();
        const auto band = static_cast<long long>(std::floor(s * (p.y + radius) / kTwoPi));
        const long long slot = ((band % count) + count) % count;
        SetBubbleColor(b, stripes[static_cast<std::size_t>(slot)]);
    }
}

// ---------------------------------------------------------------------------------------------------
// Zones

std::pair<std::vector<Bubble*>, std::vector<Bubble*>> SphereLayer::GetNeighborsPhysics(Bubble& bubble,
                                                                                      float threshold) {
    std::pair<std::vector<Bubble*>, std::vector<Bubble*>> result;
    auto& [group, touching] = result;
    if (!OwnsBubble(&bubble)) return result;
    if (_visitStamp.size() != _bubbles.size()) _visitStamp.assign(_bubbles.size(), 0u);
    if (++_searchSerial == 0) {
        std::fill(_visitStamp.begin(), _visitStamp.end(), 0u);
        _searchSerial = 1;
    }
    const uint32_t serial = _searchSerial;
    const Color start = bubble.color;

    std::vector<Bubble*> queue{&bubble};
    _visitStamp[static_cast<std::size_t>(bubble.Index())] = serial;
    std::vector<int> found;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        Bubble& current = *queue[head];
        if (current.isAssignedToZone) continue;
        group.push_back(&current);
        current.isAssignedToZone = true;
        _hash.Query(current.Position(), threshold, found);
        for (int index : found) {
            Bubble& other = _bubbles[static_cast<std::size_t>(index)];
            if (!(other.color == start)) {
                touching.push_back(&other);
            } else if (_visitStamp[static_cast<std::size_t>(index)] != serial) {
                _visitStamp[static_cast<std::size_t>(index)] = serial;
                queue.push_back(&other);
            }
        }
    }
    return result;
}

void SphereLayer::AssignAndCombine(SphereLayer* innerLayer) {
    const auto started = std::chrono::steady_clock::now();
    int searches = 0;
    engine::World& world = GetWorld();
    const int physicsLayer = GetObject().Layer();

    for (Bubble& bubble : _bubbles) {
        if (bubble.isAssignedToZone) continue;
        ++searches;
        auto [group, touching] = GetNeighborsPhysics(bubble, kZoneSearchThreshold);
        if (group.empty()) continue;

        engine::Object* zoneObject = world.CreateObject("ColorZone", &GetTransform());
        zoneObject->SetLayer(physicsLayer);
        auto* zone = zoneObject->AddComponent<ColorZone>();
        zone->sphereLayer = this;
        zone->color = bubble.color;
        zone->bubblesinNeighboringZones = std::move(touching);
        zone->activeBubbleManager = activeBubbleManager;
        colorZones.push_back(zone);
        zone->ReserveBubbles(group.size());
        for (Bubble* member : group) {
            zone->AddBubble(*member);
            member->isAssignedToZone = true;
            member->colorZone = zone;
            // The collider goes at the end of the frame: the build's later queries still see it.
            member->RemoveCollider();
        }
    }
    _colorZonesFromStart = static_cast<int>(colorZones.size());

    for (ColorZone* zone : colorZones) {
        for (Bubble* other : zone->bubblesinNeighboringZones)
            if (other->colorZone && other->colorZone != zone) zone->NeighborZones.Add(other->colorZone);
        zone->bubblesinNeighboringZones.clear();
        zone->bubblesinNeighboringZones.shrink_to_fit();
        engine::Object& o = zone->GetObject();
        o.name += "_nZ: " + std::to_string(zone->NeighborZones.Size());
    }

    engine::Log::Info(Cat("Time to find neighbors: ", SecondsSince(started), " seconds"));
    engine::Log::Info(Cat("Distributed Bubbles", _bubbles.size()));
    engine::Log::Info(Cat("Neighbor checked", searches));

    if (innerLayer) {
        const auto innerStarted = std::chrono::steady_clock::now();
        for (ColorZone* zone : colorZones) {
            zone->FindInnerLayerNeighborZones(*innerLayer, kInnerLayerThreshold);
            engine::Object& o = zone->GetObject();
            o.name += "_iZ: " + std::to_string(zone->InnerLayerNeighborZones.Size());
        }
        engine::Log::Info(Cat("Time to find Inner Layer Neighbor Zones: ", SecondsSince(innerStarted), " seconds"));
    }
}

void SphereLayer::Combine() {
    for (ColorZone* zone : colorZones) zone->CombineGroup();
    // Merged bubbles are hidden and out of the layer's physics layer: no query can reach them now.
    _hash.Clear();
    _visitStamp.clear();
    _visitStamp.shrink_to_fit();
}

bool SphereLayer::IsIntact() const {
    if (_colorZonesFromStart == 0) return true;
    if (static_cast<int>(colorZones.size()) < _colorZonesFromStart) return false;
    for (const ColorZone* zone : colorZones)
        if (zone->Exploded || zone->partiallyExploded) return false;
    return true;
}

void SphereLayer::ReplaceTrigger() {
    engine::Object& o = GetObject();
    for (auto* old : o.GetComponents<engine::SphereCollider>()) {
        old->SetEnabled(false);
        GetWorld().Destroy(old);
    }
    auto* sphere = o.AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius + kTriggerMargin);
    sphere->SetTrigger(true);
    collider = sphere;
    // A kinematic body on the layer makes the physics world report its trigger contacts with balls.
    auto* body = o.GetComponent<engine::RigidBody>();
    if (!body) body = o.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
}

}  // namespace game
