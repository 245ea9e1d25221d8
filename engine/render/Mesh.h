#pragma once
// A triangle mesh kept on the CPU: positions, normals, texture coordinates, optional vertex colours and
// 32-bit indices. The renderer uploads it on first draw and again whenever its version changes, so
// code that edits the arrays in place calls MarkChanged() afterwards.
//
// Merging many small meshes into one (a planet zone of thousands of bubbles) goes through Append or
// Combine, which write transformed vertices straight into the target arrays.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Mesh {
  public:
    // One source mesh and where its vertices go.
    struct Instance {
        const Mesh* mesh = nullptr;
        Mat4 localToWorld{1.0f};
    };

    Mesh();
    explicit Mesh(std::string name);
    ~Mesh();
    // Copies get their own identity (and their own GPU copy).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty or one per position
    std::vector<Vec2> uvs;      // empty or one per position
    std::vector<Color> colors;  // empty (white) or one per position
    std::vector<uint32_t> indices;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool HasNormals() const { return normals.size() == positions.size() && !positions.empty(); }
    bool HasUvs() const { return uvs.size() == positions.size() && !positions.empty(); }
    bool HasColors() const { return colors.size() == positions.size() && !positions.empty(); }

    // The local-space box around every position, as of the last RecalculateBounds (Append, Combine
    // and the primitive builders keep it current).
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& b) { _bounds = b; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void Clear();
    void Reserve(std::size_t vertices, std::size_t indexCount);

    // Appends source transformed by matrix (normals by its inverse transpose). Arrays the target has
    // and the source lacks are filled with defaults (normal +Y, uv 0, colour white), and the other way
    // round, so that mixed sources combine. Grows the bounds; marks the mesh changed.
    void Append(const Mesh& source, const Mat4& matrix);
    // A new mesh holding every instance, in order.
    static std::shared_ptr<Mesh> Combine(std::span<const Instance> instances);

    // Checks that every index points at a vertex and that the optional arrays are empty or complete.
    // Returns an empty string when the mesh is sound, else what is wrong.
    std::string Validate() const;

    // GPU bookkeeping: a process-wide id and a version that moves on with every change.
    uint64_t Id() const { return _id; }
    uint64_t Version() const { return _version; }
    void MarkChanged() { ++_version; }
    // A hint that the mesh is rebuilt often (text, lines, particles): uploaded as streaming data.
    bool dynamic = false;

  private:
    uint64_t _id;
    uint64_t _version = 1;
    Bounds _bounds;
};

}  // namespace engine
