#pragma once
// What one bubble template builds, read once per layer build from a single instance of it: the mesh
// and material its renderer draws with, its scale, and the radius of its sphere collider in world
// units. Waiting bubbles are plain data, so the planet merges their meshes and answers their collider
// queries from this description instead of from thousands of scene objects.
#include <memory>

#include "engine/core/Template.h"
#include "engine/math/Math.h"

namespace engine {
class Material;
class Mesh;
class World;
}  // namespace engine

namespace game {

class BubblePrototype {
  public:
    // A bubble template without a sphere collider is measured with this radius.
    static constexpr float kDefaultColliderRadius = 0.45f;

    engine::Template bubbleTemplate;
    std::shared_ptr<const engine::Mesh> mesh;    // none: the template draws nothing
    std::shared_ptr<engine::Material> material;  // the renderer's material as authored (shared)
    engine::Vec3 scale{1.0f};                    // the root's local scale
    float colliderRadius = kDefaultColliderRadius;
    bool hasCollider = false;

    int VertexCount() const;

    // Builds one instance of the template under an inactive holder (so none of its hooks runs and
    // nothing enters physics), reads it and destroys it. A template that builds nothing gives a
    // prototype without a mesh and a diagnostic line.
    static std::shared_ptr<const BubblePrototype> FromTemplate(engine::World& world,
                                                               const engine::Template& t);
};

}  // namespace game
