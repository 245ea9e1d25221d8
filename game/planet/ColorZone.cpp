#include "game/planet/ColorZone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "game/planet/Bubble.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/BubbleRock.h"
#include "game/planet/Level.h"
#include "game/planet/MergedMeshWriter.h"
#include "game/planet/SphereLayer.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;

namespace {

// The physics layer merged (hidden) bubbles move to.
int BubbleLayer() {
    const int layer = engine::Physics::LayerByName("Bubble");
    return layer >= 0 ? layer : engine::Physics::kDefaultLayer;
}

}  // namespace

std::string ColorZone::ColorText(const engine::Color& c) {
    char text[96];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

bool ColorZone::InBubbleDictionary(const Bubble& bubble) const {
    return bubble.colorZone == this && bubble._inZoneDictionary;
}

void ColorZone::AddBubble(Bubble& bubble) {
    if (_isCombined) return;
    bubble.isAssignedToZone = true;
    bubble._inZoneDictionary = true;
    _bubbles.push_back(&bubble);
}

// ---------------------------------------------------------------------------------------------------
// Merging

std::vector<std::span<Bubble* const>> ColorZone::SplitIntoChunks(std::span<Bubble* const> bubbles) {
    std::vector<std::span<Bubble* const>> chunks;
    std::size_t first = 0;
    long long sum = 0;
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        const int vertices = bubbles[i]->VertexCount();
        if (sum + vertices > kMaxVerticesPerMesh && i > first) {
            chunks.push_back(bubbles.subspan(first, i - first));
            first = i;
            sum = 0;
        }
        sum += vertices;
    }
    if (first < bubbles.size()) chunks.push_back(bubbles.subspan(first));
    return chunks;
}

void ColorZone::CombineGroup() {
    if (_isCombined) return;
    CalculateBounds();
    BuildMergedMeshes(true, sphereLayer && sphereLayer->DefersMeshes());
    _isCombined = true;
}

void ColorZone::RecombineBubbles() {
    if (engine::Object* old = _merged.Get()) GetWorld().Destroy(old);
    _merged.Reset();
    _pendingChunks.clear();
    BuildMergedMeshes(false, false);
    _isCombined = true;
}

void ColorZone::WritePendingMeshes() {
    for (const PendingChunk& chunk : _pendingChunks)
        if (engine::MeshRenderer* renderer = chunk.renderer.Get())
            renderer->SetMesh(MergedMeshWriter::Write(
                std::span<Bubble* const>(_bubbles).subspan(chunk.first, chunk.count)));
    _pendingChunks.clear();
}

void ColorZone::StartMergedMeshes() {
    _earlyMeshes.clear();
    if (_isCombined || !MergedMeshWriter::InBatch()) return;
    for (const auto chunk : SplitIntoChunks(_bubbles))
        _earlyMeshes.push_back({MergedMeshWriter::WriteInBatch(chunk), chunk.front(), chunk.size()});
}

