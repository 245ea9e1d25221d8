#pragma once
// Where the parts of each shield sit and what they look like, made in code: every part is a plate on
// a sphere of Shield::kTemplateRadius (the template's own units; the level scales the shield to the
// planet), with its mesh and its box collider in the part's own frame (local +z points outward).
//
//   cage:  an icosahedron subdivided once, each face split in four with its middle triangle left open:
//          60 triangular plates (one in three of glass) in twelve five-sided caps, and 20 windows
//   bands: three raised metal rings (ten segments each) with glass panels between them and glass caps
//   half:  the upper hemisphere only, 60 % of its panels glass
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Mesh;
}  // namespace engine

namespace content {

struct ShieldPanel {
    engine::Vec3 position{0.0f};  // the plate's centre
    engine::Quat rotation = engine::math::Identity();
    std::shared_ptr<engine::Mesh> mesh;  // in the plate's frame
    engine::Vec3 colliderCenter{0.0f};
    engine::Vec3 colliderSize{1.0f};
    bool isGlass = false;
};

struct ShieldLayouts {
    // Every collider is at least this thick (template units), so that a ball never passes through a
    // plate between two physics steps.
    static constexpr float kColliderThickness = 0.34f;

    static std::vector<ShieldPanel> Cage();
    static std::vector<ShieldPanel> Bands();
    static std::vector<ShieldPanel> Half();
};

}  // namespace content
