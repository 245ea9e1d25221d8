/*
 * Builds each primitive shape and checks its geometry from the mesh data alone. Solids must be
 * closed, have unit normals and turn their triangles outward, which IsClosed and the parameterised
 * Solids test establish together. For that check vertices are first welded by position, since
 * seams and hard edges repeat them with other attributes. Flat shapes have no inside, so they are
 * checked for facing -z and staying in the plane z = 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/Primitives.h"

using namespace engine;

namespace {

// Vertices at the same place count as one (seams and hard edges duplicate them).
std::vector<int> WeldedIds(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> out;
    for (const Vec3& p : m.positions) {
        // Positions are rounded to steps of 0.0001, so copies of a vertex that differ by float
        // noise usually share a key.
        auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // emplace leaves an existing entry alone and returns it, so a repeated position gets its
        // first id back. A new one gets the number of ids so far, which makes them run 0, 1, 2 and
        // on.
        out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    return out;
}

// Closed: every edge is shared by exactly two triangles, once in each direction.
bool IsClosed(const Mesh& m, std::string& why) {
    const std::vector<int> id = WeldedIds(m);
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            // The remainder closes the triangle: its edges are 0-1, 1-2 and 2-0, kept in winding
            // order.
            const int a = id[m.indices[i + k]], b = id[m.indices[i + (k + 1) % 3]];
            // An edge whose ends weld to the same point has no length, as can happen at the pole
            // of a sphere. It borders nothing and would not pair up.
            if (a == b) continue;
            ++directed[{a, b}];
        }
    for (const auto& [e, n] : directed) {
        auto back = directed.find({e.second, e.first});
        // A count above 1 means two triangles run along the edge the same way, so one of them is
        // flipped or doubled. With no reverse edge the surface has a hole there.
        if (n != 1 || back == directed.end() || back->second != 1) {
            why = "edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " +
                  std::to_string(n) + " times, reversed " +
                  std::to_string(back == directed.end() ? 0 : back->second);
            return false;
        }
    }
    return true;
}

// The shape is held as a function, so it is built inside its own test and not while the test list
// is being set up. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct SolidCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> build;
};

class Solids : public ::testing::TestWithParam<SolidCase> {};

TEST_P(Solids, AreClosedWithUnitNormalsAndOutwardTriangles) {
    auto m = GetParam().build();
    ASSERT_TRUE(m->Validate().empty()) << m->Validate();
    ASSERT_GT(m->TriangleCount(), 0);
    std::string why;
    EXPECT_TRUE(IsClosed(*m, why)) << why;
    ASSERT_TRUE(m->HasNormals());
    for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Convex solids around the origin: each face looks away from the centre.
    for (std::size_t i = 0; i < m->indices.size(); i += 3) {
        const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                   c = m->positions[m->indices[i + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        // A triangle with no area has no direction to check, so it is passed over.
        if (glm::length(face) < 1e-9f) continue;
        // The midpoint of a face on a convex solid around the origin points outward, so a positive
        // dot product means the winding does too.
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
    // Bounds match the positions.
    const Bounds& b = m->GetBounds();
    for (const Vec3& p : m->positions)
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(p[k], b.center[k] - b.extents[k] - 1e-5f);
            EXPECT_LE(p[k], b.center[k] + b.extents[k] + 1e-5f);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Builders, Solids,
    ::testing::Values(SolidCase{"Icosphere0", [] { return Primitives::Icosphere(0); }},
                      SolidCase{"Icosphere3", [] { return Primitives::Icosphere(3, 2.0f); }},
                      SolidCase{"FacetedIcosphere", [] { return Primitives::FacetedIcosphere(1); }},
                      SolidCase{"Box", [] { return Primitives::Box(Vec3(1, 2, 3)); }},
                      SolidCase{"UvSphere", [] { return Primitives::UvSphere(1.0f, 12, 20); }},
                      SolidCase{"Cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 16); }},
                      SolidCase{"LatheCone",
                                [] {
                                    // The profile starts and ends at 0 in its first coordinate, on
                                    // the axis, which closes the solid at both ends. The point (1,
                                    // -1) appears twice at the rim between base and side, and the
                                    // two copies weld to one place.
                                    return Primitives::Lathe({{0, -1}, {1, -1}, {1, -1}, {0, 1}}, 12);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Icosphere, VertexCountsBySubdivision) {
    // Each level makes four triangles of one, which gives 10 * 4^n + 2 vertices: 12, 42, 162, 642.
    // Levels out of range are clamped: -3 gives the 12 of level 0, and 9 gives 40962, the count of
    // level 6.
    const std::pair<int, int> table[] = {{0, 12}, {1, 42}, {2, 162}, {3, 642}, {-3, 12}, {9, 40962}};
    for (auto [subdivisions, vertices] : table) {
        auto m = Primitives::Icosphere(subdivisions, 0.5f);
        EXPECT_EQ(m->VertexCount(), vertices) << subdivisions;
        for (const Vec3& p : m->positions) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
    }
}

TEST(FlatShapes, FaceTheCameraAndStayInTheirPlane) {
    for (auto m : {Primitives::Quad(2, 1), Primitives::Disc(1), Primitives::Ring(0.5f, 1.0f)}) {
        for (const Vec3& p : m->positions) EXPECT_EQ(p.z, 0.0f);
        for (std::size_t i = 0; i < m->indices.size(); i += 3) {
            const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                       c = m->positions[m->indices[i + 2]];
            // A negative z in the cross product means the triangle faces -z, towards a camera that
            // stands at negative z and looks along +z.
            EXPECT_LT(glm::cross(b - a, c - a).z, 0) << m->name << " triangle " << i / 3 << " faces away";
        }
    }
}

TEST(Ring, PartialArcStaysWithinItsAnglesAndRadii) {
    auto m = Primitives::Ring(0.8f, 1.0f, 0.0f, kPi / 2, 64);
    ASSERT_GT(m->VertexCount(), 0);
    for (const Vec3& p : m->positions) {
        const float r = glm::length(p);
        EXPECT_GE(r, 0.8f - 1e-5f);
        EXPECT_LE(r, 1.0f + 1e-5f);
        // The arc runs from 0 to a quarter turn, so neither x nor y may go below zero.
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_GE(p.y, -1e-5f);
    }
    // A quarter of 64 segments.
    EXPECT_EQ(m->TriangleCount(), 32);
    // A quarter of 64 is 16 segments of two triangles each, hence the 32 above. Equal start and
    // end angles give a mesh without vertices, not a null pointer.
    EXPECT_EQ(Primitives::Ring(0.5f, 1.0f, 1.0f, 1.0f)->VertexCount(), 0) << "no sweep, nothing drawn";
}

}  // namespace
