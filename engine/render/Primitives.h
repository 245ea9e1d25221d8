#pragma once
// Builders of the basic meshes everything in the game is made of. Every builder returns a closed,
// consistently wound mesh (triangles clockwise seen from outside, as the left-handed space expects)
// with unit normals and texture coordinates, centred on the origin unless said otherwise.
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

struct Primitives {
    // A sphere from a subdivided icosahedron: 12 vertices at 0 subdivisions, 42 at 1, 162 at 2, 642 at 3
    // (shared vertices, smooth normals). Subdivisions are clamped to 0..6.
    static std::shared_ptr<Mesh> Icosphere(int subdivisions, float radius = 0.5f);
    // The same sphere with one normal per face: the faceted look of gems and the core.
    static std::shared_ptr<Mesh> FacetedIcosphere(int subdivisions, float radius = 0.5f);
    // A width x height rectangle in the XY plane facing -Z (towards a camera that looks along +Z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
    // A filled disc in the XY plane facing -Z.
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 48);
    // A flat ring (annulus) in the XY plane facing -Z, from startAngle to endAngle in radians, measured
    // from +X towards +Y. A full turn or more gives a closed ring; inner 0 gives a pie slice.
    static std::shared_ptr<Mesh> Ring(float inner, float outer, float startAngle = 0.0f,
                                      float endAngle = 2.0f * kPi, int segments = 64);
    // A surface of revolution: the profile (x = distance from the Y axis, y = height) turned around Y.
    // Profile points on the axis (x = 0) close the surface there.
    static std::shared_ptr<Mesh> Lathe(const std::vector<Vec2>& profile, int segments = 32);
    // A latitude-longitude sphere with a clean texture seam (painted planet bodies, textured balls).
    static std::shared_ptr<Mesh> UvSphere(float radius = 0.5f, int rings = 24, int segments = 48);
    // A capped cylinder along Y, centred on the origin.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 32);
};

}  // namespace engine
