#include "game/planet/SphereLayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/BuildWorker.h"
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

void SphereLayer::OnEnable() {
    // Shown again: a zone merged while the layer was to start hidden gets its vertices now.
    for (ColorZone* zone : colorZones)
        if (zone->HasPendingMeshes()) zone->WritePendingMeshes();
}

engine::Transform* SphereLayer::BubblesRoot() const {
    engine::Object* root = _bubblesRoot.Get();
    return root ? &root->GetTransform() : nullptr;
}

bool SphereLayer::OwnsBubble(const Bubble* bubble) const {
    if (!bubble || _bubbles.empty()) return false;
    return bubble >= _bubbles.data() && bubble < _bubbles.data() + _bubbles.size();
}

void SphereLayer::MarkCompleted() {
    _completed = true;
}

void SphereLayer::OverlapBubbles(const Vec3& centre, float queryRadius, std::vector<Bubble*>& out,
                                 const double* longitude) const {
    out.clear();
    _spiral.Query(centre, queryRadius, _queryScratch, longitude);
    for (int i : _queryScratch) out.push_back(const_cast<Bubble*>(&_bubbles[static_cast<std::size_t>(i)]));
}

double SphereLayer::BubbleLongitude(const Bubble& bubble) {
    return static_cast<double>(bubble.Index()) * static_cast<double>(kGoldenAngle);
}

const Vec3* SphereLayer::ColliderCentre(const Bubble& bubble) const {
    if (_spiral.IsEmpty() || !OwnsBubble(&bubble)) return nullptr;
    return &_spiral.Centre(bubble.Index());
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
    _colorKeys.clear();
    _spiral.Clear();
    _bubblesRoot.Reset();
    _completed = false;
    _colorZonesFromStart = 0;

    if (colors.empty()) {
        // Nothing to paint with: the layer stays empty, and an empty layer is a cleared one.
        engine::Log::Warning(
            Cat("SphereLayer '", GetObject().name, "': no colours to build the layer with; it stays empty"));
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
    _seedKeys.clear();
    for (ColorZone* zone : colorZones) zone->sphereLayer = nullptr;
    colorZones.clear();
    // Equal palette colours share one key, so the zone search can compare keys instead of colours.
    _paletteKeys.assign(colors.size(), 0);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j)
            if (colors[j] == colors[i]) {
                first = j;
                break;
            }
        _paletteKeys[i] = static_cast<int>(first);
    }
    const int count = static_cast<int>(colors.size());
    for (int i = 0; i < numberOfSeeds; ++i) {
        seeds.push_back(engine::Random::PointOnUnitSphere() * radius);
        const auto pick = static_cast<std::size_t>(engine::Random::Int(0, count));
        seedColors.push_back(colors[pick]);
        _seedKeys.push_back(_paletteKeys[pick]);
    }
    _seedX.clear();
    _seedY.clear();
    _seedZ.clear();
    for (const Vec3& s : seeds) {
        _seedX.push_back(s.x);
        _seedY.push_back(s.y);
        _seedZ.push_back(s.z);
    }
}

int SphereLayer::ColorKey(std::size_t paletteIndex) const {
    return paletteIndex < _paletteKeys.size() ? _paletteKeys[paletteIndex] : -1;
}

std::size_t SphereLayer::ClosestSeed(const Vec3& position) const {
    std::size_t best = 0;
    ClosestSeeds(&position, 1, &best);
    return best;
}

