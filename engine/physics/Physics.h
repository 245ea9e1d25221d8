#pragma once
// The physics settings content authors (32 named layers and which pairs of layers meet) and the
// queries of the current world's physics (World::Current()'s PhysicsWorld).
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

namespace Physics {

inline constexpr int kLayerCount = 32;
// Layers every project has; content names the others.
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 1;
inline constexpr int kUILayer = 2;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Every layer except "Ignore Raycast": what a ray cast meets unless told otherwise.
LayerMask DefaultRaycastLayers();

// The layer with that name, or -1.
int LayerByName(std::string_view name);
// The layer's name; empty for an unnamed layer or an index outside 0..31.
std::string NameOfLayer(int layer);
// Names a layer (an empty name clears it). Refused with a diagnostic line for an index outside 0..31
// or a name another layer already has.
bool SetLayerName(int layer, std::string_view name);

// The collision matrix: by default every pair of layers meets. Symmetric.
void SetLayersCollide(int a, int b, bool collide);
bool LayersCollide(int a, int b);
// The layers that layer meets.
LayerMask CollisionMaskOf(int layer);
// Back to the built-in names and an all-meeting matrix (tests and a fresh content load).
void ResetLayers();
// Bumped on every change of the matrix, so that worlds refresh their pair filtering.
uint64_t LayerSettingsVersion();

// --- The current world.
Vec3 Gravity();
void SetGravity(const Vec3& gravity);

// Every enabled collider of an active object that touches or lies inside the sphere, in creation
// order. Colliders enabled this frame are seen; those of deactivated objects are not.
std::vector<Collider*> SphereOverlap(const Vec3& centre, float radius,
                                     LayerMask mask = LayerMask::Everything(),
                                     QueryTriggers triggers = QueryTriggers::Include);
// The nearest hit along the ray (direction need not be unit length).
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                  LayerMask mask = DefaultRaycastLayers(),
                                  QueryTriggers triggers = QueryTriggers::Include);
// Every hit along the ray, nearest first (one per collider).
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                   LayerMask mask = DefaultRaycastLayers(),
                                   QueryTriggers triggers = QueryTriggers::Include);
// Pushes transforms moved since the last physics step into the queries now.
void SyncTransforms();

}  // namespace Physics
}  // namespace engine
