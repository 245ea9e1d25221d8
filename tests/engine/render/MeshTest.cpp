/*
 * Builds small meshes, merges them with Mesh::Combine or Mesh::Append, and checks the resulting
 * arrays against values worked out by hand or with glm. Merging puts vertices and indices one
 * piece after another, so the tests find a piece by its offset: the sum of the vertex counts
 * before it. They also cover the optional arrays, what Validate rejects, and how a mesh's id and
 * version change. Validate returns a text that is empty when the mesh is sound.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

using namespace engine;

namespace {

void ExpectVec3Near(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MeshCombine, CountsPositionsIndicesAndBounds) {
    auto quad = Primitives::Quad(1, 1);
    auto box = Primitives::Box(Vec3(2));
    const Mat4 a = glm::translate(Mat4(1.0f), Vec3(10, 0, 0));
    const Mat4 b = math::TRS(Vec3(0, -5, 0), math::FromEuler(Vec3(0, 90, 0)), Vec3(1));
    // The third instance has no mesh. It must be skipped, so the counts below are those of the
    // quad and the box alone.
    std::vector<Mesh::Instance> in = {{quad.get(), a}, {box.get(), b}, {nullptr, a}};
    auto m = Mesh::Combine(in);

    EXPECT_EQ(m->VertexCount(), quad->VertexCount() + box->VertexCount());
    EXPECT_EQ(m->indices.size(), quad->indices.size() + box->indices.size());
    EXPECT_TRUE(m->Validate().empty()) << m->Validate();
    // The quad's corners moved by +10 in x; the box's indices point past the quad's vertices.
    ExpectVec3Near(m->positions[0], quad->positions[0] + Vec3(10, 0, 0));
    // Each piece numbers its vertices from 0, so the box's indices have to be raised by the quad's
    // vertex count. Without that the box's triangles would be drawn with the quad's corners.
    for (std::size_t i = quad->indices.size(); i < m->indices.size(); ++i)
        EXPECT_GE(m->indices[i], static_cast<uint32_t>(quad->VertexCount()));
    // The box turned a quarter about y: its first vertex went where the rotation puts it.
    ExpectVec3Near(m->positions[4], Vec3(b * Vec4(box->positions[0], 1)));
    // Normals take the rotation but not the translation. The box's scale is 1, so the rotation
    // alone gives the expected value.
    ExpectVec3Near(m->normals[4], math::FromEuler(Vec3(0, 90, 0)) * box->normals[0]);
    // Bounds hold both pieces exactly.
    ExpectVec3Near(m->GetBounds().Min(), Vec3(-1, -6, -1));
    // The quad spans 9.5 to 10.5 in x and -0.5 to 0.5 in y. The box has side 2, so the quarter
    // turn leaves its extents alone: -1 to 1 in x and z, and -6 to -4 in y.
    ExpectVec3Near(m->GetBounds().Max(), Vec3(10.5f, 0.5f, 1));
}

TEST(MeshCombine, ManyBubblesInOneChunkKeepEveryVertexWhereItBelongs) {
    // A zone's worth of bubbles: what merging into a chunk of at most 65000 vertices does.
    auto bubble = Primitives::Icosphere(1, 0.23f);
    ASSERT_EQ(bubble->VertexCount(), 42);
    std::vector<Mesh::Instance> in;
    // Integer division gives 1547 bubbles, or 1547 * 42 = 64974 vertices. One more would make
    // 65016 and pass the limit.
    const int count = 65000 / 42;
    for (int i = 0; i < count; ++i)
        in.push_back(
            {bubble.get(), glm::scale(glm::translate(Mat4(1.0f), Vec3(i * 0.5f, 1, 2)), Vec3(1.5f))});
    auto m = Mesh::Combine(in);
    EXPECT_EQ(m->VertexCount(), count * 42);
    EXPECT_LE(m->VertexCount(), 65000);
    EXPECT_EQ(m->TriangleCount(), count * bubble->TriangleCount());
    // The first, middle and last bubbles are sampled, since an error in the running offset would
    // grow along the chunk.
    for (int i : {0, count / 2, count - 1})
        for (int v : {0, 17, 41})
            ExpectVec3Near(m->positions[static_cast<std::size_t>(i * 42 + v)],
                           bubble->positions[static_cast<std::size_t>(v)] * 1.5f + Vec3(i * 0.5f, 1, 2),
                           1e-4f);
    // The last bubble is centred at 1546 * 0.5 = 773 and has a scaled radius of 0.345, so the
    // bounds end near 773.345.
    EXPECT_NEAR(m->GetBounds().Max().x, (count - 1) * 0.5f + 0.23f * 1.5f, 1e-3f);
}

TEST(MeshAppend, MirroringMatrixKeepsTrianglesFacingOut) {
    auto box = Primitives::Box(Vec3(1));
    Mesh m;
    // A negative scale on one axis reverses the winding of each triangle, so Append has to swap
    // the index order back. The box is centred on the origin, so a triangle's midpoint serves
    // below as its outward direction.
    m.Append(*box, glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 p0 = m.positions[m.indices[i]], p1 = m.positions[m.indices[i + 1]],
                   p2 = m.positions[m.indices[i + 2]];
        const Vec3 face = glm::cross(p1 - p0, p2 - p0);
        EXPECT_GT(glm::dot(face, (p0 + p1 + p2) / 3.0f), 0) << "triangle " << i / 3;
    }
}

TEST(MeshAppend, MixedOptionalArraysStayComplete) {
    Mesh coloured;
    coloured.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    coloured.colors = {Color(1, 0, 0), Color(1, 0, 0), Color(1, 0, 0)};
    coloured.indices = {0, 1, 2};
    auto plain = Primitives::Quad();
    Mesh m;
    // The plain quad goes in first, so colours only turn up with the second piece. The four
    // vertices already there must be filled with white, and the coloured triangle, which has no
    // normals or UVs, must get entries for those too. An array shorter than the positions would
    // not pass Validate.
    m.Append(*plain, Mat4(1.0f));
    m.Append(coloured, Mat4(1.0f));
    EXPECT_TRUE(m.HasColors());
    EXPECT_TRUE(m.HasNormals());
    EXPECT_TRUE(m.HasUvs());
    EXPECT_EQ(m.colors[0], Color::White());
    EXPECT_EQ(m.colors[4], Color(1, 0, 0));
    EXPECT_TRUE(m.Validate().empty());
}

TEST(MeshValidate, ReportsBrokenMeshes) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Each case breaks one rule: an index of 3 with only vertices 0 to 2, an index count that is
    // not a multiple of three, and then, with good indices again, one UV for three vertices.
    m.indices = {0, 1, 3};
    EXPECT_FALSE(m.Validate().empty());
    m.indices = {0, 1};
    EXPECT_FALSE(m.Validate().empty());
    m.indices = {0, 1, 2};
    m.uvs = {{0, 0}};
    EXPECT_FALSE(m.Validate().empty());
}

TEST(MeshIdentity, CopiesAreNewMeshesAndChangesMoveTheVersion) {
    auto a = Primitives::Quad();
    // A copy has the same contents but takes its own id, so the two can be told apart. A change
    // keeps the mesh and raises its version number.
    Mesh b = *a;
    EXPECT_NE(a->Id(), b.Id());
    const uint64_t v = b.Version();
    b.Append(*a, Mat4(1.0f));
    EXPECT_GT(b.Version(), v);
}

}  // namespace
