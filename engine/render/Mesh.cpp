/*
 * Holds vertex and index arrays on the CPU together with an id and bounds. Each constructed mesh
 * takes a new id, copies included, and leaves it with GpuReleaseQueue when destroyed. Append does
 * the main work: it transforms a source into this mesh and keeps the optional arrays as long as
 * the positions. Combine sizes the result, then calls Append per instance. Append builds on the
 * stored bounds, so these must cover the existing vertices beforehand.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <limits>

#include "engine/render/GpuReleaseQueue.h"

namespace engine {
namespace {

uint64_t NextMeshId() {
    static uint64_t next = 1;
    return next++;
}

Bounds FromMinMax(const Vec3& lo, const Vec3& hi) {
    // Bounds hold a centre and half sizes: corners at 2 and 6 on an axis give centre 4 and extent
    // 2.
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// A translation with one uniform positive scale: normals are unchanged and positions need no full
// matrix product (the common case when merging bubbles).
bool IsTranslateUniformScale(const Mat4& m, float& scale) {
    const float s = m[0][0];
    // A negative scale would flip the normals and a zero scale would collapse the mesh, so both
    // take the general path.
    if (s <= 0) return false;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            const float expected = c == r ? s : 0.0f;
            // The comparison is exact; a matrix with rounding noise simply takes the slower
            // general path.
            if (m[c][r] != expected) return false;
        }
    if (m[0][3] != 0 || m[1][3] != 0 || m[2][3] != 0 || m[3][3] != 1) return false;
    scale = s;
    return true;
}

}  // namespace

Mesh::Mesh() : _id(NextMeshId()) {}
Mesh::Mesh(std::string n) : name(std::move(n)), _id(NextMeshId()) {}
Mesh::~Mesh() {
    GpuReleaseQueue::ReleaseMesh(_id);
}

// The copy needs its own id because the destructor releases by id: with a shared one, the death of
// either mesh would release the GPU copy of the other.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      dynamic(o.dynamic),
      _id(NextMeshId()),
      _bounds(o._bounds) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    colors = o.colors;
    indices = o.indices;
    dynamic = o.dynamic;
    _bounds = o._bounds;
    // The target keeps its id through an assignment, so the change mark is what shows that its
    // contents are new.
    MarkChanged();
    return *this;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = Bounds{};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0.0f));
    const std::size_t n = positions.size();
    // The i + 2 bound leaves out an incomplete triangle at the end of the list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with an index past the last vertex is skipped whole, before any position is
        // read.
        if (a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& v : normals) {
        const float len = glm::length(v);
        // A vertex used by no triangle, or only by ones without area, sums to about zero; it gets
        // an up vector instead of a division by zero.
        v = len > 1e-12f ? v / len : Vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    _bounds = Bounds{};
    MarkChanged();
}

void Mesh::Reserve(std::size_t vertices, std::size_t indexCount) {
    positions.reserve(vertices);
    normals.reserve(vertices);
    uvs.reserve(vertices);
    indices.reserve(indexCount);
}

void Mesh::Append(const Mesh& src, const Mat4& m) {
    const std::size_t base = positions.size();
    const std::size_t count = src.positions.size();
    // A source without vertices adds nothing, not even its indices.
    if (count == 0) return;
    const bool wasEmpty = base == 0;

    // Optional arrays: keep them complete on both sides so mixed sources combine.
    const bool wantNormals = HasNormals() || wasEmpty || src.HasNormals();
    const bool wantUvs = HasUvs() || wasEmpty || src.HasUvs();
    const bool wantColors = HasColors() || src.HasColors();
    // Earlier vertices are filled in before new ones follow. With 4 vertices lacking uvs and a
    // source of 3 that has them, four zero pairs come first and the array ends at 7, matching the
    // positions.
    if (wantNormals && normals.size() != base) normals.resize(base, Vec3(0, 1, 0));
    if (wantUvs && uvs.size() != base) uvs.resize(base, Vec2(0));
    if (wantColors && colors.size() != base) colors.resize(base, Color::White());

    positions.resize(base + count);
    float scale = 1;
    const bool simple = IsTranslateUniformScale(m, scale);
    // GLM stores matrices by column, so m[3] is the translation.
    const Vec3 t(m[3]);
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    if (simple) {
        for (std::size_t i = 0; i < count; ++i) {
            // With scale 2 and t = (1, 0, 0), the point (3, 0, 0) lands at (7, 0, 0).
            const Vec3 p = src.positions[i] * scale + t;
            positions[base + i] = p;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const Vec3 p = Vec3(m * Vec4(src.positions[i], 1.0f));
            positions[base + i] = p;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }

    if (wantNormals) {
        if (src.HasNormals()) {
            if (simple) {
                normals.insert(normals.end(), src.normals.begin(), src.normals.end());
            } else {
                // The inverse transpose keeps normals perpendicular under uneven scaling: with
                // scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) and is then brought to
                // unit length.
                const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
                normals.resize(base + count);
                for (std::size_t i = 0; i < count; ++i) {
                    const Vec3 n = nm * src.normals[i];
                    const float len = glm::length(n);
                    normals[base + i] = len > 1e-12f ? n / len : Vec3(0, 1, 0);
                }
            }
        } else {
            normals.resize(base + count, Vec3(0, 1, 0));
        }
    }
    if (wantUvs) {
        if (src.HasUvs())
            uvs.insert(uvs.end(), src.uvs.begin(), src.uvs.end());
        else
            uvs.resize(base + count, Vec2(0));
    }
    if (wantColors) {
        if (src.HasColors())
            colors.insert(colors.end(), src.colors.begin(), src.colors.end());
        else
            colors.resize(base + count, Color::White());
    }

    // A matrix that mirrors (negative determinant) turns the winding inside out: swap it back.
    const bool mirrored = !simple && glm::determinant(glm::mat3(m)) < 0;
    const std::size_t firstIndex = indices.size();
    indices.resize(firstIndex + src.indices.size());
    const uint32_t offset = static_cast<uint32_t>(base);
    // Source indices count from the source's own first vertex: with 100 vertices already here,
    // index 2 becomes 102.
    for (std::size_t i = 0; i < src.indices.size(); ++i) indices[firstIndex + i] = src.indices[i] + offset;
    if (mirrored)
        for (std::size_t i = firstIndex; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);

    // Only the new vertices were measured above, so the stored box is merged in. An empty mesh
    // skips this, or its default box would be counted as if it held vertices.
    if (!wasEmpty) {
        lo = glm::min(lo, _bounds.center - _bounds.extents);
        hi = glm::max(hi, _bounds.center + _bounds.extents);
    }
    _bounds = FromMinMax(lo, hi);
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Combine(std::span<const Instance> instances) {
    auto out = std::make_shared<Mesh>("Combined");
    std::size_t vertices = 0, idx = 0;
    // The first pass only adds up sizes so that the arrays can be reserved once. Both passes skip
    // null meshes, which keeps the totals in line with what is appended.
    for (const Instance& in : instances)
        if (in.mesh) {
            vertices += in.mesh->positions.size();
            idx += in.mesh->indices.size();
        }
    out->Reserve(vertices, idx);
    for (const Instance& in : instances)
        if (in.mesh) out->Append(*in.mesh, in.localToWorld);
    return out;
}

std::string Mesh::Validate() const {
    const std::size_t n = positions.size();
    // The optional arrays may be empty, but once filled they need one entry per position. The
    // first problem found is returned; an empty string means that these checks passed.
    if (!normals.empty() && normals.size() != n) return "normals do not match the positions";
    if (!uvs.empty() && uvs.size() != n) return "texture coordinates do not match the positions";
    if (!colors.empty() && colors.size() != n) return "colours do not match the positions";
    if (indices.size() % 3 != 0) return "the index count is not a multiple of 3";
    for (uint32_t i : indices)
        if (i >= n) return "an index points past the last vertex";
    return {};
}

}  // namespace engine
