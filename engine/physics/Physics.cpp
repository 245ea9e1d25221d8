/*
 * Keeps one table of layer names and collision rows for the whole process, and passes queries on
 * to the current world's PhysicsWorld. The layer functions need no world. The rest go through
 * CurrentPhysics, and without a world they log a warning and then do nothing or return a fallback.
 * Changes to the matrix raise a version number; renaming a layer does not.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::Physics {

namespace {

struct LayerSettings {
    std::array<std::string, kLayerCount> names;
    // Must stay symmetric, since LayersCollide reads only the first layer's row; SetLayersCollide
    // therefore writes both rows.
    std::array<uint32_t, kLayerCount> meets;  // row i: the layers layer i meets
    uint64_t version = 1;

    LayerSettings() { Reset(); }
    void Reset() {
        names.fill(std::string());
        names[kDefaultLayer] = "Default";
        names[kIgnoreRaycastLayer] = "Ignore Raycast";
        names[kUILayer] = "UI";
        meets.fill(0xFFFFFFFFu);
        // Counts on instead of starting again, so a version noted before the reset cannot match
        // afterwards.
        ++version;
    }
};

LayerSettings& Settings() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static LayerSettings settings;
    return settings;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

// The argument names the public function for the warning. Callers must handle a null result.
PhysicsWorld* CurrentPhysics(const char* what) {
    if (!World::HasCurrent()) {
        Log::Warning(Log::Cat("Physics::", what, ": there is no world"));
        return nullptr;
    }
    return &World::Current().GetSystem<PhysicsWorld>();
}

}  // namespace

LayerMask DefaultRaycastLayers() {
    // Clears bit 1 only, giving 0xFFFFFFFD.
    return ~LayerMask::Of(kIgnoreRaycastLayer);
}

int LayerByName(std::string_view name) {
    // Without this check an empty name would match the first unnamed layer, which is 3 by default.
    if (name.empty()) return -1;
    const auto& names = Settings().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string NameOfLayer(int layer) {
    return ValidLayer(layer) ? Settings().names[static_cast<std::size_t>(layer)] : std::string();
}

bool SetLayerName(int layer, std::string_view name) {
    if (!ValidLayer(layer)) {
        Log::Warning(Log::Cat("Physics::SetLayerName: layer ", layer, " is outside 0..", kLayerCount - 1));
        return false;
    }
    const int existing = LayerByName(name);
    // An empty name is never found, so several layers can be cleared, and giving a layer its
    // present name again is accepted.
    if (existing >= 0 && existing != layer) {
        Log::Warning(Log::Cat("Physics::SetLayerName: \"", name, "\" already names layer ", existing));
        return false;
    }
    Settings().names[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

void SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning(Log::Cat("Physics::SetLayersCollide: layers ", a, " and ", b, " must lie in 0..",
                              kLayerCount - 1));
        return;
    }
    auto& s = Settings();
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    auto& rowA = s.meets[static_cast<std::size_t>(a)];
    auto& rowB = s.meets[static_cast<std::size_t>(b)];
    const uint32_t oldA = rowA, oldB = rowB;
    // For layers 3 and 5 this changes bit 5 of row 3 and bit 3 of row 5. When a equals b, both
    // references are the same row and the second write repeats the first.
    rowA = collide ? (rowA | bitB) : (rowA & ~bitB);
    rowB = collide ? (rowB | bitA) : (rowB & ~bitA);
    // A call that changes nothing leaves the version alone, so it triggers no needless refresh.
    if (rowA != oldA || rowB != oldB) ++s.version;
}

bool LayersCollide(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (Settings().meets[static_cast<std::size_t>(a)] >> b) & 1u;
}

LayerMask CollisionMaskOf(int layer) {
    return ValidLayer(layer) ? LayerMask(Settings().meets[static_cast<std::size_t>(layer)])
                             : LayerMask::Nothing();
}

void ResetLayers() {
    Settings().Reset();
}

uint64_t LayerSettingsVersion() {
    return Settings().version;
}

Vec3 Gravity() {
    PhysicsWorld* p = CurrentPhysics("Gravity");
    // Without a world callers still get a usable downward gravity, not zero.
    return p ? p->Gravity() : Vec3(0, -9.81f, 0);
}

void SetGravity(const Vec3& gravity) {
    if (PhysicsWorld* p = CurrentPhysics("SetGravity")) p->SetGravity(gravity);
}

std::vector<Collider*> SphereOverlap(const Vec3& centre, float radius, LayerMask mask,
                                     QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics("SphereOverlap");
    return p ? p->SphereOverlap(centre, radius, mask, triggers) : std::vector<Collider*>();
}

std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics("Raycast");
    return p ? p->Raycast(origin, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics("RaycastAll");
    return p ? p->RaycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>();
}

void SyncTransforms() {
    if (PhysicsWorld* p = CurrentPhysics("SyncTransforms")) p->SyncTransforms();
}

}  // namespace engine::Physics