void ColorZone::BuildMergedMeshes(bool recordPositions, bool deferVertices) {
    engine::World& world = GetWorld();
    // At the world origin when the vertices are taken in world space, so that the meshes lie exactly
    // over their bubbles whatever the planet's rotation, and turn with the zone from then on.
    engine::Object* merged = world.CreateObject("Merged");
    merged->GetTransform().SetParent(&GetTransform(), true);
    _merged = merged;

    const int hiddenLayer = BubbleLayer();
    const int zoneLayer = GetObject().Layer();
    const auto chunks = SplitIntoChunks(_bubbles);
    // Meshes started early serve if they were written for exactly these chunks.
    std::vector<EarlyMesh> early = std::move(_earlyMeshes);
    _earlyMeshes.clear();
    bool earlyFits = !deferVertices && early.size() == chunks.size();
    for (std::size_t i = 0; earlyFits && i < chunks.size(); ++i)
        earlyFits = early[i].first == chunks[i].front() && early[i].count == chunks[i].size();
    if (recordPositions) bubblePositions.reserve(bubblePositions.size() + _bubbles.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const auto chunk = chunks[i];
        engine::Object* part = world.CreateObject("Merged_" + ColorText(color) + "_" + std::to_string(i),
                                                  &merged->GetTransform());
        part->SetLayer(zoneLayer);
        const Bubble& first = *chunk.front();
        std::shared_ptr<engine::Material> shared = first.Prototype() ? first.Prototype()->material : nullptr;
        std::shared_ptr<engine::Mesh> mesh;
        if (deferVertices) {
            // Drawn (and written) only once its layer is shown; it already covers its bubbles.
            mesh = std::make_shared<engine::Mesh>();
            mesh->SetBounds(MergedMeshWriter::BoundsOf(chunk));
        } else if (earlyFits) {
            mesh = std::move(early[i].mesh);
        } else {
            // Filled by the writer's worker while the level's build goes on, if it has opened a batch.
            mesh = MergedMeshWriter::WriteInBatch(chunk);
        }
        auto* renderer = part->AddComponent<engine::MeshRenderer>(std::move(mesh), shared);
        if (deferVertices)
            _pendingChunks.push_back(
                {renderer, static_cast<std::size_t>(chunk.data() - _bubbles.data()), chunk.size()});
        // The chunk draws with its first bubble's material: the template's, in the bubble's colour.
        _mergedMaterial = renderer->OwnMaterial();
        _mergedMaterial->SetColor(first.color);
        for (Bubble* b : chunk) {
            b->SetPhysicsLayer(hiddenLayer);
            b->SetActive(false);
            if (recordPositions) bubblePositions.push_back(b->LocalPosition());
        }
    }
}

void ColorZone::SetMaterialOnAllMerged(const std::shared_ptr<engine::Material>& material) {
    engine::Object* merged = _merged.Get();
    if (!merged) return;
    for (auto* renderer : merged->GetComponentsInChildren<engine::MeshRenderer>(true))
        renderer->SetSharedMaterial(material);
}

void ColorZone::AddDebugTexts() {
    engine::Object* label = GetWorld().CreateObject("DebugText", &GetTransform());
    if (!bubblePositions.empty())
        label->GetTransform().SetLocalPosition(bubblePositions[bubblePositions.size() / 2] * 1.25f);
    auto* text = label->AddComponent<engine::TextRenderer>();
    text->text = engine::Log::Cat("Neighbors: ", NeighborZones.Size(),
                                  "\nInner Neighbors: ", InnerLayerNeighborZones.Size());
    // About a bubble high: readable over the zone without hiding it.
    text->fontSize = 0.4f;
    text->alignment = engine::TextAlignment::Center;
    text->verticalAlignment = engine::TextVerticalAlignment::Middle;
    text->color = engine::Color::White();
    text->billboard = true;
}

void ColorZone::RemoveBubblesFromCombinedMesh(const std::vector<Bubble*>& bubbles) {
    for (Bubble* b : bubbles)
        if (b && InBubbleDictionary(*b)) b->_inZoneDictionary = false;
    std::erase_if(_bubbles, [this](const Bubble* b) { return !InBubbleDictionary(*b); });
    RecombineBubbles();
}

// ---------------------------------------------------------------------------------------------------
// Bounds and cells

