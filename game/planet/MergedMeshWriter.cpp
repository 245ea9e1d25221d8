/*
 * Combines bubbles' template meshes into single meshes, in world space. Bubbles without a scene
 * object go through LayerShape, which transforms the template once and then adds an offset per
 * bubble; those with one have each vertex carried through their own matrix. Write does all this on
 * the spot, while WriteInBatch turns a uniform run of waiting bubbles into a Job for BuildWorker
 * and returns the mesh early. Two file-level variables, the count of open batches and a flag for
 * work handed out, decide when Finish has to wait.
 */
#include "game/planet/MergedMeshWriter.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "game/planet/Bubble.h"
#include "game/planet/BubblePrototype.h"
#include "game/planet/BuildWorker.h"
#include "game/planet/SphereLayer.h"

namespace game {

using engine::Mat4;
using engine::Vec3;

namespace {

const engine::Mesh* MeshOf(const Bubble& b) {
    const BubblePrototype* p = b.Prototype();
    return p && p->mesh ? p->mesh.get() : nullptr;
}

glm::mat3 NormalMatrix(const Mat4& m) {
    // The inverse transpose keeps normals perpendicular to a surface under uneven scaling: with
    // scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
    return glm::transpose(glm::inverse(glm::mat3(m)));
}

// The template's vertices carried through one linear part, written once per merged mesh.
struct Shape {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    Vec3 lo{0.0f}, hi{0.0f};
};

Shape Transformed(const engine::Mesh& mesh, const glm::mat3& linear) {
    Shape s;
    s.positions.reserve(mesh.positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (const Vec3& p : mesh.positions) s.positions.push_back(linear * p);
    // Starts the box at a real vertex; starting from zero would stretch it to the origin even when
    // the mesh lies away from it.
    if (!s.positions.empty()) s.lo = s.hi = s.positions[0];
    for (const Vec3& p : s.positions) {
        s.lo = glm::min(s.lo, p);
        s.hi = glm::max(s.hi, p);
    }
    if (mesh.HasNormals()) {
        s.normals.reserve(mesh.normals.size());
        for (const Vec3& n : mesh.normals) {
            const Vec3 t = normalMatrix * n;
            const float len2 = glm::dot(t, t);
            // A normal of zero length cannot be normalised, so it is replaced by straight up, as
            // are the normals of a mesh that has none.
            s.normals.push_back(len2 > 0.0f ? t / std::sqrt(len2) : Vec3(0, 1, 0));
        }
    } else {
        s.normals.assign(mesh.positions.size(), Vec3(0, 1, 0));
    }
    return s;
}

// Consecutive waiting bubbles of one layer and template share one shape: the template's mesh turned
// and scaled by the layer's "Bubbles" object, so that each bubble only adds its offset.
struct LayerShape {
    const BubblePrototype* prototype = nullptr;
    const SphereLayer* layer = nullptr;
    Mat4 rootMatrix{1.0f};
    Shape shape;

    // Makes the shape for the bubble's template and layer, unless it is the one already held.
    void For(const Bubble& b, const engine::Mesh& mesh) {
        // Just the last shape is remembered, so a list that alternates between layers or templates
        // rebuilds it at each change. Group bubbles by layer to profit from it.
        if (b.Prototype() == prototype && &b.Layer() == layer) return;
        prototype = b.Prototype();
        layer = &b.Layer();
        const engine::Transform* root = layer->BubblesRoot();
        rootMatrix = root ? root->LocalToWorldMatrix() : Mat4(1.0f);
        const glm::mat3 scale(glm::vec3(prototype->scale.x, 0, 0), glm::vec3(0, prototype->scale.y, 0),
                              glm::vec3(0, 0, prototype->scale.z));
        // Leaves the translation out, since Offset() supplies it: a vertex v ends at linear * v +
        // rootMatrix * localPosition. The template's scale acts first, then the layer's turn and
        // scale.
        shape = Transformed(mesh, glm::mat3(rootMatrix) * scale);
    }
    Vec3 Offset(const Bubble& b) const { return Vec3(rootMatrix * engine::Vec4(b.LocalPosition(), 1.0f)); }
};

// Appends the run and then shifts the new part in place: a plain copy followed by a loop the compiler
// vectorises, which writes the arrays once and far faster than element-by-element appends.
void AppendShifted(std::vector<Vec3>& target, const Vec3* first, std::size_t count, const Vec3& offset) {
    const std::size_t at = target.size();
    target.insert(target.end(), first, first + count);
    // Taken after the insert, which may have moved the array. The loop treats the vectors as
    // packed floats, so vertex i has its x at 3 * i.
    float* f = &target[at].x;
    const float ox = offset.x, oy = offset.y, oz = offset.z;
    for (std::size_t i = 0; i < count; ++i) {
        f[3 * i] += ox;
        f[3 * i + 1] += oy;
        f[3 * i + 2] += oz;
    }
}

void AppendShifted(std::vector<uint32_t>& target, const uint32_t* first, std::size_t count, uint32_t base) {
    const std::size_t at = target.size();
    target.insert(target.end(), first, first + count);
    uint32_t* p = target.data() + at;
    // The indices count from the template's first vertex and must point at this bubble's copy:
    // with 12 vertices per template, the third bubble has base 24 and index 5 becomes 29.
    for (std::size_t i = 0; i < count; ++i) p[i] += base;
}

// A merged mesh of waiting bubbles to fill: the shape they share, where each of them sits, and the
// template whose indices they repeat.
struct Job {
    // The job owns or shares all it needs and refers to no bubble, so bubbles may change or vanish
    // while it waits for a worker.
    std::shared_ptr<engine::Mesh> target;
    std::shared_ptr<const Shape> shape;
    std::shared_ptr<const engine::Mesh> source;
    std::vector<Vec3> offsets;
};

// The same values Write gives, in the same order.
void Fill(const Job& job) {
    engine::Mesh& out = *job.target;
    const Shape& shape = *job.shape;
    const std::size_t nv = shape.positions.size();
    const std::vector<uint32_t>& indices = job.source->indices;
    uint32_t base = 0;
    for (const Vec3& offset : job.offsets) {
        AppendShifted(out.positions, shape.positions.data(), nv, offset);
        out.normals.insert(out.normals.end(), shape.normals.begin(), shape.normals.end());
        AppendShifted(out.indices, indices.data(), indices.size(), base);
        // Advances by vertices, not indices, so the next copy's triangles start at its own first
        // vertex.
        base += static_cast<uint32_t>(nv);
    }
}

// Plain variables without a lock: batches are opened, filled and closed on the main thread, and
// Fill touches neither.
int openBatches = 0;
bool jobsHandedOut = false;

}  // namespace

MergedMeshWriter::Batch::Batch() {
    ++openBatches;
}

MergedMeshWriter::Batch::~Batch() {
    // With nested batches the count goes 2, 1, 0, and the wait comes at 0 alone.
    if (--openBatches == 0) Finish();
}

bool MergedMeshWriter::InBatch() {
    return openBatches > 0;
}

void MergedMeshWriter::Finish() {
    // Without work handed out since the last wait there is nothing to wait for, so an extra call
    // costs next to nothing.
    if (!jobsHandedOut) return;
    BuildWorker::Get().WaitAll();
    jobsHandedOut = false;
}

std::shared_ptr<engine::Mesh> MergedMeshWriter::WriteInBatch(std::span<Bubble* const> bubbles) {
    if (openBatches == 0 || bubbles.empty()) return Write(bubbles);
    // Only waiting bubbles of one layer and template: one shape and pure offsets.
    const Bubble& first = *bubbles.front();
    const BubblePrototype* prototype = first.Prototype();
    const SphereLayer* layer = &first.Layer();
    if (!prototype || !prototype->mesh || prototype->mesh->positions.empty()) return Write(bubbles);
    // A single bubble that has a scene object, or differs in template or layer, sends the whole
    // list through Write on the calling thread.
    for (const Bubble* b : bubbles)
        if (b->SceneObject() || b->Prototype() != prototype || &b->Layer() != layer) return Write(bubbles);

    LayerShape placed;
    placed.For(first, *prototype->mesh);
    // Moving the shape out leaves placed usable for Offset(), which reads just the root matrix;
    // For() must not be called on it again.
    auto shape = std::make_shared<Shape>(std::move(placed.shape));
    Job job;
    job.offsets.reserve(bubbles.size());
    Vec3 lo(0.0f), hi(0.0f);
    for (const Bubble* b : bubbles) {
        const Vec3 offset = placed.Offset(*b);
        job.offsets.push_back(offset);
        // Each bubble's box is the shape's box shifted: lo (-1, -1, -1) with offset (5, 0, 0)
        // starts at (4, -1, -1). The first bubble sets the total box and later ones widen it.
        const Vec3 a = shape->lo + offset, c = shape->hi + offset;
        lo = job.offsets.size() == 1 ? a : glm::min(lo, a);
        hi = job.offsets.size() == 1 ? c : glm::max(hi, c);
    }
    auto out = std::make_shared<engine::Mesh>();
    // Set before the arrays are filled, so the caller can use the bounds at once.
    out->SetBounds(engine::Bounds::FromMinMax(lo, hi));
    // Allocated here, so that the memory comes from (and goes back to) the main thread's heap.
    const std::size_t vertices = shape->positions.size() * bubbles.size();
    // Reserving the full size also means that Fill's appends never reallocate on the worker.
    out->positions.reserve(vertices);
    out->normals.reserve(vertices);
    out->indices.reserve(prototype->mesh->indices.size() * bubbles.size());
    job.target = out;
    job.shape = std::move(shape);
    job.source = prototype->mesh;
    BuildWorker::Get().Start([job = std::move(job)] { Fill(job); });
    jobsHandedOut = true;
    return out;
}

engine::Bounds MergedMeshWriter::BoundsOf(std::span<Bubble* const> bubbles) {
    Vec3 lo(0.0f), hi(0.0f);
    bool any = false;
    auto grow = [&](const Vec3& a, const Vec3& b) {
        lo = any ? glm::min(lo, a) : a;
        hi = any ? glm::max(hi, b) : b;
        any = true;
    };
    LayerShape placed;
    for (const Bubble* b : bubbles) {
        const engine::Mesh* mesh = MeshOf(*b);
        if (!mesh || mesh->positions.empty()) continue;
        if (!b->SceneObject()) {
            placed.For(*b, *mesh);
            const Vec3 offset = placed.Offset(*b);
            grow(placed.shape.lo + offset, placed.shape.hi + offset);
        } else {
            // Each vertex is measured, because turning the template's box instead could give a
            // larger box than the one Write sets.
            const Mat4 m = b->LocalToWorldMatrix();
            for (const Vec3& v : mesh->positions) {
                const Vec3 p = Vec3(m * engine::Vec4(v, 1.0f));
                grow(p, p);
            }
        }
    }
    // If no bubble has any vertices, this is an empty box at the origin.
    return engine::Bounds::FromMinMax(lo, hi);
}

std::shared_ptr<engine::Mesh> MergedMeshWriter::Write(std::span<Bubble* const> bubbles) {
    auto out = std::make_shared<engine::Mesh>();
    std::size_t vertexCount = 0, indexCount = 0;
    for (const Bubble* b : bubbles) {
        if (const engine::Mesh* m = MeshOf(*b)) {
            vertexCount += m->positions.size();
            indexCount += m->indices.size();
        }
    }
    out->positions.reserve(vertexCount);
    out->normals.reserve(vertexCount);
    out->indices.reserve(indexCount);
    if (vertexCount == 0) {
        out->RecalculateBounds();
        return out;
    }

    uint32_t base = 0;
    Vec3 lo(0.0f), hi(0.0f);
    bool anyBounds = false;
    auto grow = [&](const Vec3& a, const Vec3& b) {
        if (!anyBounds) {
            lo = a;
            hi = b;
            anyBounds = true;
        } else {
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
    };

    LayerShape placed;
    // A reference, so after each For() call it shows the shape of the current bubble's layer and
    // template.
    const Shape& shape = placed.shape;

    for (const Bubble* b : bubbles) {
        const engine::Mesh* mesh = MeshOf(*b);
        if (!mesh) continue;
        const std::size_t nv = mesh->positions.size();

        if (!b->SceneObject()) {
            placed.For(*b, *mesh);
            const Vec3 offset = placed.Offset(*b);
            const Vec3* src = shape.positions.data();
            AppendShifted(out->positions, src, nv, offset);
            out->normals.insert(out->normals.end(), shape.normals.begin(), shape.normals.end());
            grow(shape.lo + offset, shape.hi + offset);
        } else {
            // A bubble with a scene object of its own: its full matrix.
            const Mat4 m = b->LocalToWorldMatrix();
            const glm::mat3 normalMatrix = NormalMatrix(m);
            const bool hasNormals = mesh->HasNormals();
            for (std::size_t v = 0; v < nv; ++v) {
                const Vec3 p = Vec3(m * engine::Vec4(mesh->positions[v], 1.0f));
                out->positions.push_back(p);
                grow(p, p);
                Vec3 n = hasNormals ? normalMatrix * mesh->normals[v] : Vec3(0, 1, 0);
                const float len2 = glm::dot(n, n);
                out->normals.push_back(len2 > 0.0f ? n / std::sqrt(len2) : Vec3(0, 1, 0));
            }
        }
        const uint32_t* srcIndex = mesh->indices.data();
        AppendShifted(out->indices, srcIndex, mesh->indices.size(), base);
        base += static_cast<uint32_t>(nv);
    }
    out->SetBounds(engine::Bounds::FromMinMax(lo, hi));
    return out;
}

}  // namespace game