void SphereLayer::ClosestSeeds(const Vec3* points, std::size_t count, std::size_t* out) const {
    // Squared distances order the seeds as the distances do; the first of equally near seeds wins
    // (a later seed replaces the best only when strictly nearer). Eight points go through the seeds
    // side by side, without branches: which seed is nearest changes from bubble to bubble at random,
    // and the lanes are independent, so the compiler runs them in vector registers.
    constexpr std::size_t kLanes = 8;
    const std::size_t seedCount = _seedX.size();
    const float* sx = _seedX.data();
    const float* sy = _seedY.data();
    const float* sz = _seedZ.data();
    for (std::size_t first = 0; first < count; first += kLanes) {
        const std::size_t lanes = std::min(kLanes, count - first);
        float px[kLanes], py[kLanes], pz[kLanes], bestDistance[kLanes];
        uint32_t best[kLanes];
        for (std::size_t l = 0; l < kLanes; ++l) {
            // Lanes past the end repeat the last point.
            const Vec3& p = points[first + std::min(l, lanes - 1)];
            px[l] = p.x;
            py[l] = p.y;
            pz[l] = p.z;
            bestDistance[l] = std::numeric_limits<float>::infinity();
            best[l] = 0;
        }
        for (std::size_t i = 0; i < seedCount; ++i) {
            const float x = sx[i], y = sy[i], z = sz[i];
            const auto seed = static_cast<uint32_t>(i);
            for (std::size_t l = 0; l < kLanes; ++l) {
                const float dx = px[l] - x, dy = py[l] - y, dz = pz[l] - z;
                const float distance = dx * dx + dy * dy + dz * dz;
                // As masks and a minimum, which vector units have: a lane takes the seed when it is
                // strictly nearer.
                const uint32_t nearer = 0u - static_cast<uint32_t>(distance < bestDistance[l]);
                best[l] ^= (best[l] ^ seed) & nearer;
                bestDistance[l] = std::min(bestDistance[l], distance);
            }
        }
        for (std::size_t l = 0; l < lanes; ++l) out[first + l] = best[l];
    }
}

Color SphereLayer::GetColorFromClosestSeed(const Vec3& position) const {
    if (seeds.empty()) return colors.front();
    return seedColors[ClosestSeed(position)];
}

void SphereLayer::SetBubbleColor(Bubble& bubble, const Color& c, int key) {
    bubble.color = c;
    // A key that does not fit leaves the bubble to the plain colour comparison.
    bubble._colorKey =
        key >= 0 && key <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(key) : int16_t{-1};
    const auto index = static_cast<std::size_t>(bubble.Index());
    if (index < _colorKeys.size()) _colorKeys[index] = bubble._colorKey;
}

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
    const bool bonus =
        level && level->LevelConfig && level->LevelConfig->levelType == LevelConfig::LevelType::Bonus;

    _bubbles.reserve(static_cast<std::size_t>(n));
    _colorKeys.assign(static_cast<std::size_t>(n), int16_t{-1});
    std::vector<Vec3> centres, locals;
    centres.reserve(static_cast<std::size_t>(n));
    locals.reserve(static_cast<std::size_t>(n));
    const float steps = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    std::vector<Vec3> places(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - static_cast<float>(i) / steps * 2.0f;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float theta = static_cast<float>(i) * kGoldenAngle;
        const Vec3 p(std::cos(theta) * ring * radius, y * radius + height, std::sin(theta) * ring * radius);
        places[static_cast<std::size_t>(i)] = p;

        // Placed at p under "Bubbles": the engine keeps the local position and derives the world one.
        const Vec3 local = p - rootPosition;
        Bubble& b = _bubbles.emplace_back(*this, i, local, physicsLayer);
        b.isBonus = bonus;
        centres.push_back(Vec3(rootMatrix * engine::Vec4(local, 1.0f)));
        locals.push_back(local);
    }
    // The seeds lie around the origin without the layer's height; the lookup point keeps it.
    if (seeds.empty()) {
        for (Bubble& b : _bubbles) SetBubbleColor(b, colors.front(), ColorKey(0));
    } else {
        std::vector<std::size_t> nearest(static_cast<std::size_t>(n));
        ClosestSeeds(places.data(), places.size(), nearest.data());
        for (std::size_t i = 0; i < _bubbles.size(); ++i)
            SetBubbleColor(_bubbles[i], seedColors[nearest[i]], _seedKeys[nearest[i]]);
    }
    _spiral.Build(std::move(locals), std::move(centres), radius, _prototype->colliderRadius, rootPosition,
                  rootTransform.Rotation());
    _spiral.BuildNeighborLists(kZoneSearchThreshold);
    _visitStamp.assign(static_cast<std::size_t>(n), 0u);
    _searchSerial = 0;
}

