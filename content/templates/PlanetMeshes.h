#pragma once
// The meshes of the planet, made in code: bubbles at three levels of detail, the faceted core, rock
// covers and the propeller decoration. Every mesh is closed, wound outwards and centred on the origin.
#include <memory>

namespace engine {
class Mesh;
}

namespace content {

struct PlanetMeshes {
    // Bubble radius at scale 1: a little more than half the spacing of neighbouring bubbles (0.84 to
    // 0.95 on every layer), so that a shell reads as one surface of soft, touching bubbles.
    static constexpr float kBubbleRadius = 0.5f;

    // 162 vertices, 320 triangles: the smallest planets, seen up close.
    static std::shared_ptr<engine::Mesh> FineBubble();
    // 42 vertices, 80 triangles.
    static std::shared_ptr<engine::Mesh> MediumBubble();
    // 32 vertices, 60 triangles: the icosahedron with every face raised to the sphere at its centre.
    static std::shared_ptr<engine::Mesh> CoarseBubble();
    // A rough, faceted stone a little larger than a bubble; variant picks one of a few shapes.
    static std::shared_ptr<engine::Mesh> Rock(int variant);
    // The core: a faceted gem-like sphere of radius 0.5.
    static std::shared_ptr<engine::Mesh> Core();
    // Three flattened blades around a small hub, spinning about the local Y axis.
    static std::shared_ptr<engine::Mesh> Propeller();
    // A soft halo shell around the core (a sphere with its normals facing outwards, drawn additively).
    static std::shared_ptr<engine::Mesh> Halo();
};

}  // namespace content