void ColorZone::CalculateBounds() {
    if (_bubbles.empty()) return;
    Vec3 lo = _bubbles.front()->Position();
    Vec3 hi = lo;
    for (const Bubble* b : _bubbles) {
        const Vec3 p = b->Position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _size = hi - lo;
    _center = (hi + lo) / 2.0f;
}

engine::Bounds ColorZone::CalculateCombinedBounds() const {
    engine::Bounds box;
    if (auto* own = GetObject().GetComponent<engine::Renderer>(); own && own->IsActiveAndEnabled()) {
        box = own->WorldBounds();
    } else {
        box.center = GetTransform().Position();
        box.extents = Vec3(0.0f);
    }
    for (auto* renderer : GetObject().GetComponentsInChildren<engine::Renderer>(false))
        if (renderer->Enabled()) box.Encapsulate(renderer->WorldBounds());
    return box;
}

glm::ivec3 ColorZone::GetGridCell(const Vec3& position, float gridSize) {
    return {static_cast<int>(std::floor(position.x / gridSize)),
            static_cast<int>(std::floor(position.y / gridSize)),
            static_cast<int>(std::floor(position.z / gridSize))};
}

std::vector<Bubble*> ColorZone::GetNeighbors(const BubbleCellGrid& grid, const glm::ivec3& cell) {
    std::vector<Bubble*> out;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                auto it = grid.find(cell + glm::ivec3(x, y, z));
                if (it != grid.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Neighbours, propellers, rocks

void ColorZone::FindInnerLayerNeighborZones(SphereLayer& innerLayer, float threshold) {
    if (!sphereLayer || sphereLayer->radius == 0.0f) return;
    // Projected onto the inner sphere about the planet's own centre (the level stands above the world
    // origin, so projecting about the origin would miss the poles).
    const Vec3 centre = sphereLayer->level ? sphereLayer->level->GetTransform().Position()
                                           : sphereLayer->GetTransform().Position();
    const float scale = innerLayer.radius / sphereLayer->radius;
    const float reach = threshold * 0.25f;
    // Found bubbles come in runs of one zone: a zone is looked at again only when it changes.
    const ColorZone* last = nullptr;
    auto consider = [&](ColorZone* zone) {
        if (zone == last) return;
        last = zone;
        if (zone && zone != this && zone->sphereLayer == &innerLayer) InnerLayerNeighborZones.Add(zone);
    };
    // During the layer's build every bubble's query has been answered in one sweep.
    const SphereLayer::InnerLayerAnswers& answered = sphereLayer->_innerLayerAnswers;
    if (answered.layer == &innerLayer && answered.centre == centre && answered.scale == scale &&
        answered.reach == reach) {
        const std::vector<Bubble>& innerBubbles = innerLayer.AllBubbles();
        for (const Bubble* b : _bubbles)
            for (int i : answered.answers.Of(b->Index()))
                consider(innerBubbles[static_cast<std::size_t>(i)].colorZone);
        return;
    }
    std::vector<Bubble*> found;
    for (const Bubble* b : _bubbles) {
        const Vec3 projected = centre + (b->Position() - centre) * scale;
        // Projected along its own direction from the centre: the point keeps the bubble's longitude.
        const double longitude = SphereLayer::BubbleLongitude(*b);
        innerLayer.OverlapBubbles(projected, reach, found, &longitude);
        for (Bubble* other : found) consider(other->colorZone);
    }
}

Bubble* ColorZone::GetCenterBubble() const {
    if (_bubbles.empty()) return nullptr;
    Vec3 mean(0.0f);
    for (const Bubble* b : _bubbles) mean += b->LocalPosition();
    mean /= static_cast<float>(_bubbles.size());
    Bubble* best = nullptr;
    float bestDistance = 0.0f;
    for (Bubble* b : _bubbles) {
        const Vec3 d = b->LocalPosition() - mean;
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = b;
            bestDistance = distance;
        }
    }
    return best;
}

bool ColorZone::AddPropeller() {
    if (!sphereLayer || sphereLayer->patternType != PatternType::Voronoi) return false;
    Bubble* b = GetCenterBubble();
    if (!b) return false;
    const engine::Transform* levelTransform =
        sphereLayer->level ? &sphereLayer->level->GetTransform() : nullptr;
    const Vec3 levelPosition =
        levelTransform ? levelTransform->Position() : sphereLayer->GetTransform().Position();
    const Vec3 levelUp = levelTransform ? levelTransform->Up() : Vec3(0, 1, 0);
    const Vec3 toBubble = b->Position() - levelPosition;
    if (glm::dot(toBubble, toBubble) <= 0.0f) return false;
    // Near the poles a propeller would spin edge-on to the player.
    if (std::abs(glm::dot(glm::normalize(toBubble), glm::normalize(levelUp))) >= 0.85f) return false;

    const engine::Template& decorationTemplate = Index::instance().propellerBallDecoration;
    if (!decorationTemplate) {
        engine::Log::Warning(
            "AddPropeller: there is no propeller decoration template; the zone gets no propeller");
        return false;
    }
    engine::Object* decoration = GetWorld().Instantiate(decorationTemplate, &GetTransform());
    if (!decoration) return false;
    engine::Transform& t = decoration->GetTransform();
    t.SetLocalPosition(b->LocalPosition());
    // It faces outward from the planet's centre through its resting place (the zone may still be
    // shrunk to nothing for the intro, so the bubble's place is taken rather than the object's).
    t.SetRotation(engine::math::LookRotation(toBubble) * engine::math::FromEuler(Vec3(0.0f, 90.0f, 90.0f)));
    if (!b->IsPropeller()) b->AddPropeller(decoration);
    return true;
}

void ColorZone::CoverWithRock() {
    const engine::Template& rockTemplate = Index::instance().bubbleRockTemplate;
    if (!rockTemplate) {
        engine::Log::Warning("CoverWithRock: there is no rock template; the zone stays uncovered");
        return;
    }
    // Seeded from the clock, not from the level: the rocks' tilt is not part of the level's design.
    engine::RandomGenerator random(
        static_cast<int>(std::chrono::high_resolution_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
    auto next = [&random] { return static_cast<float>(random.NextUInt() >> 8) * (1.0f / 16777216.0f); };

    engine::World& world = GetWorld();
    const engine::Transform* levelTransform =
        sphereLayer && sphereLayer->level ? &sphereLayer->level->GetTransform() : nullptr;
    const Vec3 levelPosition = levelTransform ? levelTransform->Position() : GetTransform().Position();
    engine::Transform& zone = GetTransform();
    for (Bubble* b : _bubbles) {
        if (b->bubbleRock) continue;
        const Vec3 position = b->Position();
        Vec3 h = position - levelPosition;
        h.y = 0.0f;
        const float length = std::sqrt(glm::dot(h, h));
        h = length < 0.00001f ? Vec3(0.0f) : h / length;
        next();
        const float p = next();
        const float q = next();
        const engine::Quat look =
            length < 0.00001f ? engine::math::Identity() : engine::math::LookRotation(h);
        const engine::Quat rotation = look * engine::math::FromEuler(Vec3(0.0f, 45.0f, 0.0f)) *
                                      engine::math::FromEuler(Vec3(0.0f, 20.0f * p, 20.0f * q));
        engine::Object* rock = world.Instantiate(rockTemplate, position, rotation);
        if (!rock) continue;
        // Attached where it sits on its bubble at the zone's resting scale: the zone may be shrunk to
        // nothing for the intro, and keeping the world placement under a zero scale would collapse it.
        engine::Transform& t = rock->GetTransform();
        const Vec3 scale = t.LocalScale();
        t.SetParent(&zone, false);
        const engine::Quat zoneRotation = zone.LocalRotation();
        t.SetLocalPositionAndRotation(
            glm::inverse(zoneRotation) * (b->LocalPosition() - zone.LocalPosition()),
            glm::inverse(zone.Rotation()) * rotation);
        t.SetLocalScale(scale);
        b->bubbleRock = rock->GetComponent<BubbleRock>();
        if (!b->bubbleRock) engine::Log::Warning("CoverWithRock: the rock template carries no BubbleRock");
    }
}

bool ColorZone::HasRockBubbles() const {
    for (const Bubble* b : _bubbles)
        if (b->bubbleRock) return true;
    return false;
}

}  // namespace game