std::vector<std::size_t> SphereLayer::ShuffledColors() {
    std::vector<float> keys;
    keys.reserve(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) keys.push_back(engine::Random::Value());
    std::vector<std::size_t> order(colors.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

void SphereLayer::AssignSpiralPatternColors() {
    if (radius < 5.0f || radius > 7.0f) return;
    const std::vector<std::size_t> shuffled = ShuffledColors();
    if (shuffled.size() < 2)
        engine::Log::Warning(
            "SphereLayer: a spiral needs two colours; the palette has one, so both arms share it");
    const std::size_t a = shuffled[0];
    const std::size_t b = shuffled.size() > 1 ? shuffled[1] : shuffled[0];
    for (std::size_t i = 0; i < _bubbles.size(); ++i) {
        const std::size_t pick = i % 2 == 0 ? a : b;
        SetBubbleColor(_bubbles[i], colors[pick], ColorKey(pick));
    }
}

void SphereLayer::AssignStripePatternColors() {
    const float cap = radius > 15.0f ? 2.0f : (radius > 10.0f ? 3.0f : 4.0f);
    const float s = engine::Random::Real(1.0f, cap);
    const int k = engine::Random::Int(2, static_cast<int>(colors.size()));
    std::vector<std::size_t> stripes = ShuffledColors();
    if (static_cast<int>(stripes.size()) > k) stripes.resize(static_cast<std::size_t>(k));
    const auto count = static_cast<long long>(stripes.size());
    for (Bubble& b : _bubbles) {
        // Horizontal bands 2 pi / s high; the longitude takes no part.
        const Vec3 p = b.Position();
        const auto band = static_cast<long long>(std::floor(s * (p.y + radius) / kTwoPi));
        const long long slot = ((band % count) + count) % count;
        const std::size_t pick = stripes[static_cast<std::size_t>(slot)];
        SetBubbleColor(b, colors[pick], ColorKey(pick));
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
    const int startKey = bubble._colorKey;
    // While the layer builds, the keys sit side by side: the search reads them for ten neighbours of
    // every bubble.
    const int16_t* keys = startKey >= 0 && _colorKeys.size() == _bubbles.size() ? _colorKeys.data() : nullptr;
    const bool listed = _spiral.HasNeighborListsFor(threshold);

    // The queue holds every bubble at most once; the foreign bubbles met (repeats kept) go to a
    // scratch list first. Both are written without branches where the lists are walked: whether a
    // neighbour is of the colour, or new, follows no pattern.
    std::vector<int>& queue = _searchQueue;
    if (queue.size() < _bubbles.size() + 1) queue.resize(_bubbles.size() + 1);
    std::vector<int>& foreign = _foreignScratch;
    std::size_t tail = 0, foreignCount = 0;
    queue[tail++] = bubble.Index();
    _visitStamp[static_cast<std::size_t>(bubble.Index())] = serial;
    std::vector<int>& found = _queryScratch;
    uint32_t* stamps = _visitStamp.data();
    for (std::size_t head = 0; head < tail; ++head) {
        const int at = queue[head];
        Bubble& current = _bubbles[static_cast<std::size_t>(at)];
        if (current.isAssignedToZone) continue;
        group.push_back(&current);
        current.isAssignedToZone = true;
        std::span<const int> reached;
        if (listed) {
            reached = _spiral.NeighborsOf(at);
        } else {
            _spiral.Query(current.Position(), threshold, found);
            reached = found;
        }
        if (foreign.size() < foreignCount + reached.size())
            foreign.resize(2 * (foreignCount + reached.size()));
        int* queued = queue.data();
        int* met = foreign.data();
        for (const int index : reached) {
            const auto u = static_cast<std::size_t>(index);
            const int key = keys ? keys[u] : -1;
            const bool same = key >= 0 ? key == startKey : _bubbles[u].color == start;
            const bool fresh = stamps[u] != serial;
            const bool enqueue = same && fresh;
            queued[tail] = index;
            tail += enqueue ? 1 : 0;
            stamps[u] = enqueue ? serial : stamps[u];
            met[foreignCount] = index;
            foreignCount += same ? 0 : 1;
        }
    }
    touching.reserve(foreignCount);
    for (std::size_t f = 0; f < foreignCount; ++f)
        touching.push_back(&_bubbles[static_cast<std::size_t>(foreign[f])]);
    return result;
}

void SphereLayer::AssignAndCombine(SphereLayer* innerLayer) {
    const auto started = std::chrono::steady_clock::now();
    int searches = 0;
    engine::World& world = GetWorld();
    const int physicsLayer = GetObject().Layer();
    // What the inner-layer search will ask needs only the two layers' places and neighbour lists: it
    // is answered on the side while the zones are searched here.
    const BuildWorker::Ticket innerAnswers =
        innerLayer ? StartInnerLayerAnswers(*innerLayer) : BuildWorker::Ticket();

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
        // Its meshes can be written from now on, while the build goes on (they are drawn once it
        // merges); a layer that starts hidden writes them only when it is first shown.
        if (!_defersMeshes) zone->StartMergedMeshes();
    }
    _colorZonesFromStart = static_cast<int>(colorZones.size());

    for (ColorZone* zone : colorZones) {
        // Touching bubbles come in runs of one zone: the set is asked only when the zone changes.
        const ColorZone* last = nullptr;
        for (Bubble* other : zone->bubblesinNeighboringZones) {
            if (other->colorZone == last) continue;
            last = other->colorZone;
            if (other->colorZone && other->colorZone != zone) zone->NeighborZones.Add(other->colorZone);
        }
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
        BuildWorker::Get().Wait(innerAnswers);
        if (innerAnswers.Valid()) _innerLayerAnswers.layer = innerLayer;
        for (ColorZone* zone : colorZones) {
            zone->FindInnerLayerNeighborZones(*innerLayer, kInnerLayerThreshold);
            engine::Object& o = zone->GetObject();
            o.name += "_iZ: " + std::to_string(zone->InnerLayerNeighborZones.Size());
        }
        _innerLayerAnswers = {};
        engine::Log::Info(
            Cat("Time to find Inner Layer Neighbor Zones: ", SecondsSince(innerStarted), " seconds"));
    }
}

BuildWorker::Ticket SphereLayer::StartInnerLayerAnswers(const SphereLayer& innerLayer) {
    _innerLayerAnswers = {};
    if (radius == 0.0f) return {};
    // The projection the zones' search makes: about the planet's centre onto the inner sphere.
    InnerLayerAnswers& a = _innerLayerAnswers;
    a.centre = level ? level->GetTransform().Position() : GetTransform().Position();
    a.scale = innerLayer.radius / radius;
    a.reach = kInnerLayerThreshold * 0.25f;
    // Reads the two spirals (nothing changes them until the layer is built) and writes the answers only.
    const BubbleSpiral* inner = &innerLayer._spiral;
    const BubbleSpiral* outer = &_spiral;
    return BuildWorker::Get().Start(
        [inner, outer, &a] { inner->ProjectedQueries(*outer, a.centre, a.scale, a.reach, a.answers); }, true);
}

void SphereLayer::Combine() {
    for (ColorZone* zone : colorZones) zone->CombineGroup();
    // The colour keys served the build's searches only; later searches compare colours.
    for (Bubble& b : _bubbles) b._colorKey = -1;
    _colorKeys = {};
    // Merged bubbles are hidden and out of the layer's physics layer: no query can reach them now.
    _spiral.Clear();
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
